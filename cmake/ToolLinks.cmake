# Links bin/tool/ffmpeg and bin/tool/ffprobe to the system's tools so the default lookup
# (the "tool" folder beside the executable) works without any setting.
find_program(TUK_SYSTEM_FFMPEG ffmpeg)
find_program(TUK_SYSTEM_FFPROBE ffprobe)
set(tool_dir "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/tool")
set(tool_commands "")
foreach(tool ffmpeg ffprobe)
    string(TOUPPER "${tool}" upper)
    if(TUK_SYSTEM_${upper})
        list(APPEND tool_commands COMMAND ${CMAKE_COMMAND} -E create_symlink
            "${TUK_SYSTEM_${upper}}" "${tool_dir}/${tool}")
    else()
        message(WARNING "${tool} not found; the tool folder will lack it")
    endif()
endforeach()
add_custom_target(tuk_tool_links ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory "${tool_dir}"
    ${tool_commands}
    VERBATIM)
