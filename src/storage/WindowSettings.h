// The main window's geometry in its normal state, remembered at exit.
#pragma once

#include <cstdint>

namespace tuk {

struct WindowSettings
{
    // Size in device-independent units.
    double Width = 1240;
    double Height = 820;
    // Left and top edge in screen pixels; meaningful only when HasPosition is set.
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool HasPosition = false;
    bool Maximized = false;

    bool operator==(const WindowSettings &) const = default;
};

} // namespace tuk
