// The usage reporter against a real HTTP server on 127.0.0.1: order, heartbeats, waiters and
// dispose; and which events a finished task reports.
#include "online/TukUsageReporter.h"

#include "TestService.h"
#include "platform/TukError.h"
#include "support/AwaitTask.h"
#include "support/TestPrinters.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuk;
using namespace tuk::test;
using namespace std::chrono_literals;

namespace {

// The reporter is built with this identifier in every test here.
const QString guid = QStringLiteral("lin3a-12345-abcde-00000");

int modOf(const SeenRequest &request)
{
    // Reads mod from the JSON body, or -1 when the body lacks an integer mod.
    return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("mod")).toInt(-1);
}

std::vector<int> modsSeen(const TestService &service)
{
    // The mods come out in the order the service received the requests.
    std::vector<int> mods;
    for (const auto &request : service.seen())
        mods.push_back(modOf(request));
    return mods;
}

// A reporter whose heartbeats stay out of the way unless a test asks for them.
std::unique_ptr<TukUsageReporter> reporterFor(const QString &site,
                                              std::chrono::milliseconds initialDelay = 1h,
                                              std::chrono::milliseconds interval = 1h,
                                              std::chrono::milliseconds timeout = 5s)
{
    // Each reporter gets its own TukAppServer with the chosen time-out, and debug is off. With the
    // default one-hour delays, no heartbeat fires during a test.
    return std::make_unique<TukUsageReporter>(
        guid, false, std::make_shared<TukAppServer>(site, nullptr, timeout), initialDelay,
        interval);
}

void disposeAndDrain(TukUsageReporter &reporter)
{
    // Dispose alone is not taken as the end: events are pumped until IsRunning turns false, or the
    // wait fails after 10 s.
    reporter.Dispose();
    EXPECT_TRUE(waitUntil([&reporter] { return !reporter.IsRunning(); }));
}

} // namespace

TEST(TukUsageReporter, SendsQueuedEventsStrictlyOneAtATimeInOrder)
{
    TestService service;
    service.answer = [](const SeenRequest &request) {
        const char *body = modOf(request) == 0
            ? R"({"state":true,"config":{"push_1":"欢迎","url_1":"https://a.example/"}})"
            : R"({"state":true,"config":{"push_1":"ignored"}})";
        // Each answer is held 40 ms, so any overlap would show as more than one open request.
        return Answer {QHttpServerResponder::StatusCode::Ok, body, 40};
    };
    auto reporter = reporterFor(service.url());
    EXPECT_TRUE(reporter->Report(1));
    EXPECT_TRUE(reporter->Report(4));
    EXPECT_TRUE(reporter->Report(8));
    // Awaiting pumps events, so the three queued reports go out first and the request waits its
    // turn: the service sees 1, 4, 8, then 0.
    const auto answer = tuk::test::Await(reporter->RequestAsync(0));
    EXPECT_TRUE(reporter->Report(2));
    // The report queued after the request still goes out, as the fifth.
    EXPECT_TRUE(waitUntil([&service] { return service.seen().size() == 5; }));

    ASSERT_TRUE(answer);
    // The answer handed back is the one given to the mod 0 request.
    EXPECT_EQ(answer->Push1.Text, QStringLiteral("欢迎"));
    EXPECT_EQ(modsSeen(service), (std::vector<int> {1, 4, 8, 0, 2}));
    EXPECT_EQ(service.mostOpenAtOnce(), 1);
    disposeAndDrain(*reporter);
}

TEST(TukUsageReporter, RefusesEventsOutsideZeroToNineAndAfterDispose)
{
    TestService service;
    auto reporter = reporterFor(service.url());
    // Only events 0 to 9 are taken: 10 and -1 are refused and send nothing.
    EXPECT_FALSE(reporter->Report(10));
    EXPECT_FALSE(reporter->Report(-1));
    EXPECT_FALSE(tuk::test::Await(reporter->RequestAsync(10)));
    processEventsFor(100);
    EXPECT_TRUE(service.seen().empty());

    reporter->Dispose();
    // A second Dispose is allowed.
    reporter->Dispose();
    // After Dispose, both reporting and requesting are refused.
    EXPECT_FALSE(reporter->Report(1));
    EXPECT_FALSE(tuk::test::Await(reporter->RequestAsync(0)));
    EXPECT_TRUE(waitUntil([&reporter] { return !reporter->IsRunning(); }));
    EXPECT_TRUE(service.seen().empty());
}

