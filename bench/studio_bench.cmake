# Reading the unified job list into studio records, against parsing the same text alone.
find_package(benchmark REQUIRED)
add_executable(studio_records_bench studio_records_bench.cpp)
target_link_libraries(studio_records_bench PRIVATE kestrova_core benchmark::benchmark)
