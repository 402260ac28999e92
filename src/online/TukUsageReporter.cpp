// The reporter's two loops share one state with the reporter; each loop keeps that state and the
// server client alive until it has ended, so disposing or destroying the reporter never pulls
// anything from under a suspended loop.
#include "online/TukUsageReporter.h"

#include "online/Completion.h"
#include "online/SiteAddress.h"

#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

namespace tuk {

namespace {

using Answer = std::optional<TukServerData>;

struct Request
{
    int ModId = 0;
    // Present when someone waits for the answer.
    std::optional<Completion<Answer>> Waiter;
};

bool isModId(int modId)
{
    return modId >= 0 && modId <= 9;
}

// Waits for the duration; false when the stop token fires first.
QCoro::Task<bool> sleepFor(std::chrono::milliseconds duration, std::stop_token stop)
{
    Completion<bool> elapsed;
    QTimer timer;
    timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: no heartbeat may come before its time.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [elapsed] { elapsed.Complete(true); });
    timer.start(duration);
    std::stop_callback onStop(stop, [elapsed] { elapsed.Complete(false); });
    co_return co_await elapsed;
}

} // namespace

struct TukUsageReporter::Shared
{
    QString guid;
    bool debug = false;
    std::shared_ptr<TukAppServer> server;
    bool configured = false;
    std::stop_source stop;
    std::atomic<bool> disposed {false};
    std::atomic<int> runningLoops {0};

    std::mutex mutex;
    std::deque<Request> queue;
    bool closed = false;
    // The sender loop's wait for the next request, while the queue is empty.
    std::optional<Completion<bool>> wake;

    bool Offer(Request request)
    {
        std::optional<Completion<bool>> toWake;
        {
            std::lock_guard lock(mutex);
            if (closed)
                return false;
            queue.push_back(std::move(request));
            toWake = std::exchange(wake, std::nullopt);
        }
        if (toWake)
            toWake->Complete(true);
        return true;
    }

    void Close()
    {
        std::optional<Completion<bool>> toWake;
        {
            std::lock_guard lock(mutex);
            closed = true;
            toWake = std::exchange(wake, std::nullopt);
        }
        if (toWake)
            toWake->Complete(false);
    }

    bool Report(int modId)
    {
        if (!isModId(modId) || disposed.load())
            return false;
        return Offer({modId, std::nullopt});
    }
};

namespace {

using Shared = TukUsageReporter::Shared;

class RunningLoop
{
public:
    explicit RunningLoop(Shared &shared)
        : m_shared(shared)
    {
        ++m_shared.runningLoops;
    }
    ~RunningLoop() { --m_shared.runningLoops; }

private:
    Shared &m_shared;
};

// The only reader of the queue: one request at a time, in queue order.
QCoro::Task<> senderLoop(std::shared_ptr<Shared> shared, std::shared_ptr<TukAppServer> server)
{
    RunningLoop running(*shared);
    const std::stop_token stop = shared->stop.get_token();
    std::optional<Request> current;
    try {
        while (!stop.stop_requested()) {
            Completion<bool> wake;
            {
                std::lock_guard lock(shared->mutex);
                if (!shared->queue.empty()) {
                    current = std::move(shared->queue.front());
                    shared->queue.pop_front();
                } else if (shared->closed) {
                    break;
                } else {
                    shared->wake = wake;
                }
            }
            if (!current) {
                co_await wake;
                continue;
            }
            Answer answer
                = co_await server->TukToServer(shared->guid, current->ModId, shared->debug, stop);
            if (current->Waiter)
                current->Waiter->Complete(std::move(answer));
            current.reset();
        }
    } catch (...) {
        // Nothing may escape the loop; whoever still waits gets none below.
    }
    if (current && current->Waiter)
        current->Waiter->Complete(std::nullopt);
    std::deque<Request> left;
    {
        std::lock_guard lock(shared->mutex);
        shared->closed = true;
        left.swap(shared->queue);
    }
    for (Request &request : left) {
        if (request.Waiter)
            request.Waiter->Complete(std::nullopt);
    }
}

QCoro::Task<> heartbeatLoop(std::shared_ptr<Shared> shared, std::chrono::milliseconds initialDelay,
                            std::chrono::milliseconds interval)
{
    RunningLoop running(*shared);
    const std::stop_token stop = shared->stop.get_token();
    try {
        if (!co_await sleepFor(initialDelay, stop))
            co_return;
        while (!stop.stop_requested()) {
            shared->Report(9);
            if (!co_await sleepFor(interval, stop))
                break;
        }
    } catch (...) {
        // A failed wait ends the heartbeats quietly.
    }
}

} // namespace

TukUsageReporter::TukUsageReporter(QString guid, bool debug)
    : TukUsageReporter(std::move(guid), debug, std::make_shared<TukAppServer>(SiteUrl()),
                       DefaultInitialDelay, DefaultInterval)
{ }

TukUsageReporter::TukUsageReporter(QString guid, bool debug, std::shared_ptr<TukAppServer> server,
                                   std::chrono::milliseconds initialDelay,
                                   std::chrono::milliseconds interval)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->guid = std::move(guid);
    m_shared->debug = debug;
    m_shared->configured = server && server->IsConfigured();
    m_shared->server = std::move(server);
    if (m_shared->server)
        senderLoop(m_shared, m_shared->server);
    else
        m_shared->closed = true;
    heartbeatLoop(m_shared, initialDelay, interval);
}

TukUsageReporter::~TukUsageReporter()
{
    Dispose();
}

bool TukUsageReporter::Report(int modId)
{
    return m_shared->Report(modId);
}

QCoro::Task<std::optional<TukServerData>> TukUsageReporter::RequestAsync(int modId,
                                                                         std::stop_token cancel)
{
    // Only the shared state is used after the first suspension: the reporter may be gone then.
    const std::shared_ptr<Shared> shared = m_shared;
    if (!isModId(modId) || shared->disposed.load() || !shared->configured)
        co_return std::nullopt;
    Completion<Answer> answer;
    if (!shared->Offer({modId, answer}))
        co_return std::nullopt;
    std::stop_callback onCancel(cancel, [answer] { answer.Cancel(); });
    co_return co_await answer;
}

QList<int> TukUsageReporter::CompletedFileModIds(const EncodeOptions &options,
                                                 const QString &lut1Path, const QString &lut2Path)
{
    if (!options.Video)
        return options.Audio ? QList<int> {2} : QList<int> {};
    const int choice = options.EncodingChoice();
    QList<int> ids {1, choice == 0 ? 4 : choice == 1 ? 5 : 6};
    const auto lutUsed = [&options](bool load, int strength, const QString &path) {
        return options.Other && load && strength != 0 && !path.trimmed().isEmpty()
            && QFileInfo(path).isFile();
    };
    if (lutUsed(options.LoadLut1, options.Lut1Strength, lut1Path)
        || lutUsed(options.LoadLut2, options.Lut2Strength, lut2Path)) {
        ids << 8;
    }
    return ids;
}

void TukUsageReporter::Dispose()
{
    if (m_shared->disposed.exchange(true))
        return;
    m_shared->Close();
    m_shared->stop.request_stop();
    // The sender loop keeps its own reference until it has ended.
    m_shared->server.reset();
}

bool TukUsageReporter::IsRunning() const
{
    return m_shared->runningLoops.load() > 0;
}

} // namespace tuk
