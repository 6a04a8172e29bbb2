# Read by cpack. Without dpkg-shlibdeps CPack quietly leaves every library dependency out of the .deb.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
    find_program(KESTROVA_DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(NOT KESTROVA_DPKG_SHLIBDEPS)
        message(FATAL_ERROR "dpkg-shlibdeps is missing: install dpkg-dev (scripts/install-deps.sh) and run cpack again.")
    endif()
endif()
