// Member names of the export-option enumerations as preset files write them, and the lenient
// reading that accepts any letter case or the member's number.
#pragma once

#include "core/Enums.h"

#include <QString>

#include <optional>

namespace tuk {

class OptionNames
{
public:
    static QString nameOf(Preset value);
    static QString nameOf(Engine value);
    static QString nameOf(VideoCodec value);
    static QString nameOf(AudioMode value);
    static QString nameOf(AudioCodec value);
    static QString nameOf(VideoTransform value);

    // The member named by `text` in any letter case, or whose number `text` is in decimal
    // digits; empty when no member matches.
    template<typename Enum>
    static std::optional<Enum> parse(const QString &text);
};

} // namespace tuk
