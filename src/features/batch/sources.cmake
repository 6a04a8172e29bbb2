# Batch runs: one production action for several products.
target_sources(kestrova_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/presentation/batch_page_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/batch_pages.cpp)
target_include_directories(kestrova_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/presentation)
qt_target_qml_sources(kestrova_core QML_FILES
    features/batch/presentation/BatchGenerationPage.qml)
