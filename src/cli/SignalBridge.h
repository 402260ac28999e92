// Carries SIGINT, SIGTERM, SIGHUP, SIGTSTP and SIGCONT from their handlers into the Qt event loop.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <csignal>
#include <memory>

namespace tuk::cli {

class SignalBridge : public QObject
{
    Q_OBJECT

public:
    SignalBridge();
    ~SignalBridge() override;

signals:
    // Ctrl+C or a termination request.
    void Interrupted();
    // The terminal went away: stop as for an interrupt, since nobody can see or answer any more.
    void HungUp();
    void SuspendRequested();
    void Continued();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// While it lives, Ctrl+C and Ctrl+Z act as usual: a blocking read of the terminal can then be
// left with Ctrl+C (nothing has run yet) instead of waiting for Enter.
class DefaultTerminalSignals
{
public:
    DefaultTerminalSignals();
    ~DefaultTerminalSignals();
    DefaultTerminalSignals(const DefaultTerminalSignals &) = delete;
    DefaultTerminalSignals &operator=(const DefaultTerminalSignals &) = delete;

private:
    struct sigaction m_interrupt = {};
    struct sigaction m_suspend = {};
};

} // namespace tuk::cli
