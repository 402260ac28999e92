# `cmake --install` and the Debian package: the two programs with their tool folder, the desktop
# entry, icon and AppStream data that make TukPress appear in the desktop's application list and
# in "Open with", the manual pages and the shell completion.
#
# The programs live in libexec/tukpress/ with tool/ffmpeg and tool/ffprobe beside them (the
# program's default tool lookup), and bin/ holds links to them: a tool folder inside bin/ would
# put a directory among the system's commands. The programs find their own folder through the
# resolved executable path, so starting them through the links finds the tools.
include(GNUInstallDirs)

set(TUK_PROGRAM_DIR "${CMAKE_INSTALL_LIBEXECDIR}/tukpress")
install(TARGETS tukpress tukpress-cli RUNTIME DESTINATION "${TUK_PROGRAM_DIR}")

# Links are made relative when their target lies under the same prefix (a packaged /usr), so
# they keep pointing inside whatever root the tree is installed into.
foreach(program tukpress tukpress-cli)
    install(CODE "
        set(bin_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(MAKE_DIRECTORY \"\${bin_dir}\")
        file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
            \"\${CMAKE_INSTALL_PREFIX}/${TUK_PROGRAM_DIR}/${program}\")
        file(CREATE_LINK \"\${target}\" \"\${bin_dir}/${program}\" SYMBOLIC)
        message(STATUS \"Linking: \${bin_dir}/${program} -> \${target}\")
    ")
endforeach()

# tool/ffmpeg and tool/ffprobe point at the system's tools, as in the build tree.
foreach(tool ffmpeg ffprobe)
    string(TOUPPER "${tool}" upper)
    if(TUK_SYSTEM_${upper})
        install(CODE "
            set(tool_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TUK_PROGRAM_DIR}/tool\")
            file(MAKE_DIRECTORY \"\${tool_dir}\")
            set(target \"${TUK_SYSTEM_${upper}}\")
            cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX \"\${target}\" NORMALIZE under_prefix)
            if(under_prefix)
                file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${TUK_PROGRAM_DIR}/tool\"
                    \"\${target}\")
            endif()
            file(CREATE_LINK \"\${target}\" \"\${tool_dir}/${tool}\" SYMBOLIC)
            message(STATUS \"Linking: \${tool_dir}/${tool} -> \${target}\")
        ")
    endif()
endforeach()

install(FILES "${CMAKE_SOURCE_DIR}/dist/linux/tukpress.desktop"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
# AppStream names the installed file after the component's id.
install(FILES "${CMAKE_SOURCE_DIR}/dist/linux/tukpress.metainfo.xml"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
    RENAME io.github.tukpress.TukPress.metainfo.xml)
install(FILES "${CMAKE_SOURCE_DIR}/src/ui/Assets/app.svg"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
    RENAME tukpress.svg)
install(FILES "${CMAKE_SOURCE_DIR}/dist/linux/tukpress-cli.bash-completion"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions"
    RENAME tukpress-cli)

# Manual pages and the changelog are installed compressed, reproducibly (no name or time stamp
# in the gzip header), as Debian expects them. The English manual pages are the default ones;
# the Chinese ones go where man finds them for a Chinese locale.
find_program(TUK_GZIP gzip REQUIRED)
set(compressed_dir "${CMAKE_BINARY_DIR}/dist")
set(compressed_files "")
foreach(entry docs/man/en/tukpress.1:man/man1 docs/man/en/tukpress-cli.1:man/man1
    docs/man/tukpress.1:man/zh_CN/man1 docs/man/tukpress-cli.1:man/zh_CN/man1
    dist/linux/changelog:doc)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 source)
    list(GET entry 1 folder)
    get_filename_component(name "${source}" NAME)
    set(output "${compressed_dir}/${folder}/${name}.gz")
    add_custom_command(OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${compressed_dir}/${folder}"
        COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" "${TUK_GZIP}"
            "${CMAKE_SOURCE_DIR}/${source}" "${output}"
        DEPENDS "${CMAKE_SOURCE_DIR}/${source}"
        VERBATIM)
    list(APPEND compressed_files "${output}")
endforeach()
add_custom_target(tuk_compressed_docs ALL DEPENDS ${compressed_files})
foreach(folder man1 zh_CN/man1)
    install(FILES "${compressed_dir}/man/${folder}/tukpress.1.gz"
        "${compressed_dir}/man/${folder}/tukpress-cli.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/${folder}")
endforeach()
install(FILES "${compressed_dir}/doc/changelog.gz" "${CMAKE_SOURCE_DIR}/dist/linux/copyright"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/tukpress")
