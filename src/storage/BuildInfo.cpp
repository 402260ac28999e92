// Build date from the time stamp written into the program when it was built.
#include "storage/BuildInfo.h"

#include "core/BuildConfig.h"
#include "storage/DateTimeText.h"

#include <QCoreApplication>

namespace tuk {

QString BuildInfo::Date()
{
    return DateOf(build::timestamp());
}

QString BuildInfo::DateOf(const QString &timestamp)
{
    const auto parsed = DateTimeText::parse(timestamp);
    if (!parsed || !parsed->isValid())
        return QCoreApplication::translate("BuildInfo", "未知");
    return parsed->toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace tuk
