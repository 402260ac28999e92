# `cmake --build BUILD --target package`: the Debian package tukpress_<version>_amd64.deb of what
# `cmake --install` puts under /usr. Its Depends line is computed from the programs' shared
# libraries (dpkg-shlibdeps) plus ffmpeg, which the programs drive through tool/.
set(TUKPRESS_PACKAGE_MAINTAINER "TukPress developers <tukpress@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tukpress)
set(CPACK_PACKAGE_VENDOR TukPress)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch video and audio compressor driving FFmpeg")
set(CPACK_PACKAGE_DESCRIPTION
    "TukPress compresses many video and audio files in one queue with FFmpeg:
presets, hardware encoders with a software fallback, frame size and rate,
audio handling, rotation, colour look-up tables and HDR-to-SDR mapping.
Every output is probed, decoded in full and optionally compared with its
source by SSIM before it is delivered; replacing a source file goes through
a journaled commit that always keeps a complete copy.
.
The package holds the desktop window (tukpress, Chinese interface) and the
headless command line (tukpress-cli).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TUKPRESS_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS ffmpeg)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Directories the package creates are world-readable whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
