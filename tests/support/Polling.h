// Waiting for another process or thread to reach a state: polls with a deadline, never a fixed
// sleep that is too short on a loaded machine and wasted time on an idle one.
#pragma once

#include <QFile>
#include <QString>

#include <chrono>
#include <thread>

namespace tuk::test {

// Polls `condition` every 10 ms for up to `limit`; true when it became true.
template<typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// The state letter of a process from /proc ('R', 'S', 'T', 'Z', …), or 0 when it is gone.
inline char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() ? text.at(close + 2) : 0;
}

} // namespace tuk::test
