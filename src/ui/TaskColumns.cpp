// Column widths of the task list: the fixed columns give way before the name column does.
#include "ui/TaskColumns.h"

#include <algorithm>

namespace tuk::ui::TaskColumns {

namespace {

constexpr std::array<int, 4> normal = {104, 92, 112, 184};
// The status column's play and folder buttons never shrink.
constexpr int buttons = 60;
// How far the fixed columns' texts may narrow: to a little under half their normal width, so
// that at 200 % on a 1600-pixel-wide screen the list and the parameters' controls both fit;
// a size, a track label or a short status still shows its start.
constexpr double leastShare = 0.45;
// Still close to the normal look: each text loses at most some 15 %.
constexpr double comfortableShare = 0.85;

constexpr int Sum(const std::array<int, 4> &widths)
{
    int sum = 0;
    for (int w : widths)
        sum += w;
    return sum;
}

constexpr int shrinkable = Sum(normal) - buttons;

int FixedWidthFor(double share, std::array<int, 4> &widths)
{
    int sum = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const int text = i == 3 ? normal[i] - buttons : normal[i];
        // Rounded down: the name column gets what rounding leaves.
        widths[i] = int(text * share) + (i == 3 ? buttons : 0);
        sum += widths[i];
    }
    return sum;
}

} // namespace

std::array<int, 5> Widths(int width)
{
    std::array<int, 4> fixed = normal;
    int fixedSum = Sum(normal);
    if (width - fixedSum < NameMinimum) {
        const double share
            = std::clamp(double(width - NameMinimum - buttons) / shrinkable, leastShare, 1.0);
        fixedSum = FixedWidthFor(share, fixed);
    }
    return {std::max(0, width - fixedSum), fixed[0], fixed[1], fixed[2], fixed[3]};
}

int MinimumWidth()
{
    std::array<int, 4> fixed {};
    return NameMinimum + FixedWidthFor(leastShare, fixed);
}

int ComfortableWidth()
{
    std::array<int, 4> fixed {};
    return NameMinimum + FixedWidthFor(comfortableShare, fixed);
}

} // namespace tuk::ui::TaskColumns
