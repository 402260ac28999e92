// Program versions of up to four numbers, as the update service gives and compares them.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <compare>

namespace tuk {

struct NormalizedVersion
{
    // Major, minor, build, revision; a part that was not given is 0.
    std::array<int, 4> Parts {};

    // The first `count` parts joined by dots: 1.10.0 for three.
    QString ToString(int count = 4) const;

    friend bool operator==(const NormalizedVersion &, const NormalizedVersion &) = default;
    friend std::strong_ordering operator<=>(const NormalizedVersion &, const NormalizedVersion &)
        = default;
};

// Reads "1.4", " v1.4.2 " or "V2.0.0.7": white space trimmed, every leading "v" or "V" dropped,
// then two to four non-negative integers separated by dots. On failure returns false and sets
// the version to 0.0.0.0.
bool TryVersion(QStringView text, NormalizedVersion &version);

} // namespace tuk
