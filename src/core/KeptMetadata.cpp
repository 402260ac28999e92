// The comparison of a source's recording facts with its output's.
#include "core/KeptMetadata.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <array>

namespace tuk::KeptMetadata {

namespace {

// One recording fact: a label marked for translation, up to three tag keys that may carry the
// fact, and whether its values are timestamps.
struct Fact
{
    // QT_TRANSLATE_NOOP only marks the text for extraction; Lost translates it at run time in the
    // same "KeptMetadata" context.
    const char *label;
    // The keys that carry the fact, in the spellings of phones, cameras and ffmpeg's muxers.
    std::array<const char *, 3> keys;
    // When true, sameValue compares values as points in time rather than as text.
    bool instant;
};

// Lost reports lost facts in this order; a null key slot is skipped by valuesOf.
constexpr std::array<Fact, 4> facts {{
    {QT_TRANSLATE_NOOP("KeptMetadata", "创建时间"), {"creation_time", "date", nullptr}, true},
    {QT_TRANSLATE_NOOP("KeptMetadata", "拍摄地点"),
     {"com.apple.quicktime.location.ISO6709", "location", "location-eng"},
     false},
    {QT_TRANSLATE_NOOP("KeptMetadata", "设备制造商"),
     {"com.apple.quicktime.make", "make", "com.android.manufacturer"},
     false},
    {QT_TRANSLATE_NOOP("KeptMetadata", "设备型号"),
     {"com.apple.quicktime.model", "model", "com.android.model"},
     false},
}};

// Every trimmed, non-blank tag value whose key matches any of the fact's keys counts, so a file
// tagged with both "creation_time" and "date" yields two values.
QStringList valuesOf(const MediaInfo &info, const Fact &fact)
{
    QStringList values;
    for (auto it = info.Tags.cbegin(); it != info.Tags.cend(); ++it) {
        for (const char *key : fact.keys) {
            if (key && it.key().compare(QLatin1String(key), Qt::CaseInsensitive) == 0
                && !it.value().trimmed().isEmpty())
                values << it.value().trimmed();
        }
    }
    return values;
}

bool sameValue(const QString &a, const QString &b, bool instant)
{
    if (!instant)
        return a == b;
    // Only whole seconds since the epoch are compared, so "2020-01-01T00:00:00Z" and
    // "2020-01-01T00:00:00.400Z" match.
    const QDateTime first = QDateTime::fromString(a, Qt::ISODateWithMs);
    const QDateTime second = QDateTime::fromString(b, Qt::ISODateWithMs);
    if (first.isValid() && second.isValid())
        return first.toSecsSinceEpoch() == second.toSecsSinceEpoch();
    // When either side does not parse as an ISO date, the texts must match exactly.
    return a == b;
}

} // namespace

QStringList Lost(const MediaInfo &source, const MediaInfo &output)
{
    QStringList lost;
    for (const Fact &fact : facts) {
        const QStringList had = valuesOf(source, fact);
        // A fact the source never carried cannot be lost, so the output is not searched for it.
        if (had.isEmpty())
            continue;
        const QStringList has = valuesOf(output, fact);
        // The fact is kept when any one of the source's values matches any one of the output's
        // values.
        const bool kept = std::any_of(had.cbegin(), had.cend(), [&](const QString &value) {
            return std::any_of(has.cbegin(), has.cend(), [&](const QString &other) {
                return sameValue(value, other, fact.instant);
            });
        });
        if (!kept)
            lost << QCoreApplication::translate("KeptMetadata", fact.label);
    }
    return lost;
}

} // namespace tuk::KeptMetadata
