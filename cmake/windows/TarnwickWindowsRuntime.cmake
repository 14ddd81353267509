# tarnwick_install_imported_dlls(DESTINATION <dir> OBJDUMP <objdump> STRIP <strip>
#                                FILES <exe-or-dll>... SEARCH <folder>...)
# Run at install time (install(CODE)): installs into DESTINATION every DLL that FILES import,
# directly or through one another, that one of the SEARCH folders holds (Qt's and the MinGW
# runtime's). What they import from elsewhere is Windows' own; a Windows without Qt shows any
# mistake here, and the installer test runs the installed copy without Qt's folders on its PATH.
# CMake's file(GET_RUNTIME_DEPENDENCIES) looks the names up in lower case, which finds no
# Qt6Core.dll in a Linux folder. A stripped install strips the DLLs too: Debian's libstdc++-6.dll
# carries 20 MB of debugging notes.
# Install scripts run under CMake's oldest policies; the function keeps these.
cmake_policy(VERSION 3.25)

function(tarnwick_install_imported_dlls)
    cmake_parse_arguments(A "" "DESTINATION;OBJDUMP;STRIP" "FILES;SEARCH" ${ARGN})
    # Windows takes a DLL's name in any letter case; the first folder holding it wins.
    foreach(folder IN LISTS A_SEARCH)
        file(GLOB dlls LIST_DIRECTORIES false "${folder}/*.dll")
        foreach(dll IN LISTS dlls)
            get_filename_component(name "${dll}" NAME)
            string(TOLOWER "${name}" key)
            if(NOT DEFINED found_${key})
                set(found_${key} "${dll}")
            endif()
        endforeach()
    endforeach()

    set(queue ${A_FILES})
    set(shipped)
    while(queue)
        list(POP_FRONT queue file)
        execute_process(COMMAND "${A_OBJDUMP}" -p "${file}"
            OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
        foreach(import IN LISTS imports)
            string(REPLACE "DLL Name: " "" name "${import}")
            string(STRIP "${name}" name)
            string(TOLOWER "${name}" key)
            set(dll "${found_${key}}")
            if(dll AND NOT dll IN_LIST shipped)
                list(APPEND shipped "${dll}")
                list(APPEND queue "${dll}")
            endif()
        endforeach()
    endwhile()
    if(NOT shipped)
        message(FATAL_ERROR "No DLL of ${A_SEARCH} is imported by ${A_FILES}: wrong folders?")
    endif()

    list(SORT shipped)
    file(INSTALL DESTINATION "${A_DESTINATION}" TYPE SHARED_LIBRARY FILES ${shipped})
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(dll IN LISTS shipped)
            get_filename_component(name "${dll}" NAME)
            execute_process(COMMAND "${A_STRIP}" --strip-unneeded
                "$ENV{DESTDIR}${A_DESTINATION}/${name}" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
endfunction()
