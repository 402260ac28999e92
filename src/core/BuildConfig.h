// Facts fixed when the program is built: version, build time and build-time settings.
#pragma once

#include <QString>

namespace tuk::build {

// Three-part program version, for example "1.0.0".
QString version();
// UTC build time in ISO 8601, for example "2026-12-16T22:40:00Z".
QString timestamp();
// Site address of the web service as built; may be empty.
QString siteUrlSetting();
// Access code that switches debug mode on.
QString debugCode();

} // namespace tuk::build
