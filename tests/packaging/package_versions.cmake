# cmake -DVERSION=… -DCHANGELOG=… -DMETAINFO=… -DPARSECHANGELOG=… -P package_versions.cmake
# The package's changelog and its AppStream releases must name the version being built first.
execute_process(COMMAND "${PARSECHANGELOG}" -l "${CHANGELOG}" -S Version
    OUTPUT_VARIABLE changelog_version OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_VARIABLE problem RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "the changelog cannot be read: ${problem}")
endif()
if(NOT changelog_version STREQUAL VERSION)
    message(FATAL_ERROR "the changelog's newest entry is ${changelog_version}, the program is ${VERSION}")
endif()

file(READ "${METAINFO}" metainfo)
string(REGEX MATCH "<release version=\"([^\"]+)\"" release "${metainfo}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "the newest AppStream release is '${CMAKE_MATCH_1}', the program is ${VERSION}")
endif()
