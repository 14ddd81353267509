# Makes the Windows zip and installer of the install tree (cmake -P, from tarnwick_windows_dist):
#     DIST_DIR/Tarnwick-VERSION-win64.zip         the portable folder, zipped
#     DIST_DIR/Tarnwick-VERSION-win64-setup.exe   the installer (cmake/windows/tarnwick-setup.nsi)
# Variables: BUILD_DIR, DIST_DIR, VERSION, ICON, NSIS_SCRIPT and SIGN (tools/windows/sign.sh,
# which signs the programs, the installer and its uninstaller when a certificate is given).
cmake_minimum_required(VERSION 3.25)

foreach(variable BUILD_DIR DIST_DIR VERSION ICON NSIS_SCRIPT SIGN)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "TarnwickWindowsDist.cmake needs ${variable}")
    endif()
endforeach()
find_program(MAKENSIS makensis)
if(NOT MAKENSIS)
    message(FATAL_ERROR "makensis is missing: run tools/windows/install-deps.sh (Debian's nsis)")
endif()

set(name Tarnwick-${VERSION}-win64)
set(stage ${DIST_DIR}/stage)
set(tree ${stage}/${name})
set(zip ${DIST_DIR}/${name}.zip)
set(setup ${DIST_DIR}/${name}-setup.exe)

# A fresh tree: a file that the install no longer makes must not ship.
file(REMOVE_RECURSE ${stage})
file(REMOVE ${zip} ${setup})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${tree} --strip
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND ${SIGN} --configured RESULT_VARIABLE unsigned)
if(NOT unsigned)
    execute_process(COMMAND ${SIGN} ${tree}/Tarnwick.exe ${tree}/tarnwick-request.exe
        COMMAND_ERROR_IS_FATAL ANY)
endif()

# The portable copy: one folder, to be unpacked anywhere.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${name}
    WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)

# The installer installs each file of the tree and its uninstaller removes just those, and each
# folder only once it is empty: a request the user saved there stays.
file(GLOB_RECURSE files RELATIVE ${tree} ${tree}/*)
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
list(REMOVE_ITEM folders ${files})
list(SORT files)
set(install_list "")
set(remove_list "")
set(size 0)
set(current_folder "-")
foreach(file IN LISTS files)
    get_filename_component(folder "${file}" DIRECTORY)
    if(NOT folder STREQUAL current_folder)
        string(REPLACE "/" "\\" windows_folder "\\${folder}")
        if(folder STREQUAL "")
            set(windows_folder "")
        endif()
        string(APPEND install_list "SetOutPath \"$INSTDIR${windows_folder}\"\n")
        set(current_folder "${folder}")
    endif()
    string(REPLACE "/" "\\" windows_file "${file}")
    string(APPEND install_list "File \"${tree}/${file}\"\n")
    string(APPEND remove_list "Delete \"$INSTDIR\\${windows_file}\"\n")
    file(SIZE ${tree}/${file} bytes)
    math(EXPR size "${size} + ${bytes}")
endforeach()
# The deepest folder first.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" windows_folder "${folder}")
    string(APPEND remove_list "RMDir \"$INSTDIR\\${windows_folder}\"\n")
endforeach()
file(WRITE ${DIST_DIR}/install-files.nsh "${install_list}")
file(WRITE ${DIST_DIR}/remove-files.nsh "${remove_list}")
math(EXPR size_kb "(${size} + 1023) / 1024")

set(defines
    -DVERSION=${VERSION} -DOUTFILE=${setup} -DICON=${ICON} -DLICENSE=${tree}/LICENSE
    -DINSTALL_FILES=${DIST_DIR}/install-files.nsh -DREMOVE_FILES=${DIST_DIR}/remove-files.nsh
    -DSIZE_KB=${size_kb})
if(NOT unsigned)
    list(APPEND defines -DSIGN=${SIGN})
endif()
execute_process(COMMAND ${MAKENSIS} -V2 -WX ${defines} ${NSIS_SCRIPT} COMMAND_ERROR_IS_FATAL ANY)

foreach(made ${zip} ${setup})
    file(SIZE ${made} bytes)
    math(EXPR kb "(${bytes} + 1023) / 1024")
    message(STATUS "Made ${made} (${kb} KiB)")
endforeach()
