// Background reporter of usage events: a start event whose answer carries the update and notice
// data, a heartbeat every few minutes, and the events of finished tasks, sent one at a time.
#pragma once

#include "core/EncodeOptions.h"
#include "online/TukAppServer.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

namespace tuk {

class TukUsageReporter
{
public:
    static constexpr std::chrono::milliseconds DefaultInitialDelay = std::chrono::minutes(7);
    static constexpr std::chrono::milliseconds DefaultInterval = std::chrono::minutes(3);

    // Talks to the site address of this build (SiteUrl) through a client of its own.
    TukUsageReporter(QString guid, bool debug);
    TukUsageReporter(QString guid, bool debug, std::shared_ptr<TukAppServer> server,
                     std::chrono::milliseconds initialDelay, std::chrono::milliseconds interval);
    ~TukUsageReporter();
    TukUsageReporter(const TukUsageReporter &) = delete;
    TukUsageReporter &operator=(const TukUsageReporter &) = delete;

    // Queues an event without waiting for its answer; false for a number outside 0 to 9 or
    // after dispose.
    bool Report(int modId);
    // Queues an event and waits for its answer; none on any failure, after dispose and, at
    // once, when no site address is set. Throws OperationCanceled when `cancel` fires first.
    QCoro::Task<std::optional<TukServerData>> RequestAsync(int modId, std::stop_token cancel = {});

    // The events of one finished task, in the order they are reported; the settings give the
    // paths of the two look-up tables (any record with QString members Lut1 and Lut2).
    template<typename Settings>
    static QList<int> CompletedFileModIds(const EncodeOptions &options, const Settings &settings)
    {
        return CompletedFileModIds(options, settings.Lut1, settings.Lut2);
    }
    static QList<int> CompletedFileModIds(const EncodeOptions &options, const QString &lut1Path,
                                          const QString &lut2Path);

    // Stops both loops, drops what is queued (waiters get none) and cancels the request in
    // flight. Only the first call has an effect.
    void Dispose();
    // Whether the sender or the heartbeat loop has not yet ended; after Dispose they end as soon
    // as the event loop runs.
    bool IsRunning() const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace tuk
