# Cross-builds for Windows x64 with Debian's MinGW-w64 (g++ 12, posix threads) against the Qt
# that tools/windows/build-qt.sh built; tests run under Wine through tools/windows/wine-run.sh.
#     cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/windows/mingw-w64.cmake
# TARNWICK_WINDOWS_QT_DIR (a cache variable, or the environment variable of that name) names
# another Qt build than the default cache.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

# The -posix names: the unsuffixed ones are alternatives that may point at the win32 threads
# variant, which has no std::thread or std::mutex. The binutils are named because CMake cannot
# tell their prefix from a compiler name ending in -posix.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR /usr/bin/x86_64-w64-mingw32-ar CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB /usr/bin/x86_64-w64-mingw32-ranlib CACHE FILEPATH "Ranlib")
set(CMAKE_STRIP /usr/bin/x86_64-w64-mingw32-strip CACHE FILEPATH "Strip")
set(CMAKE_OBJDUMP /usr/bin/x86_64-w64-mingw32-objdump CACHE FILEPATH "Objdump")

if(NOT TARNWICK_WINDOWS_QT_DIR)
    if(DEFINED ENV{TARNWICK_WINDOWS_QT_DIR})
        set(TARNWICK_WINDOWS_QT_DIR "$ENV{TARNWICK_WINDOWS_QT_DIR}")
    else()
        set(TARNWICK_WINDOWS_QT_DIR /var/cache/tarnwick/windows/qt-6.4.2)
    endif()
endif()
set(TARNWICK_WINDOWS_QT_DIR "${TARNWICK_WINDOWS_QT_DIR}" CACHE PATH
    "Qt for Windows, as tools/windows/build-qt.sh builds it")
# try_compile projects read this file again: they get the Qt folder through the same name.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARNWICK_WINDOWS_QT_DIR)

# Libraries, headers and CMake packages come from MinGW's tree and the Windows Qt only; programs
# run at build time (moc, uic, rcc) are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${TARNWICK_WINDOWS_QT_DIR}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host's Qt tools of qt6-base-dev-tools, the same 6.4.2 the Windows Qt was built from.
set(QT_HOST_PATH /usr CACHE PATH "Host Qt, for moc, uic and rcc")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Host Qt's CMake packages")

# Tests and try_run run the .exe under Wine, in a prefix of this build folder.
get_filename_component(_tarnwick_source_dir "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${_tarnwick_source_dir}/tools/windows/wine-run.sh"
    "--prefix=${CMAKE_BINARY_DIR}/wine"
    "--qt=${TARNWICK_WINDOWS_QT_DIR}")
