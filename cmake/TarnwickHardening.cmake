# The hardening Debian builds its packages with, as dpkg-buildflags gives it: fortified functions,
# the stack protector, format checks, relocations read-only and bound at start, PIE (the
# compiler's default). Only those flags are taken: optimisation and debug information stay the
# build type's. Fortification needs an optimised build, and the sanitizers bring their own checks.
# Not for Windows: the MinGW-w64 linker refuses -z relro and -z now, and the stack protector would
# need libssp-0.dll shipped beside the program.
if(WIN32 OR TARNWICK_SANITIZE OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    return()
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags
        OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags INCLUDE REGEX
        "^(-D_FORTIFY_SOURCE=|-fstack-protector|-fstack-clash-protection|-fcf-protection|-Wformat|-Werror=format-security|-Wl,-z,|-fPIE$|-pie$)")
    if(kind STREQUAL LDFLAGS)
        add_link_options(${flags})
    else()
        add_compile_options(${flags})
    endif()
endforeach()
