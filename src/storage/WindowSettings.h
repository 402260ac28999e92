// The main window's geometry in its normal state, remembered at exit.
#pragma once

#include <cstdint>

namespace tuk {

// The size, in device-independent units, the main window opens with when none is remembered.
inline constexpr double DefaultWindowWidth = 1240;
inline constexpr double DefaultWindowHeight = 820;

struct WindowSettings
{
    // Size in device-independent units.
    double Width = DefaultWindowWidth;
    double Height = DefaultWindowHeight;
    // Left and top edge in screen pixels; meaningful only when HasPosition is set.
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool HasPosition = false;
    bool Maximized = false;

    bool operator==(const WindowSettings &) const = default;
};

} // namespace tuk
