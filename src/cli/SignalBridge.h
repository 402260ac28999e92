// Carries SIGINT, SIGTSTP and SIGCONT from their handlers into the Qt event loop.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace tuk::cli {

class SignalBridge : public QObject
{
    Q_OBJECT

public:
    SignalBridge();
    ~SignalBridge() override;

signals:
    void Interrupted();
    void SuspendRequested();
    void Continued();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace tuk::cli
