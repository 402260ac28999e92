# `cmake --install`: the two programs with their tool folder, and the desktop entry and icon
# that make TukPress appear in the desktop's application list and in "Open with".
include(GNUInstallDirs)

install(TARGETS tukpress tukpress-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# bin/tool/ffmpeg and bin/tool/ffprobe point at the system's tools, as in the build tree.
foreach(tool ffmpeg ffprobe)
    string(TOUPPER "${tool}" upper)
    if(TUK_SYSTEM_${upper})
        install(CODE "
            set(tool_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tool\")
            file(MAKE_DIRECTORY \"\${tool_dir}\")
            file(CREATE_LINK \"${TUK_SYSTEM_${upper}}\" \"\${tool_dir}/${tool}\" SYMBOLIC)
            message(STATUS \"Linking: \${tool_dir}/${tool} -> ${TUK_SYSTEM_${upper}}\")
        ")
    endif()
endforeach()

install(FILES "${CMAKE_SOURCE_DIR}/dist/linux/tukpress.desktop"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/src/ui/Assets/app.svg"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
    RENAME tukpress.svg)
