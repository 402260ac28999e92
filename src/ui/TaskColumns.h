// The widths of the task list's five columns, shared by the rows and the column titles so that
// each title stays over its column at every width.
#pragma once

#include <array>

namespace tuk::ui::TaskColumns {

// Columns "*,104,92,112,184" at the normal width. On narrower lists the four fixed columns give
// way (the status column keeps its two row buttons) so that the file name keeps at least
// `NameMinimum`; only a list narrower than `MinimumWidth()` narrows the name column below it.
constexpr int NameMinimum = 120;
// Between the list's edge and its first or last column: the rows' margin 4 and padding 12.
constexpr int Inset = 16;

// Widths for a row whose columns span `width` pixels (the row less its margin and padding).
std::array<int, 5> Widths(int width);

// The narrowest span at which the name keeps `NameMinimum` and the fixed columns their least.
int MinimumWidth();
// The span below which the fixed columns have given up more than a little of their width; the
// window narrows other parts before it narrows the list below this.
int ComfortableWidth();

} // namespace tuk::ui::TaskColumns
