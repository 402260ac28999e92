// The site address comes from the build and may be overridden for one run by the environment.
#include "online/SiteAddress.h"

#include "core/BuildConfig.h"

#include <QtGlobal>

namespace tuk {

QString NormalizedSiteUrl(const QString &address)
{
    QString url = address.trimmed();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

QString SiteUrl()
{
    if (qEnvironmentVariableIsSet("TUKPRESS_SITE_URL"))
        return NormalizedSiteUrl(qEnvironmentVariable("TUKPRESS_SITE_URL"));
    return NormalizedSiteUrl(build::siteUrlSetting());
}

} // namespace tuk
