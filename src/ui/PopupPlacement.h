// Where a popup or flyout opens next to the control that opened it: below it, or above it when
// the screen has no room below, and shifted so that it never leaves the screen's work area.
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace tuk::ui {

// The global top-left for a popup of `size` opened from `anchor`, `gap` pixels away from it.
QPoint PopupPosition(const QWidget *anchor, const QSize &size, int gap);

// Sizes the popup to its content, moves it there and shows it.
void ShowPopup(QWidget *popup, const QWidget *anchor, int gap);

} // namespace tuk::ui
