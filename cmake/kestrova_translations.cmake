# The program's texts are written in Simplified Chinese and translated through Qt's own tools.
# The .ts files live in translations/; lrelease compiles them into the program (qrc:/i18n/) when
# they change. lupdate runs only on demand: `cmake --build <dir> --target update_translations`
# brings the .ts files up to date with the sources; the test TranslationsUpToDate fails while it
# would change anything, or while an entry is unfinished.
set(KESTROVA_TS_FILES "${PROJECT_SOURCE_DIR}/translations/kestrova_en.ts")
# No source locations in the .ts (an edit elsewhere in a file would change it); entries whose
# text left the sources are dropped, not kept as obsolete.
set(KESTROVA_LUPDATE_OPTIONS -locations none -no-obsolete -no-ui-lines -source-language zh_CN)

function(kestrova_add_translations target)
    get_property(sources GLOBAL PROPERTY KESTROVA_TRANSLATABLE_SOURCES)
    list(REMOVE_DUPLICATES sources)
    qt_add_translations(${target}
        TS_FILES ${KESTROVA_TS_FILES}
        SOURCES ${sources}
        INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/src"
        LUPDATE_OPTIONS ${KESTROVA_LUPDATE_OPTIONS}
        RESOURCE_PREFIX /i18n)
    # The same inputs for the check, as an lupdate list file: one source a line, then the include path.
    list(JOIN sources "\n" lines)
    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/translations/lupdate-sources.lst"
        CONTENT "${lines}\n-I${PROJECT_SOURCE_DIR}/src\n")
endfunction()

# A test that fails while the .ts files are not complete and current (see above).
function(kestrova_add_translations_test)
    add_test(NAME TranslationsUpToDate
        COMMAND "${CMAKE_COMMAND}"
            "-DLUPDATE=$<TARGET_FILE:Qt6::lupdate>"
            "-DSOURCES_LIST=${CMAKE_BINARY_DIR}/translations/lupdate-sources.lst"
            "-DTS_FILES=${KESTROVA_TS_FILES}"
            "-DOPTIONS=${KESTROVA_LUPDATE_OPTIONS}"
            "-DWORK_DIR=${CMAKE_BINARY_DIR}/translations/check"
            -P "${PROJECT_SOURCE_DIR}/cmake/check_translations.cmake")
endfunction()
