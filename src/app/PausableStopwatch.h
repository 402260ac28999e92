// Running time of a queue run that does not advance while the run is paused.
#pragma once

#include <QElapsedTimer>

namespace tuk {

class PausableStopwatch
{
public:
    void Start()
    {
        if (!m_timer.isValid())
            m_timer.start();
    }
    void Stop()
    {
        if (m_timer.isValid()) {
            m_accumulatedMs += m_timer.elapsed();
            m_timer.invalidate();
        }
    }
    bool IsRunning() const { return m_timer.isValid(); }
    double ElapsedSeconds() const
    {
        return double(m_accumulatedMs + (m_timer.isValid() ? m_timer.elapsed() : 0)) / 1000.0;
    }

private:
    QElapsedTimer m_timer;
    qint64 m_accumulatedMs = 0;
};

} // namespace tuk