TEST(TukUsageReporter, HeartbeatsComeAfterTheInitialDelayAndThenAtTheInterval)
{
    TestService service;
    const qint64 start = service.elapsedMs();
    // First heartbeat after 600 ms, then one every 150 ms.
    auto reporter = reporterFor(service.url(), 600ms, 150ms);
    processEventsFor(300);
    // Halfway through the initial delay, nothing has been sent.
    EXPECT_TRUE(service.seen().empty());
    ASSERT_TRUE(waitUntil([&service] { return service.seen().size() >= 3; }));
    disposeAndDrain(*reporter);

    EXPECT_EQ(modsSeen(service).front(), 9);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(modOf(service.seen()[i]), 9);
        // Heartbeats carry mod 9, and the i-th arrives no sooner than 600 + i × 150 ms, e.g. the
        // third at 900 ms or later.
        EXPECT_GE(service.seen()[i].receivedMs - start, 600 + qint64(i) * 150) << i;
    }
}

TEST(TukUsageReporter, DisposeWhileAWaiterWaitsGivesItNone)
{
    TestService service;
    service.answer = [](const SeenRequest &) {
        return Answer {{}, {}, -1};
    };
    auto reporter = reporterFor(service.url());
    EXPECT_TRUE(reporter->Report(1));
    bool done = false;
    // Both results start out holding a value, so an empty result afterwards proves the awaited
    // call ended and stored nothing.
    std::optional<TukServerData> queued {TukServerData {}};
    std::optional<TukServerData> inFlight {TukServerData {}};
    auto waitQueued = [&]() -> QCoro::Task<> {
        queued = co_await reporter->RequestAsync(0);
    };
    auto waitInFlight = [&]() -> QCoro::Task<> {
        inFlight = co_await reporter->RequestAsync(0);
        done = true;
    };
    // The first request hangs at the server; the next two wait behind it.
    auto first = waitInFlight();
    auto second = waitQueued();
    ASSERT_TRUE(waitUntil([&service] { return service.seen().size() == 1; }));
    // Dispose comes 50 ms after the hung Report(1) reached the service, while both waiters are
    // still pending.
    QTimer::singleShot(50, [&reporter] { reporter->Dispose(); });
    EXPECT_TRUE(waitUntil([&] { return done && !reporter->IsRunning(); }));
    EXPECT_FALSE(inFlight);
    EXPECT_FALSE(queued);
    // Only the hung report was sent: neither waiter's request left the queue.
    EXPECT_EQ(service.seen().size(), 1u);
    reporter.reset();
}

TEST(TukUsageReporter, CancelledWaitThrowsAndTheReporterGoesOn)
{
    TestService service;
    service.answer = [](const SeenRequest &) {
        // Each answer takes 300 ms, and the wait is cancelled at 50 ms, well before that.
        return Answer {QHttpServerResponder::StatusCode::Ok, R"({"state":true,"config":{}})", 300};
    };
    auto reporter = reporterFor(service.url());
    std::stop_source cancel;
    QTimer::singleShot(50, [&cancel] { cancel.request_stop(); });
    const auto canceled = [&]() -> QCoro::Task<bool> {
        try {
            co_await reporter->RequestAsync(0, cancel.get_token());
        } catch (const OperationCanceled &) {
            co_return true;
        }
        co_return false;
    };
    EXPECT_TRUE(tuk::test::Await(canceled()));
    // After the cancelled wait, the reporter still answers the next request.
    EXPECT_TRUE(tuk::test::Await(reporter->RequestAsync(0)));
    // Two mod 0 requests were received, so the cancelled request had already been sent when its
    // wait was ended.
    EXPECT_EQ(modsSeen(service), (std::vector<int> {0, 0}));
    disposeAndDrain(*reporter);
}

