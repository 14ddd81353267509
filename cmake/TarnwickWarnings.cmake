# tarnwick_warnings(<target>...): the project's warning set, on the project's own targets only, so
# that third-party headers and generated code are judged by their own rules.
function(tarnwick_warnings)
    foreach(target ${ARGN})
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
    endforeach()
endfunction()
