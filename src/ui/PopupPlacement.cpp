// Popup placement inside the available geometry of the anchor's screen.
#include "ui/PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tuk::ui {

QPoint PopupPosition(const QWidget *anchor, const QSize &size, int gap)
{
    const QPoint top = anchor->mapToGlobal(QPoint(0, 0));
    const QPoint bottom = anchor->mapToGlobal(QPoint(0, anchor->height()));
    const QPoint centre = anchor->mapToGlobal(anchor->rect().center());
    QScreen *screen = QGuiApplication::screenAt(centre);
    if (!screen)
        screen = anchor->screen();
    if (!screen)
        return {top.x(), bottom.y() + gap};
    const QRect area = screen->availableGeometry();
    int y = bottom.y() + gap;
    const int roomBelow = area.bottom() + 1 - y;
    const int roomAbove = top.y() - gap - area.top();
    if (size.height() > roomBelow && roomAbove > roomBelow)
        y = top.y() - gap - size.height();
    // Whatever is still too tall starts at the work area's edge rather than past it.
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    const int x
        = std::clamp(top.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    return {x, y};
}

void ShowPopup(QWidget *popup, const QWidget *anchor, int gap)
{
    popup->adjustSize();
    popup->move(PopupPosition(anchor, popup->size(), gap));
    popup->show();
    // The style sheet reaches the children only as they show, and may change the size (borders,
    // fonts): placed again with the final size before anything is drawn.
    popup->adjustSize();
    popup->move(PopupPosition(anchor, popup->size(), gap));
}

} // namespace tuk::ui
