# The poster workbench: poster types, reference images, copy and visual direction make a draft.
target_sources(kestrova_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/domain/poster_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/domain/poster_model.h
    ${CMAKE_CURRENT_LIST_DIR}/presentation/poster_editor_page_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/poster_pages.cpp)
target_include_directories(kestrova_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/presentation)
qt_target_qml_sources(kestrova_core QML_FILES
    features/posters/presentation/ContentPanel.qml
    features/posters/presentation/GeneratedPostersPanel.qml
    features/posters/presentation/PosterEditorPage.qml
    features/posters/presentation/PosterSourcePanel.qml)
