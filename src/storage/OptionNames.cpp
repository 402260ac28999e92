// Name tables of the export-option enumerations.
#include "storage/OptionNames.h"

#include <QRegularExpression>

#include <iterator>

namespace tuk {

namespace {

// One table row pairs an enumeration member with the name the preset files use for it.
template<typename Enum>
struct Member
{
    Enum value;
    const char *name;
};

// The names equal the enumerator spellings; nameIn and parseIn scan these tables in order, so a
// row's place would only matter if two rows shared a value or a name.
constexpr Member<Preset> presetNames[] = {{Preset::ArchiveHigh, "ArchiveHigh"},
                                          {Preset::ArchiveStandard, "ArchiveStandard"},
                                          {Preset::ShareLarge, "ShareLarge"},
                                          {Preset::ShareSmall, "ShareSmall"}};
constexpr Member<Engine> engineNames[] = {{Engine::Gpu, "Gpu"}, {Engine::Cpu, "Cpu"}};
constexpr Member<VideoCodec> codecNames[]
    = {{VideoCodec::H264, "H264"}, {VideoCodec::H265, "H265"}};
constexpr Member<AudioMode> audioModeNames[]
    = {{AudioMode::Copy, "Copy"},     {AudioMode::Aac320, "Aac320"}, {AudioMode::Aac192, "Aac192"},
       {AudioMode::Mp3256, "Mp3256"}, {AudioMode::Mp3128, "Mp3128"}, {AudioMode::Custom, "Custom"}};
constexpr Member<AudioCodec> audioCodecNames[]
    = {{AudioCodec::Aac, "Aac"}, {AudioCodec::Mp3, "Mp3"}};
constexpr Member<VideoTransform> transformNames[]
    = {{VideoTransform::None, "None"},
       {VideoTransform::Clockwise90, "Clockwise90"},
       {VideoTransform::CounterClockwise90, "CounterClockwise90"},
       {VideoTransform::Rotate180, "Rotate180"},
       {VideoTransform::MirrorHorizontal, "MirrorHorizontal"}};

// This is a linear search. A value with no row, such as one cast from a stray integer, is written
// as its decimal number, which parseIn reads back only when that number matches a row.
template<typename Enum, size_t N>
QString nameIn(const Member<Enum> (&table)[N], Enum value)
{
    for (const auto &member : table) {
        if (member.value == value)
            return QString::fromLatin1(member.name);
    }
    return QString::number(static_cast<int>(value));
}

template<typename Enum, size_t N>
std::optional<Enum> parseIn(const Member<Enum> (&table)[N], const QString &text)
{
    // This is compiled once per enumeration type, since each instantiation of the template has its
    // own static.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // Text made only of ASCII digits is taken as a number and never compared with names; a sign,
    // as in "-1", makes it a name, and it then matches nothing.
    if (digits.match(text).hasMatch()) {
        bool ok = false;
        // toInt fails for digit strings beyond int range, so ok stays false and no row matches;
        // leading zeros are accepted, so "007" reads as 7.
        const int number = text.toInt(&ok);
        for (const auto &member : table) {
            if (ok && static_cast<int>(member.value) == number)
                return member.value;
        }
        return std::nullopt;
    }
    for (const auto &member : table) {
        // Qt::CaseInsensitive makes "gpu" and "GPU" both find Gpu; an empty text matches no row.
        if (text.compare(QLatin1String(member.name), Qt::CaseInsensitive) == 0)
            return member.value;
    }
    return std::nullopt;
}

} // namespace

QString OptionNames::nameOf(Preset value)
{
    return nameIn(presetNames, value);
}
QString OptionNames::nameOf(Engine value)
{
    return nameIn(engineNames, value);
}
QString OptionNames::nameOf(VideoCodec value)
{
    return nameIn(codecNames, value);
}
QString OptionNames::nameOf(AudioMode value)
{
    return nameIn(audioModeNames, value);
}
QString OptionNames::nameOf(AudioCodec value)
{
    return nameIn(audioCodecNames, value);
}
QString OptionNames::nameOf(VideoTransform value)
{
    return nameIn(transformNames, value);
}

// These are explicit specialisations of the template declared in the header, one per enumeration;
// an enumeration not listed here has no definition to link against.
template<>
std::optional<Preset> OptionNames::parse<Preset>(const QString &text)
{
    return parseIn(presetNames, text);
}
template<>
std::optional<Engine> OptionNames::parse<Engine>(const QString &text)
{
    return parseIn(engineNames, text);
}
template<>
std::optional<VideoCodec> OptionNames::parse<VideoCodec>(const QString &text)
{
    return parseIn(codecNames, text);
}
template<>
std::optional<AudioMode> OptionNames::parse<AudioMode>(const QString &text)
{
    return parseIn(audioModeNames, text);
}
template<>
std::optional<AudioCodec> OptionNames::parse<AudioCodec>(const QString &text)
{
    return parseIn(audioCodecNames, text);
}
template<>
std::optional<VideoTransform> OptionNames::parse<VideoTransform>(const QString &text)
{
    return parseIn(transformNames, text);
}

} // namespace tuk