TEST(TukUsageReporter, FailuresAreSilentAndLaterEventsStillGo)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    auto unreachable = reporterFor(QStringLiteral("http://127.0.0.1:%1").arg(port));
    EXPECT_FALSE(tuk::test::Await(unreachable->RequestAsync(0)));
    disposeAndDrain(*unreachable);

    TestService service;
    service.answer = [](const SeenRequest &request) {
        // mod 0 hangs until the 300 ms time-out. Every other request gets "{}", which lacks state
        // and so counts as no answer.
        return modOf(request) == 0 ? Answer {{}, {}, -1}
                                   : Answer {QHttpServerResponder::StatusCode::Ok, "{}"};
    };
    auto reporter = reporterFor(service.url(), 200ms, 100ms, 300ms);
    // The request fails silently at the time-out instead of throwing.
    EXPECT_FALSE(tuk::test::Await(reporter->RequestAsync(0)));
    EXPECT_TRUE(waitUntil([&service] { return service.seen().size() >= 3; }));
    disposeAndDrain(*reporter);
    // The second request is the heartbeat that came due at 200 ms while mod 0 was still in flight:
    // heartbeats keep going after failures.
    EXPECT_EQ(modOf(service.seen()[1]), 9);
}

TEST(TukUsageReporter, WithoutSiteAddressNothingIsSent)
{
    QElapsedTimer clock;
    clock.start();
    auto reporter = reporterFor(QString(), 50ms, 50ms);
    // With no address the request gives up at once rather than waiting.
    EXPECT_FALSE(tuk::test::Await(reporter->RequestAsync(0)));
    EXPECT_LT(clock.elapsed(), 1000);
    // A report is still accepted without an address, even though nothing will be sent.
    EXPECT_TRUE(reporter->Report(1));
    processEventsFor(200);
    disposeAndDrain(*reporter);

    // The two-argument constructor is tried with TUKPRESS_SITE_URL set empty, and the variable is
    // removed afterwards so later tests do not see it.
    qputenv("TUKPRESS_SITE_URL", "");
    TukUsageReporter fromEnvironment(guid, false);
    EXPECT_FALSE(tuk::test::Await(fromEnvironment.RequestAsync(0)));
    qunsetenv("TUKPRESS_SITE_URL");
    disposeAndDrain(fromEnvironment);
}

TEST(TukUsageReporter, CompletedFileModIdsNameTheFinishedTask)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lut = dir.filePath(QStringLiteral("look.cube"));
    QFile file(lut);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The LUT only needs to exist as a non-empty file.
    file.write("LUT_3D_SIZE 2\n");
    file.close();
    const QString missing = dir.filePath(QStringLiteral("missing.cube"));

    struct Settings
    {
        QString Lut1;
        QString Lut2;
    };
    // Enables video with the given encoding choice.
    const auto video = [](int choice) {
        EncodeOptions options;
        options.SetEncoding(choice);
        return options;
    };
    const auto withLut1 = [](EncodeOptions options, int strength) {
        options.LoadLut1 = true;
        options.Lut1Strength = strength;
        return options;
    };
    EncodeOptions audioOnly;
    audioOnly.Video = false;
    EncodeOptions nothing = audioOnly;
    nothing.Audio = false;
    EncodeOptions otherOff = withLut1(video(0), 100);
    otherOff.Other = false;
    EncodeOptions lut2 = video(2);
    lut2.LoadLut2 = true;

    const struct
    {
        EncodeOptions options;
        Settings settings;
        QList<int> ids;
    } cases[] = {
        {audioOnly, {lut, lut}, {2}},
        {nothing, {}, {}},
        {video(0), {}, {1, 4}},
        {video(1), {}, {1, 5}},
        {video(2), {}, {1, 6}},
        {withLut1(video(0), 100), {lut, {}}, {1, 4, 8}},
        {withLut1(video(0), 0), {lut, {}}, {1, 4}},
        {withLut1(video(0), 100), {missing, {}}, {1, 4}},
        {withLut1(video(0), 100), {QStringLiteral("  "), lut}, {1, 4}},
        {withLut1(video(0), 100), {dir.path(), {}}, {1, 4}},
        {otherOff, {lut, lut}, {1, 4}},
        {lut2, {{}, lut}, {1, 6, 8}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(TukUsageReporter::CompletedFileModIds(cases[i].options, cases[i].settings),
                  cases[i].ids)
            << "case " << i;
    }
}
