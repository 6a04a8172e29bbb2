# How the program's libraries are made: one static library per layer or feature, each with its own
# QML module when it has views, its own include root and the shared precompiled headers.

# Each library exposes only its own folder: "features/jobs/..." resolves only for a target that
# links kestrova_jobs, so an include running up the layers, or across to an unlinked feature, does
# not compile. The root is a folder holding one link to the library's sources.
function(kestrova_include_root target folder)
    set(root "${CMAKE_BINARY_DIR}/include-roots/${target}")
    set(link "${root}/${folder}")
    if(NOT EXISTS "${link}")
        get_filename_component(parent "${link}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${folder}" "${link}" SYMBOLIC RESULT failed)
        if(failed)
            # No symbolic links here (Windows without the right): every library sees all of src/.
            message(STATUS "Include roots: ${failed}; the layers are kept by the link graph alone")
            set(root "${PROJECT_SOURCE_DIR}/src")
        endif()
    endif()
    target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${root}>")
endfunction()

# Precompiled headers: built once (kestrova_core for the program, kestrova_test_support for the
# tests) and reused by every other target, which must therefore share their compile flags.
function(kestrova_use_pch target)
    if(KESTROVA_PCH)
        target_precompile_headers(${target} REUSE_FROM ${ARGN})
    endif()
endfunction()

# Batches a target's own sources into unity units (not Qt's generated ones: those repeat names).
function(kestrova_use_unity target)
    if(KESTROVA_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KESTROVA_UNITY_BATCH})
    endif()
endfunction()

# Test code itself needs no speed: in optimised builds it compiles at -O1 (the program's libraries it
# tests keep the build's own optimisation), which halves its share of a release build with tests.
function(kestrova_test_code target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)
endfunction()

# kestrova_add_library(<target> FOLDER <path under src/> [URI <QML module>]
#     SOURCES ... [QML_FILES ...] [RESOURCES ...] [LINKS ...] [QML_IMPORTS ...] [TYPE_FOLDERS ...])
# TYPE_FOLDERS: folders (under FOLDER) holding headers of QML types, which Qt's type registration
# includes by file name alone.
function(kestrova_add_library target)
    cmake_parse_arguments(arg "" "FOLDER;URI" "SOURCES;QML_FILES;RESOURCES;LINKS;QML_IMPORTS;TYPE_FOLDERS" ${ARGN})
    add_library(${target} STATIC ${arg_SOURCES})
    # lupdate reads every library's C++ and views for the texts to translate.
    foreach(file IN LISTS arg_SOURCES arg_QML_FILES)
        get_filename_component(file "${file}" ABSOLUTE)
        set_property(GLOBAL APPEND PROPERTY KESTROVA_TRANSLATABLE_SOURCES "${file}")
    endforeach()
    kestrova_use_unity(${target})
    kestrova_include_root(${target} "${arg_FOLDER}")
    target_link_libraries(${target} PUBLIC ${arg_LINKS})
    foreach(folder IN LISTS arg_TYPE_FOLDERS)
        target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src/${arg_FOLDER}/${folder}")
    endforeach()
    if(arg_URI)
        # Every view of a module sits at qrc:/<URI as path>/<file name>, beside the others.
        foreach(file IN LISTS arg_QML_FILES)
            get_filename_component(name "${file}" NAME)
            set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
        endforeach()
        string(REPLACE "." "" class "${arg_URI}")
        string(REPLACE "." "/" path "${arg_URI}")
        qt_add_qml_module(${target}
            URI ${arg_URI}
            VERSION 1.0
            RESOURCE_PREFIX /
            OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/qml/${path}"
            CLASS_NAME ${class}Plugin
            NO_PLUGIN_OPTIONAL
            DEPENDENCIES ${arg_QML_IMPORTS}
            QML_FILES ${arg_QML_FILES}
            RESOURCES ${arg_RESOURCES})
        # The module's own generated sources (type registration, compiled views) share the headers too.
        foreach(part IN ITEMS ${target}plugin ${target}_qmlcache)
            if(TARGET ${part})
                kestrova_use_pch(${part} kestrova_core)
            endif()
        endforeach()
        set_property(GLOBAL APPEND PROPERTY KESTROVA_QML_PLUGINS ${target}plugin)
        set_property(GLOBAL APPEND PROPERTY KESTROVA_QML_PLUGIN_CLASSES ${class}Plugin)
    endif()
    if(NOT target STREQUAL "kestrova_core")
        kestrova_use_pch(${target} kestrova_core)
    endif()
endfunction()
