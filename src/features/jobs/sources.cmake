# The unified job list with cancellation.
target_sources(kestrova_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/presentation/jobs_page_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/jobs_pages.cpp)
target_include_directories(kestrova_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/presentation)
qt_target_qml_sources(kestrova_core QML_FILES
    features/jobs/presentation/JobCard.qml
    features/jobs/presentation/JobsPage.qml)
