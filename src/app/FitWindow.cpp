// Fitting the stored window geometry to a screen.
#include "app/FitWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tuk {

namespace {

constexpr double minimumWidth = 1100;
constexpr double minimumHeight = 740;
// The window never shrinks below this, whatever the screen.
constexpr double smallestWidth = 320;
constexpr double smallestHeight = 240;
// Room kept for the title bar below the window's client height.
constexpr double titleBar = 40;

double Usable(double value, double fallback)
{
    return std::isfinite(value) && value > 0 ? value : fallback;
}

// ceil(value), saturating at the largest 32-bit integer.
std::int64_t CeilSaturated(double value)
{
    constexpr double largest = std::numeric_limits<std::int32_t>::max();
    if (!(value < largest)) // also not-a-number
        return std::numeric_limits<std::int32_t>::max();
    return std::int64_t(std::ceil(value));
}

std::int32_t ClampPosition(std::int32_t value, std::int32_t start, std::int64_t areaSize,
                           std::int64_t windowSize)
{
    const std::int64_t last
        = std::int64_t(start) + std::max<std::int64_t>(0, areaSize - windowSize);
    const std::int64_t clamped
        = std::clamp<std::int64_t>(value, start, std::max<std::int64_t>(start, last));
    return std::int32_t(std::min<std::int64_t>(clamped, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

FittedWindow FitWindow(const WindowSettings &stored, const std::optional<ScreenArea> &screen)
{
    FittedWindow fitted;
    fitted.Width = Usable(stored.Width, DefaultWindowWidth);
    fitted.Height = Usable(stored.Height, DefaultWindowHeight);
    fitted.X = stored.X;
    fitted.Y = stored.Y;
    fitted.HasPosition = stored.HasPosition;
    fitted.Maximized = stored.Maximized;
    if (!screen) {
        // Kept within what a window size can hold, so the window's conversion stays defined.
        constexpr double largest = std::numeric_limits<std::int32_t>::max();
        fitted.Width = std::clamp(fitted.Width, minimumWidth, largest);
        fitted.Height = std::clamp(fitted.Height, minimumHeight, largest);
        return fitted;
    }
    // A screen that reports no usable scaling is taken as unscaled.
    const double scale = Usable(screen->Scale, 1);
    const double areaWidth = std::max(0.0, double(screen->Width) / scale);
    const double areaHeight = std::max(0.0, double(screen->Height) / scale - titleBar);
    const double widest = std::max(smallestWidth, areaWidth);
    const double tallest = std::max(smallestHeight, areaHeight);
    fitted.MinimumWidth = std::min(minimumWidth, widest);
    fitted.MinimumHeight = std::min(minimumHeight, tallest);
    fitted.Width = std::clamp(fitted.Width, fitted.MinimumWidth, widest);
    fitted.Height = std::clamp(fitted.Height, fitted.MinimumHeight, tallest);
    fitted.X
        = ClampPosition(stored.X, screen->Left, screen->Width, CeilSaturated(fitted.Width * scale));
    fitted.Y = ClampPosition(stored.Y, screen->Top, screen->Height,
                             CeilSaturated((fitted.Height + titleBar) * scale));
    return fitted;
}

} // namespace tuk
