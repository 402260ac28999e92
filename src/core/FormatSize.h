// Size and size-change texts in the user's number format: "1.50 KB", "↓40%".
#pragma once

#include "core/Decimal.h"

#include <QString>

#include <cstdint>

namespace tuk::FormatSize {

// `value` in the unit `startUnit` (0 B, 1 KB, … 6 EB), moved up by 1024s while it is at least
// 1024, shown with exactly two decimals (halves away from zero) and the unit.
QString Units(const Decimal &value, int startUnit = 0);
QString Units(std::int64_t bytes, int startUnit = 0);

// How `after` compares with `before`: "—" for a non-positive before, "0%", "↓40%", "↑<1%", …
QString Change(std::int64_t before, std::int64_t after);

} // namespace tuk::FormatSize
