# Version, build time and the build-time settings, written into a generated source file.
string(TIMESTAMP TUK_BUILD_TIMESTAMP "%Y-%m-%dT%H:%M:%SZ" UTC)
configure_file("${CMAKE_SOURCE_DIR}/src/core/BuildConfig.cpp.in"
    "${CMAKE_BINARY_DIR}/generated/BuildConfig.cpp" @ONLY)
