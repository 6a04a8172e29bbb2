# The copy workbench: a product's copy plans and their generation.
target_sources(kestrova_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/presentation/copy_pages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/product_copy_page_state.cpp)
target_include_directories(kestrova_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/presentation)
qt_target_qml_sources(kestrova_core QML_FILES
    features/copy/presentation/ContentDetail.qml
    features/copy/presentation/ContentList.qml
    features/copy/presentation/CopyControls.qml
    features/copy/presentation/ProductCopyPage.qml)
