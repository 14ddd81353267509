# What the build puts beside the program, and what `cmake --install` (and so the package) puts in
# place: the program, the radio probe and its udev rule, the settings and texts, the desktop entry,
# metainfo, icons, the request file's type and the man pages.

set(TARNWICK_RUNTIME_FILES res/setting.ini res/english.lang res/chinese.lang)

# setting.ini and the language files sit beside the built executable. The language files follow
# res/; setting.ini is the user's once it is there, so a later build never undoes an edit of it.
foreach(f res/english.lang res/chinese.lang)
    get_filename_component(name ${f} NAME)
    configure_file(${f} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name} COPYONLY)
endforeach()
if(NOT EXISTS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/setting.ini)
    file(COPY res/setting.ini DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endif()

# On Windows the programs, the settings and the texts sit side by side in one folder, as a
# portable copy has them; the rest of this file is Linux's.
if(WIN32)
    install(TARGETS tarnwick tarnwick-request RUNTIME DESTINATION .)
    install(FILES ${TARNWICK_RUNTIME_FILES} README.md LICENSE DESTINATION .)
    return()
endif()

# udev reads rules only from its own folders: under /usr for the package. For an installation
# under /usr/local the rule is copied to /etc/udev/rules.d by hand (README).
set(TARNWICK_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING
    "Folder for the udev rule, relative to the install prefix")

install(TARGETS tarnwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tarnwick-radio-probe RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR})
install(FILES ${TARNWICK_RUNTIME_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnwick)

# A stripped installation (the package's, or `cmake --install --strip`) also drops the compiler's
# notes, as Debian strips its programs. After every program's own install rule.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program
                ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:tarnwick>
                ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:tarnwick-request>
                ${CMAKE_INSTALL_LIBEXECDIR}/$<TARGET_FILE_NAME:tarnwick-radio-probe>)
            execute_process(
                COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
")

# The user documentation the man pages point to, the licence in Debian's machine-readable form
# and the changes, where Debian keeps them: /usr/share/doc/tarnwick.
set(TARNWICK_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarnwick)
install(FILES README.md docs/request-file.md docs/radio-link.md DESTINATION ${TARNWICK_DOC_DIR})
file(READ LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
# The licence's own words, without its title and copyright line, indented as a field: an empty
# line becomes " .".
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " TARNWICK_LICENSE_TEXT " ${licence}")
configure_file(cmake/debian/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright DESTINATION ${TARNWICK_DOC_DIR})
# A version without a Debian revision makes a native package, whose changes are changelog.gz.
set(changelog ${CMAKE_BINARY_DIR}/doc/changelog)
add_custom_command(OUTPUT ${changelog}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${changelog}
    COMMAND gzip -9nf ${changelog}
    DEPENDS cmake/debian/changelog
    VERBATIM)
add_custom_target(tarnwick_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz DESTINATION ${TARNWICK_DOC_DIR})

# The rule names the probe by its installed path, so it is written when the prefix is known: at
# install time, which also serves `cmake --install --prefix` and the package. It is written
# straight to its place: a copy in the build folder would belong to root after a `sudo` install
# and stop later builds of the package.
install(CODE "
    set(TARNWICK_RADIO_PROBE \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/tarnwick-radio-probe\")
    set(rule \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TARNWICK_UDEV_RULES_DIR}/70-tarnwick-radio.rules\")
    message(STATUS \"Installing: \${rule}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/tools/udev/70-tarnwick-radio.rules.in\" \"\${rule}\" @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${rule}\")
")

# The desktop: entry, metainfo, the request file's type, and the icon as SVG and in the hicolor
# sizes, rendered from the SVG.
install(FILES res/${TARNWICK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES res/${TARNWICK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES res/${TARNWICK_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME ${TARNWICK_APP_ID}.xml)
install(FILES res/${TARNWICK_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(TARNWICK_ICON_SIZES 16 24 32 48 64 128 256)
set(svg ${PROJECT_SOURCE_DIR}/res/${TARNWICK_APP_ID}.svg)
set(pngs)
foreach(size ${TARNWICK_ICON_SIZES})
    set(folder ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps)
    set(png ${folder}/${TARNWICK_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${svg}
        DEPENDS ${svg}
        COMMENT "Rendering the ${size} px icon"
        VERBATIM)
    list(APPEND pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(tarnwick_icons ALL DEPENDS ${pngs})

# Man pages: every docs/man/NAME.SECTION, compressed as Debian keeps them.
file(GLOB TARNWICK_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.[1-8])
set(gzipped)
foreach(page ${TARNWICK_MAN_PAGES})
    get_filename_component(name ${page} NAME)
    string(REGEX MATCH "[1-8]$" section ${name})
    set(out ${CMAKE_BINARY_DIR}/man/${name})
    add_custom_command(OUTPUT ${out}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${page} ${out}
        COMMAND gzip -9nf ${out}
        DEPENDS ${page}
        VERBATIM)
    list(APPEND gzipped ${out}.gz)
    install(FILES ${out}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(tarnwick_man_pages ALL DEPENDS ${gzipped})
