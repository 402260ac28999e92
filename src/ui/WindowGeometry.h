// The main window's geometry: restored from the settings at start (fitted to the screen it
// opens on), the normal geometry followed while the program runs, and the state to save at exit.
#pragma once

#include "storage/WindowSettings.h"

class QWidget;

namespace tuk::ui {

class WindowGeometry
{
public:
    // Sizes, places and maybe maximises the window before it is shown.
    void Restore(QWidget &window, const WindowSettings &stored);
    // From now on changes of the normal window are followed.
    void MarkOpened(const QWidget &window);
    bool Opened() const { return m_opened; }
    // Records the normal window's size and position; nothing before the window has opened or
    // while it is maximised or minimised.
    void Capture(const QWidget &window);
    // A window state other than minimised becomes the last window state.
    void StateChanged(const QWidget &window);
    // The geometry to save at exit: the last normal geometry, maximised as the window last was.
    WindowSettings ExitState(const QWidget &window);
    const WindowSettings &Normal() const { return m_normal; }

private:
    WindowSettings m_normal;
    bool m_lastMaximized = false;
    bool m_opened = false;
};

} // namespace tuk::ui
