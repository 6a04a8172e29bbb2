# The Linux package's descriptions, read the way software centres and Debian's tools read them.
# (The built .deb itself is checked with lintian by hand: see packaging/packaging.cmake.)
set(KESTROVA_PACKAGING_SOURCES "${PROJECT_SOURCE_DIR}/packaging/linux")
find_program(KESTROVA_APPSTREAMCLI appstreamcli)
find_program(KESTROVA_DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(KESTROVA_DPKG_PARSECHANGELOG dpkg-parsechangelog)
foreach(tool KESTROVA_APPSTREAMCLI KESTROVA_DESKTOP_FILE_VALIDATE KESTROVA_DPKG_PARSECHANGELOG)
    if(NOT ${tool})
        message(WARNING "${tool} is missing (scripts/install-deps.sh): its package test fails until it is installed")
        set(${tool} "${tool}-missing")
    endif()
endforeach()

add_test(NAME Package.metainfo_is_valid
    COMMAND "${KESTROVA_APPSTREAMCLI}" validate --no-net
            "${KESTROVA_PACKAGING_SOURCES}/example.kestrova.Studio.metainfo.xml")
add_test(NAME Package.desktop_entry_is_valid
    COMMAND "${KESTROVA_DESKTOP_FILE_VALIDATE}" "${KESTROVA_PACKAGING_SOURCES}/kestrova-studio.desktop")
add_test(NAME Package.versions_match_the_program
    COMMAND "${CMAKE_COMMAND}" -DVERSION=${PROJECT_VERSION}
            "-DCHANGELOG=${KESTROVA_PACKAGING_SOURCES}/changelog"
            "-DMETAINFO=${KESTROVA_PACKAGING_SOURCES}/example.kestrova.Studio.metainfo.xml"
            "-DPARSECHANGELOG=${KESTROVA_DPKG_PARSECHANGELOG}"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/packaging/package_versions.cmake")
