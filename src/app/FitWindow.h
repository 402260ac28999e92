// Where and how large the main window opens: the stored geometry fitted to the screen it will
// open on (its working area in physical pixels and its scaling), with the window's minimum size
// lowered on small screens. Which screen that is stays the window's choice.
#pragma once

#include "storage/WindowSettings.h"

#include <cstdint>
#include <optional>

namespace tuk {

struct ScreenArea
{
    // The working area in physical pixels.
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    // Physical pixels per device-independent pixel.
    double Scale = 1;
};

struct FittedWindow
{
    // Size in device-independent pixels.
    double Width = DefaultWindowWidth;
    double Height = DefaultWindowHeight;
    // Top-left corner in physical screen pixels; used only with HasPosition (otherwise the
    // window is centred on the screen).
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool HasPosition = false;
    bool Maximized = false;
    double MinimumWidth = 1100;
    double MinimumHeight = 740;

    // The normal-window geometry remembered from these values.
    WindowSettings Remembered() const { return {Width, Height, X, Y, HasPosition, Maximized}; }

    friend bool operator==(const FittedWindow &, const FittedWindow &) = default;
};

// `screen`: the screen containing the stored position, else the primary screen; none when no
// screen is known.
FittedWindow FitWindow(const WindowSettings &stored, const std::optional<ScreenArea> &screen);

} // namespace tuk
