# Script mode: fills BuildConfig.cpp.in with the version, settings and the current UTC time.
string(TIMESTAMP TUK_BUILD_TIMESTAMP "%Y-%m-%dT%H:%M:%SZ" UTC)
configure_file("${INPUT}" "${OUTPUT}" @ONLY)
