// What an encode run reports while it works.
#pragma once

#include <QString>

namespace tuk {

struct EncodeProgress
{
    // 0 to 1.
    double Fraction = 0;
    QString Detail;
    // What the task's row shows instead of the percentage while a step other than the encode
    // runs; empty during the encode.
    QString Stage {};

    friend bool operator==(const EncodeProgress &, const EncodeProgress &) = default;
};

} // namespace tuk
