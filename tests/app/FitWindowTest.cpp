// Restoring the window geometry: unusable stored sizes, screens smaller than the window, scaled
// screens, positions off the screen, no screen at all, and products beyond 32 bits.
#include "app/FitWindow.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tuk;

namespace {

// Non-finite values stored settings may hold, which must fall back to defaults.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();

} // namespace

namespace tuk {

// Declared in tuk so gtest finds it by argument-dependent lookup and prints a whole FittedWindow
// in failure messages.
std::ostream &operator<<(std::ostream &os, const FittedWindow &f)
{
    return os << f.Width << "x" << f.Height << " at " << f.X << "," << f.Y
              << (f.HasPosition ? " placed" : " centred") << (f.Maximized ? " maximised" : "")
              << " min " << f.MinimumWidth << "x" << f.MinimumHeight;
}

} // namespace tuk

TEST(FitWindow, StoredGeometryFittedToTheScreen)
{
    // Non-positive or non-finite sizes fall back to 1240 × 820, a scale of 0 is taken as 1, a tiny
    // screen still gets 320 × 240, and with no screen only the minimums and the 32-bit limit
    // apply.
    const ScreenArea fullHd {0, 0, 1920, 1040, 1};
    // Vertical room is the area less 40, so 1040 fits at most 1000 and a window 820 high at y 3000
    // moves up to 1000 − 820 = 180, while x 5000 becomes 1920 − 1240 = 680; at scale 1.5 the
    // height caps at 1040 / 1.5 − 40 ≈ 653.33, which also lowers the minimum, and x is limited to
    // 1920 − 1240 × 1.5 = 60.
    const struct
    {
        const char *name;
        WindowSettings stored;
        std::optional<ScreenArea> screen;
        FittedWindow expected;
    } cases[] = {
        {"defaults centred", {}, fullHd, {1240, 820, 0, 0, false, false, 1100, 740}},
        {"placed and maximised kept",
         {1300, 900, 100, 50, true, true},
         fullHd,
         {1300, 900, 100, 50, true, true, 1100, 740}},
        {"zero width, negative height",
         {0, -5, 10, 10, true, false},
         fullHd,
         {1240, 820, 10, 10, true, false, 1100, 740}},
        {"non-finite sizes",
         {notANumber, inf, 10, 10, true, false},
         fullHd,
         {1240, 820, 10, 10, true, false, 1100, 740}},
        {"below the minimum grows",
         {600, 400, 0, 0, true, false},
         fullHd,
         {1100, 740, 0, 0, true, false, 1100, 740}},
        {"huge shrinks to the area",
         {1e12, 1e300, 0, 0, true, false},
         fullHd,
         {1920, 1000, 0, 0, true, false, 1100, 740}},
        {"off to the right and below",
         {1240, 820, 5000, 3000, true, false},
         fullHd,
         {1240, 820, 680, 180, true, false, 1100, 740}},
        {"off to the left and above",
         {1240, 820, -3000, -20, true, false},
         fullHd,
         {1240, 820, 0, 0, true, false, 1100, 740}},
        {"second screen to the right",
         {1240, 820, 1900, 500, true, false},
         ScreenArea {1920, 0, 2560, 1400, 1},
         {1240, 820, 1920, 500, true, false, 1100, 740}},
        {"scale 1.5",
         {1240, 820, 400, 400, true, false},
         ScreenArea {0, 0, 1920, 1040, 1.5},
         {1240, 653.333333, 60, 0, true, false, 1100, 653.333333}},
        {"small screen lowers the minimum",
         {1240, 820, 0, 0, false, false},
         ScreenArea {0, 0, 1024, 728, 1},
         {1024, 688, 0, 0, false, false, 1024, 688}},
        {"tiny screen never below 320 x 240",
         {1240, 820, 50, 50, true, false},
         ScreenArea {0, 0, 200, 100, 1},
         {320, 240, 0, 0, true, false, 320, 240}},
        {"no scaling reported",
         {1240, 820, 0, 0, true, false},
         ScreenArea {0, 0, 1920, 1040, 0},
         {1240, 820, 0, 0, true, false, 1100, 740}},
        {"no screen: minimums and the stored position",
         {600, 900, -77, 99999, true, false},
         std::nullopt,
         {1100, 900, -77, 99999, true, false, 1100, 740}},
        {"no screen: huge saturates",
         {1e300, inf, 0, 0, false, false},
         std::nullopt,
         {double(intMax), 820, 0, 0, false, false, 1100, 740}},
        {"products beyond 32 bits saturate",
         {1240, 820, intMax, intMax, true, false},
         ScreenArea {intMax - 10, intMax - 10, intMax, intMax, 1e9},
         {320, 240, intMax - 10, intMax - 10, true, false, 320, 240}},
    };
    for (const auto &c : cases) {
        // With a scale of 1e9 the scaled sizes exceed 32 bits; they saturate rather than wrap,
        // leaving the 320 × 240 floor at the area's origin.
        const FittedWindow f = FitWindow(c.stored, c.screen);
        const FittedWindow &e = c.expected;
        // Sizes are compared with a tolerance because scaled cases give fractions such as 653.333;
        // positions are compared exactly.
        EXPECT_NEAR(f.Width, e.Width, 1e-3) << c.name << ": " << f;
        EXPECT_NEAR(f.Height, e.Height, 1e-3) << c.name << ": " << f;
        EXPECT_EQ(f.X, e.X) << c.name << ": " << f;
        EXPECT_EQ(f.Y, e.Y) << c.name << ": " << f;
        EXPECT_EQ(f.HasPosition, e.HasPosition) << c.name;
        EXPECT_EQ(f.Maximized, e.Maximized) << c.name;
        EXPECT_NEAR(f.MinimumWidth, e.MinimumWidth, 1e-3) << c.name << ": " << f;
        EXPECT_NEAR(f.MinimumHeight, e.MinimumHeight, 1e-3) << c.name << ": " << f;
    }
}

TEST(FitWindow, RememberedGeometryIsWhatWasApplied)
{
    const FittedWindow f
        = FitWindow({0, 900, 30, 40, true, true}, ScreenArea {0, 0, 1920, 1040, 1});
    // Remembered returns what was applied, not what was stored: the zero width became 1240 while
    // the rest passes through.
    EXPECT_EQ(f.Remembered(), (WindowSettings {1240, 900, 30, 40, true, true}));
}
