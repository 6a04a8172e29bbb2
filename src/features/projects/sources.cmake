# The product centre: list and create form.
target_sources(kestrova_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/presentation/pages/projects_page_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/pages/projects_pages.cpp)
target_include_directories(kestrova_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/presentation/pages)
qt_target_qml_sources(kestrova_core QML_FILES
    features/projects/presentation/pages/ProductForm.qml
    features/projects/presentation/pages/ProjectsPage.qml)
