# The material library: every stored picture of the account, and uploads.
target_sources(kestrova_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/presentation/materials_page_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/materials_pages.cpp)
target_include_directories(kestrova_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/presentation)
qt_target_qml_sources(kestrova_core QML_FILES
    features/materials/presentation/MaterialsPage.qml)
