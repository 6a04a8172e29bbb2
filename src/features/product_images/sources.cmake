# The product images workbench.
target_sources(kestrova_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/domain/product_image_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/domain/product_image_settings.h
    ${CMAKE_CURRENT_LIST_DIR}/domain/generation_rules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/domain/generation_rules.h
    ${CMAKE_CURRENT_LIST_DIR}/domain/download_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/domain/download_names.h
    ${CMAKE_CURRENT_LIST_DIR}/presentation/downloads_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/library_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/generation_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/originals_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/product_images_page_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/product_images_pages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/workbench_choices.cpp)
target_include_directories(kestrova_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/presentation)
qt_target_qml_sources(kestrova_core QML_FILES
    features/product_images/presentation/ActionArea.qml
    features/product_images/presentation/AssetPreviewDialog.qml
    features/product_images/presentation/BatchDownloadPicker.qml
    features/product_images/presentation/ChoicePanel.qml
    features/product_images/presentation/ContextSelector.qml
    features/product_images/presentation/DetailSwitch.qml
    features/product_images/presentation/MaterialLibrary.qml
    features/product_images/presentation/OutputConfigPanel.qml
    features/product_images/presentation/ScenePanel.qml
    features/product_images/presentation/PendingPreviewCard.qml
    features/product_images/presentation/ProductImagesPage.qml
    features/product_images/presentation/ReferenceStrip.qml
    features/product_images/presentation/ResultCard.qml
    features/product_images/presentation/ResultsPanel.qml)
