// Geometry restore and capture. Stored positions are physical screen pixels; Qt places windows
// in device-independent pixels, so positions are scaled by the screen's pixel ratio both ways.
#include "ui/WindowGeometry.h"

#include "app/FitWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace tuk::ui {

namespace {

// Finds the screen whose logical geometry holds the stored physical position, dividing by each
// screen's own ratio, so X 3000 on a ratio-2 screen is tested as 1500. With no stored position, or
// no screen holding it, the primary screen is used; Restore checks the result for null.
QScreen *ScreenFor(const WindowSettings &stored)
{
    if (stored.HasPosition) {
        for (QScreen *screen : QGuiApplication::screens()) {
            const qreal ratio = screen->devicePixelRatio();
            // std::floor rather than plain truncation keeps negative positions on the correct
            // side: -3 at ratio 2 gives -2, where truncation would give -1 and could place it on
            // the wrong screen.
            const QPoint logical(int(std::floor(stored.X / ratio)),
                                 int(std::floor(stored.Y / ratio)));
            if (screen->geometry().contains(logical))
                return screen;
        }
    }
    return QGuiApplication::primaryScreen();
}

} // namespace

void WindowGeometry::Restore(QWidget &window, const WindowSettings &stored)
{
    QScreen *screen = ScreenFor(stored);
    std::optional<ScreenArea> area;
    if (screen) {
        // The available area goes to FitWindow in physical pixels, the same units as the stored
        // settings, and the ratio travels with it as Scale for the way back.
        const qreal ratio = screen->devicePixelRatio();
        const QRect available = screen->availableGeometry();
        area = ScreenArea {int(std::lround(available.left() * ratio)),
                           int(std::lround(available.top() * ratio)),
                           int(std::lround(available.width() * ratio)),
                           int(std::lround(available.height() * ratio)), ratio};
    }
    // Without a screen FitWindow gets no area and fits against nothing.
    const FittedWindow fitted = FitWindow(stored, area);
    // Rounding the minimum up keeps it from falling below the fitted minimum.
    window.setMinimumSize(int(std::ceil(fitted.MinimumWidth)),
                          int(std::ceil(fitted.MinimumHeight)));
    window.resize(int(std::lround(fitted.Width)), int(std::lround(fitted.Height)));
    if (fitted.HasPosition) {
        // The fitted position is physical, so it is divided by the same ratio that built the area,
        // or by 1 without a screen: 1050 at ratio 1.5 becomes 700.
        const qreal ratio = area ? area->Scale : 1.0;
        window.move(int(std::lround(fitted.X / ratio)), int(std::lround(fitted.Y / ratio)));
    } else if (screen) {
        const QRect available = screen->availableGeometry();
        window.move(available.center() - QPoint(window.width() / 2, window.height() / 2));
    }
    // Keeping the fitted geometry lets ExitState save it even if Capture never records anything.
    m_normal = fitted.Remembered();
    // Maximising after the resize and move leaves the fitted geometry as the normal geometry
    // underneath.
    if (fitted.Maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    m_lastMaximized = fitted.Maximized;
}

void WindowGeometry::MarkOpened(const QWidget &window)
{
    m_opened = true;
    Capture(window);
}

void WindowGeometry::Capture(const QWidget &window)
{
    // Moves and resizes made while restoring, before MarkOpened, are not recorded.
    if (!m_opened)
        return;
    // Recording only the normal state keeps a maximised or full-screen size from replacing the
    // size the window returns to.
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    const qreal ratio = window.screen() ? window.screen()->devicePixelRatio() : 1.0;
    const QSize client = window.size();
    m_normal.Width = client.width() > 0 ? client.width() : window.frameGeometry().width();
    m_normal.Height = client.height() > 0 ? client.height() : window.frameGeometry().height();
    const QPoint position = window.pos();
    // pos() is logical, so it is scaled up by the window's current screen ratio: 700 at ratio 1.5
    // is stored as 1050.
    m_normal.X = std::int32_t(std::lround(position.x() * ratio));
    m_normal.Y = std::int32_t(std::lround(position.y() * ratio));
    m_normal.HasPosition = true;
}

void WindowGeometry::StateChanged(const QWidget &window)
{
    // Minimising leaves the flag alone, so a maximised window that is minimised and then closed is
    // still saved as maximised.
    if (window.windowState() & Qt::WindowMinimized)
        return;
    m_lastMaximized = window.windowState() & Qt::WindowMaximized;
}

WindowSettings WindowGeometry::ExitState(const QWidget &window)
{
    // Capture does nothing while maximised, so the saved geometry is then the last normal one
    // recorded.
    Capture(window);
    WindowSettings state = m_normal;
    state.Maximized = m_lastMaximized;
    return state;
}

} // namespace tuk::ui
