# The home dashboard: its summary, repository and page.
target_sources(kestrova_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/application/dashboard_provider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/data/dashboard_repository.cpp
    ${CMAKE_CURRENT_LIST_DIR}/domain/dashboard_models.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/pages/dashboard_page_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/pages/dashboard_pages.cpp)
target_include_directories(kestrova_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/presentation/pages)
qt_target_qml_sources(kestrova_core QML_FILES
    features/dashboard/presentation/pages/DashboardPage.qml)
