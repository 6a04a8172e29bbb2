# Sign-in: the account controller, its repository and the sign-in screen.
target_sources(kestrova_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/application/auth_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/data/auth_repository.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/pages/auth_pages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/pages/launch_page_state.cpp)
# The QML type registration includes the headers of QML types by file name alone.
target_include_directories(kestrova_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/application
    ${CMAKE_CURRENT_LIST_DIR}/presentation/pages)
qt_target_qml_sources(kestrova_core QML_FILES
    features/auth/presentation/pages/LaunchPage.qml)
