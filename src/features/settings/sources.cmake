# The settings page.
target_sources(kestrova_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/presentation/settings_page_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/settings_pages.cpp)
target_include_directories(kestrova_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/presentation)
qt_target_qml_sources(kestrova_core QML_FILES
    features/settings/presentation/SettingsPage.qml)
