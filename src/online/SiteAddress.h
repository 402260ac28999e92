// The address of the program's web service.
#pragma once

#include <QString>

namespace tuk {

// The site address (scheme and host, no trailing slash): the environment variable
// TUKPRESS_SITE_URL when it is set, else the build setting. Empty means no request is sent.
QString SiteUrl();

// The same rule for a given setting and override, for callers that read them elsewhere.
QString NormalizedSiteUrl(const QString &address);

} // namespace tuk
