# Install rules and the Debian package of the program.
# Only the program's files go in (component "studio"); the stand-in, tests and benches have no
# install rules, and listing the one component keeps anything installed by accident out.
include(GNUInstallDirs)

set(KESTROVA_PACKAGE_COMPONENT studio)

# Qt's project set-up adds $ORIGIN/../lib; a packaged program finds its libraries in the system paths.
set_target_properties(kestrova-studio PROPERTIES INSTALL_RPATH "")
install(TARGETS kestrova-studio
    RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
    COMPONENT ${KESTROVA_PACKAGE_COMPONENT})
install(FILES "${CMAKE_CURRENT_LIST_DIR}/linux/kestrova-studio.desktop"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications"
    COMPONENT ${KESTROVA_PACKAGE_COMPONENT})
# The logo is 256 x 256 pixels.
install(FILES "${PROJECT_SOURCE_DIR}/assets/icons/kestrova-logo.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps"
    RENAME kestrova-studio.png
    COMPONENT ${KESTROVA_PACKAGE_COMPONENT})

# What software centres and Debian's checks look for: the copyright file, the changelog and the
# manual page (both compressed with gzip -9n, so the same input gives the same bytes), and the
# AppStream description of the program.
set(KESTROVA_PACKAGING_DIR "${CMAKE_CURRENT_LIST_DIR}/linux")
set(KESTROVA_APPSTREAM_ID "example.kestrova.Studio")
find_program(KESTROVA_GZIP gzip REQUIRED)
set(KESTROVA_PACKAGE_DOC "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${KESTROVA_PACKAGE_DOC}")
add_custom_command(
    OUTPUT "${KESTROVA_PACKAGE_DOC}/changelog.gz" "${KESTROVA_PACKAGE_DOC}/kestrova-studio.1.gz"
    COMMAND "${KESTROVA_GZIP}" -9n -c "${KESTROVA_PACKAGING_DIR}/changelog" > "${KESTROVA_PACKAGE_DOC}/changelog.gz"
    COMMAND "${KESTROVA_GZIP}" -9n -c "${KESTROVA_PACKAGING_DIR}/kestrova-studio.1" > "${KESTROVA_PACKAGE_DOC}/kestrova-studio.1.gz"
    DEPENDS "${KESTROVA_PACKAGING_DIR}/changelog" "${KESTROVA_PACKAGING_DIR}/kestrova-studio.1"
    COMMENT "Compressing the changelog and the manual page"
    VERBATIM)
add_custom_target(kestrova_package_docs ALL
    DEPENDS "${KESTROVA_PACKAGE_DOC}/changelog.gz" "${KESTROVA_PACKAGE_DOC}/kestrova-studio.1.gz")
install(FILES "${KESTROVA_PACKAGING_DIR}/copyright" "${KESTROVA_PACKAGE_DOC}/changelog.gz"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/kestrova-studio"
    COMPONENT ${KESTROVA_PACKAGE_COMPONENT})
install(FILES "${KESTROVA_PACKAGE_DOC}/kestrova-studio.1.gz"
    DESTINATION "${CMAKE_INSTALL_MANDIR}/man1"
    COMPONENT ${KESTROVA_PACKAGE_COMPONENT})
install(FILES "${KESTROVA_PACKAGING_DIR}/${KESTROVA_APPSTREAM_ID}.metainfo.xml"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
    COMPONENT ${KESTROVA_PACKAGE_COMPONENT})

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kestrova-studio")
set(CPACK_PACKAGE_VENDOR "Kestrova Studio")
set(CPACK_PACKAGE_CONTACT "Kestrova Studio <support@kestrova.example>")
# The program reports the same version (KESTROVA_APP_VERSION comes from PROJECT_VERSION).
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Product content workbench for e-commerce sellers")
# Debian wants the long description in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [=[
Kestrova Studio keeps a seller's product catalogue and has the Zorlet
content service generate product images, copy, posters and batch runs,
which it follows, previews and saves. The program is in Simplified Chinese
and needs a Zorlet account and a network connection.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
# Install only the program's component into the one package.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${KESTROVA_PACKAGE_COMPONENT};/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kestrova Studio <support@kestrova.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/linux/cpack-checks.cmake")
# Loaded at run time, so dpkg-shlibdeps cannot see them: the QML modules the pages import
# (QtQuick with its worker script, Controls with its Basic style and templates, Layouts), the
# window system plugins, the SVG image plugin the icons are read with, and the SQLite driver of the
# local database.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtqml-workerscript, qt6-qpa-plugins, libqt6svg6, libqt6sql6-sqlite")
# The program draws its texts with its own font; a character outside it (a rare name) needs the system's.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")

set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/")

include(CPack)
