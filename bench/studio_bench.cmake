# Reading the unified job list into studio records, against parsing the same text alone.
find_package(benchmark REQUIRED)
add_executable(studio_records_bench studio_records_bench.cpp)
target_link_libraries(studio_records_bench PRIVATE kestrova_core benchmark::benchmark)

# The workbench following a running job: requests, picture bytes, rows and CPU per poll tick.
add_executable(workbench_poll_bench workbench_poll_bench.cpp)
target_include_directories(workbench_poll_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(workbench_poll_bench PRIVATE kestrova_core kestrova_coreplugin kestrova_local_service)

# Long lists: the jobs page and the material library with thousands of rows.
add_executable(lists_bench lists_bench.cpp)
target_include_directories(lists_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(lists_bench PRIVATE kestrova_core kestrova_coreplugin kestrova_local_service)
