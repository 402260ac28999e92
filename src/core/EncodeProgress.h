// What an encode run reports while it works.
#pragma once

#include <QString>

namespace tuk {

struct EncodeProgress
{
    // 0 to 1.
    double Fraction = 0;
    QString Detail;

    friend bool operator==(const EncodeProgress &, const EncodeProgress &) = default;
};

} // namespace tuk
