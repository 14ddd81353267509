# The Windows executables' resources: the icon (rendered from the SVG), a version resource and the
# manifest (app/windows/Tarnwick.manifest).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)

set(TARNWICK_ICO ${CMAKE_BINARY_DIR}/windows/tarnwick.ico)
set(icon_pngs)
foreach(size 16 24 32 48 64 256)
    set(png ${CMAKE_BINARY_DIR}/windows/icon-${size}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/windows
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png}
                ${PROJECT_SOURCE_DIR}/res/${TARNWICK_APP_ID}.svg
        DEPENDS ${PROJECT_SOURCE_DIR}/res/${TARNWICK_APP_ID}.svg
        VERBATIM)
    list(APPEND icon_pngs ${png})
endforeach()
add_custom_command(OUTPUT ${TARNWICK_ICO}
    COMMAND ${ICOTOOL} --create --output ${TARNWICK_ICO} ${icon_pngs}
    DEPENDS ${icon_pngs}
    COMMENT "Making the Windows icon"
    VERBATIM)
add_custom_target(tarnwick_windows_icon DEPENDS ${TARNWICK_ICO})

set(TARNWICK_VERSION_QUAD "${PROJECT_VERSION}.0")
string(REPLACE "." "," TARNWICK_VERSION_COMMAS "${TARNWICK_VERSION_QUAD}")
set(TARNWICK_MANIFEST ${CMAKE_BINARY_DIR}/windows/Tarnwick.manifest)
configure_file(${PROJECT_SOURCE_DIR}/app/windows/Tarnwick.manifest ${TARNWICK_MANIFEST} @ONLY)

# Gives target its icon, version resource and manifest, described as description.
function(tarnwick_windows_resources target description)
    set(TARNWICK_DESCRIPTION "${description}")
    get_target_property(TARNWICK_INTERNAL_NAME ${target} OUTPUT_NAME)
    if(NOT TARNWICK_INTERNAL_NAME)
        set(TARNWICK_INTERNAL_NAME ${target})
    endif()
    set(rc ${CMAKE_BINARY_DIR}/windows/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/app/windows/Tarnwick.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${TARNWICK_ICO};${TARNWICK_MANIFEST}")
    add_dependencies(${target} tarnwick_windows_icon)
endfunction()
