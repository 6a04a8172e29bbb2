# Reading the unified job list into studio records, against parsing the same text alone.
find_package(benchmark REQUIRED)
add_executable(studio_records_bench studio_records_bench.cpp)
target_link_libraries(studio_records_bench PRIVATE kestrova_data benchmark::benchmark)

# The workbench following a running job: requests, picture bytes, rows and CPU per poll tick.
add_executable(workbench_poll_bench workbench_poll_bench.cpp)
target_include_directories(workbench_poll_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(workbench_poll_bench PRIVATE kestrova_program kestrova_local_service)

# Long lists: the jobs page and the material library with thousands of rows.
add_executable(lists_bench lists_bench.cpp)
target_include_directories(lists_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(lists_bench PRIVATE kestrova_program kestrova_local_service)

# The update installer over HTTPS from the stand-in in its own process: speed and memory against curl, hashing against openssl.
add_executable(update_download_bench update_download_bench.cpp)
target_include_directories(update_download_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(update_download_bench PRIVATE kestrova_program)
target_compile_definitions(update_download_bench PRIVATE
    KESTROVA_LOCAL_SERVICE_PATH="$<TARGET_FILE:kestrova-local-service>")
add_dependencies(update_download_bench kestrova-local-service)

foreach(bench studio_records_bench workbench_poll_bench lists_bench update_download_bench)
    kestrova_use_pch(${bench} kestrova_core)
endforeach()

# Pictures saved with a marketplace preset: time per picture, peak memory, the GUI thread's stalls.
add_executable(export_bench export_bench.cpp)
target_include_directories(export_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(export_bench PRIVATE kestrova_program)
kestrova_use_pch(export_bench kestrova_core)

# The record of saved files with 10,000 records: first rows, paging, a search and memory; then the
# page in the whole program scrolled end to end with real thumbnails.
add_executable(saved_files_bench saved_files_bench.cpp)
target_include_directories(saved_files_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(saved_files_bench PRIVATE kestrova_program kestrova_local_service)
kestrova_use_pch(saved_files_bench kestrova_core)

# Hours of the whole program against the stand-in: memory, threads, descriptors and QML objects.
add_executable(soak_run soak_run.cpp)
target_include_directories(soak_run PRIVATE "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(soak_run PRIVATE kestrova_program kestrova_local_service)
kestrova_use_pch(soak_run kestrova_core)
