find_package(Qt6 REQUIRED COMPONENTS Test)

# tarnwick_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>])
# Builds one test program and registers it with ctest, headless, so no test is built but never run.
function(tarnwick_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${T_NAME} PRIVATE TARNWICK_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
    tarnwick_warnings(${T_NAME})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()
