# The client's self-update: the feed entry, the controller and the gate over every screen.
target_sources(kestrova_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/domain/client_update.cpp
    ${CMAKE_CURRENT_LIST_DIR}/application/client_update_controller.cpp)
target_include_directories(kestrova_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/application)
qt_target_qml_sources(kestrova_core QML_FILES
    features/update/presentation/UpdateGate.qml)
