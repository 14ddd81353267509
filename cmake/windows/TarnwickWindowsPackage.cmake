# The Windows distribution. The install tree (cmake/TarnwickInstall.cmake puts the programs, the
# settings and the texts in one folder) also gets what the programs need on a Windows without Qt
# or MinGW: the DLLs they import, Qt's platform and style plugins where Qt looks for them beside
# the program, and the licences of all that. `tarnwick_windows_dist` makes of that tree the
# portable zip and the installer in build/windows/dist/ (make windows).

# The MinGW runtime's folders: where the compiler finds its DLLs.
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${dll}")
    endif()
    get_filename_component(path "${path}" REALPATH)
    string(MAKE_C_IDENTIFIER "${dll}" id)
    set(runtime_${id} "${path}")
endforeach()
get_filename_component(gcc_runtime_dir "${runtime_libstdc___6_dll}" DIRECTORY)
get_filename_component(winpthread_dir "${runtime_libwinpthread_1_dll}" DIRECTORY)

# The windows platform, and the style that gives the widgets Windows' own look.
set(qt_plugins)
foreach(plugin platforms/qwindows.dll styles/qwindowsvistastyle.dll)
    get_filename_component(folder ${plugin} DIRECTORY)
    install(FILES "${TARNWICK_WINDOWS_QT_DIR}/plugins/${plugin}" DESTINATION ${folder})
    list(APPEND qt_plugins "${TARNWICK_WINDOWS_QT_DIR}/plugins/${plugin}")
endforeach()
# Qt's plugins beside the program, and no look at the folders Qt was built for: on Wine's Z:
# drive they would hide a plugin missing here.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/qt.conf DESTINATION .)
install(CODE "
    include(\"${CMAKE_CURRENT_LIST_DIR}/TarnwickWindowsRuntime.cmake\")
    tarnwick_install_imported_dlls(
        DESTINATION \"\${CMAKE_INSTALL_PREFIX}\"
        OBJDUMP \"${CMAKE_OBJDUMP}\" STRIP \"${CMAKE_STRIP}\"
        FILES \"$<TARGET_FILE:tarnwick>\" \"$<TARGET_FILE:tarnwick-request>\" ${qt_plugins}
        SEARCH \"${TARNWICK_WINDOWS_QT_DIR}/bin\" \"${gcc_runtime_dir}\" \"${winpthread_dir}\")
")

# The licences. Qt's source is Debian's qt6-base, of the version that tools/windows/build-qt.sh
# wrote in its stamp; each runtime DLL's copyright is its Debian package's.
set(qt_stamp "${TARNWICK_WINDOWS_QT_DIR}/tarnwick-qt.stamp")
if(NOT EXISTS "${qt_stamp}")
    message(FATAL_ERROR "${TARNWICK_WINDOWS_QT_DIR} has no stamp of tools/windows/build-qt.sh: "
        "the licence notes name the Qt source it was built from")
endif()
file(READ "${qt_stamp}" stamp)
if(NOT stamp MATCHES "qt6-base ([^ \r\n]+)")
    message(FATAL_ERROR "${qt_stamp} names no qt6-base version")
endif()
set(TARNWICK_QT_SOURCE_VERSION "${CMAKE_MATCH_1}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${qt_stamp}")

function(tarnwick_copyright_of file out)
    execute_process(COMMAND dpkg-query -S "${file}" OUTPUT_VARIABLE owner
        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE ":.*" "" package "${owner}")
    set(${out} "/usr/share/doc/${package}/copyright" PARENT_SCOPE)
endfunction()
tarnwick_copyright_of("${runtime_libstdc___6_dll}" gcc_copyright)
tarnwick_copyright_of("${runtime_libwinpthread_1_dll}" winpthreads_copyright)

set(licenses ${CMAKE_BINARY_DIR}/windows/licenses)
configure_file(${CMAKE_CURRENT_LIST_DIR}/licenses-README.txt.in ${licenses}/README.txt @ONLY)
install(FILES ${licenses}/README.txt DESTINATION licenses)
foreach(pair
        "/usr/share/doc/qt6-base-dev-tools/copyright|Qt-copyright.txt"
        "${gcc_copyright}|GCC-runtime-copyright.txt"
        "${winpthreads_copyright}|winpthreads-copyright.txt"
        "/usr/share/common-licenses/LGPL-3|LGPL-3.txt"
        "/usr/share/common-licenses/GPL-3|GPL-3.txt"
        "/usr/share/common-licenses/GPL-2|GPL-2.txt")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 name)
    if(NOT EXISTS "${source}")
        message(FATAL_ERROR "${source} is missing: the Windows distribution ships it as ${name}")
    endif()
    install(FILES "${source}" DESTINATION licenses RENAME "${name}")
endforeach()

# The zip and the installer of the install tree. makensis and the signing are looked for when
# they run, so the rest of the Windows build needs neither.
set(TARNWICK_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
add_custom_target(tarnwick_windows_dist
    COMMAND ${CMAKE_COMMAND}
        -DBUILD_DIR=${CMAKE_BINARY_DIR}
        -DDIST_DIR=${TARNWICK_DIST_DIR}
        -DVERSION=${PROJECT_VERSION}
        -DICON=${TARNWICK_ICO}
        -DNSIS_SCRIPT=${CMAKE_CURRENT_LIST_DIR}/tarnwick-setup.nsi
        -DSIGN=${PROJECT_SOURCE_DIR}/tools/windows/sign.sh
        -P ${CMAKE_CURRENT_LIST_DIR}/TarnwickWindowsDist.cmake
    COMMENT "Making the Windows zip and installer in ${TARNWICK_DIST_DIR}"
    USES_TERMINAL
    VERBATIM)
add_dependencies(tarnwick_windows_dist tarnwick tarnwick-request tarnwick_windows_icon)
