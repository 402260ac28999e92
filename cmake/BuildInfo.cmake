# Version, build time and the build-time settings, written into a generated source file.
# The file is regenerated whenever any program source changes, so the time it carries is the
# time of the build that produced the binary.
file(GLOB_RECURSE tuk_all_sources CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/src/*.cpp" "${CMAKE_SOURCE_DIR}/src/*.h")
list(FILTER tuk_all_sources EXCLUDE REGEX "BuildConfig\\.cpp\\.in$")
set(TUK_BUILD_CONFIG_CPP "${CMAKE_BINARY_DIR}/generated/BuildConfig.cpp")
add_custom_command(
    OUTPUT "${TUK_BUILD_CONFIG_CPP}"
    COMMAND ${CMAKE_COMMAND}
        -DINPUT=${CMAKE_SOURCE_DIR}/src/core/BuildConfig.cpp.in
        -DOUTPUT=${TUK_BUILD_CONFIG_CPP}
        -DPROJECT_VERSION=${PROJECT_VERSION}
        -DTUKPRESS_SITE_URL=${TUKPRESS_SITE_URL}
        -DTUKPRESS_DEBUG_CODE=${TUKPRESS_DEBUG_CODE}
        -P "${CMAKE_SOURCE_DIR}/cmake/WriteBuildConfig.cmake"
    DEPENDS ${tuk_all_sources} "${CMAKE_SOURCE_DIR}/src/core/BuildConfig.cpp.in"
        "${CMAKE_SOURCE_DIR}/cmake/WriteBuildConfig.cmake" "${CMAKE_BINARY_DIR}/CMakeCache.txt"
    COMMENT "Writing build facts"
    VERBATIM)
