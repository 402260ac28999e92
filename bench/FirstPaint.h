// Start-up figure of the window benchmarks: tells the parent process when a window has been
// painted for the first time, so it can time a start from process start to a painted window.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace tuk::bench {

// Prints "painted" once the window's first paint pass has ended, then quits the application.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget &window)
        : m_window(window)
    {
        m_window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched == &m_window) {
            m_seen = true;
            // The children paint in the same pass, after the window itself.
            QTimer::singleShot(0, [] {
                std::puts("painted");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &m_window;
    bool m_seen = false;
};

} // namespace tuk::bench
