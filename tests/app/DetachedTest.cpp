// Coroutines nobody awaits: what escapes one reaches the status line and the log.
#include "app/Detached.h"

#include "AppParts.h"
#include "platform/TukError.h"

#include <QCoroFuture>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

using namespace tuk;

namespace {

QStringList g_warnings;

void KeepWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        g_warnings.append(text);
}

// Fails once `trigger` is reached, after the caller has moved on.
QCoro::Task<> FailOn(QFuture<void> trigger)
{
    co_await trigger;
    throw TukError::invalidOperation(QStringLiteral("无法写入配置文件。"));
}

QCoro::Task<> SucceedOn(QFuture<void> trigger, bool *done)
{
    co_await trigger;
    *done = true;
}

} // namespace

TEST(RunDetached, AnExceptionThatEscapesIsReportedOnTheStatusLineAndInTheLog)
{
    test::AppParts parts;
    parts.workspace.SetStatus(QStringLiteral("之前"));
    g_warnings.clear();
    // Keeps the former handler so it can be put back once the failure has been logged.
    const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);

    QPromise<void> quiet;
    quiet.start();
    bool done = false;
    // A coroutine that completes normally must leave both the status line and the log untouched.
    RunDetached(SucceedOn(quiet.future(), &done), parts.workspace, "quiet work");
    quiet.finish();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }));
    EXPECT_EQ(parts.workspace.StatusText(), QStringLiteral("之前"));
    EXPECT_TRUE(g_warnings.isEmpty());

    QPromise<void> trigger;
    trigger.start();
    RunDetached(FailOn(trigger.future()), parts.workspace, "failing work");
    // RunDetached returns before the coroutine fails, so the old status stays until the trigger
    // fires.
    EXPECT_EQ(parts.workspace.StatusText(), QStringLiteral("之前")) << "not failed yet";
    trigger.finish();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return parts.workspace.StatusText() != QStringLiteral("之前"); }));
    // Restored before the checks so that nothing logged after this point is captured.
    qInstallMessageHandler(previous);

    // The status shows the exception's message, and the single warning carries both the label
    // given to RunDetached and that message.
    EXPECT_EQ(parts.workspace.StatusText(), QStringLiteral("无法写入配置文件。"));
    ASSERT_EQ(g_warnings.size(), 1);
    EXPECT_TRUE(g_warnings[0].contains(QStringLiteral("failing work")));
    EXPECT_TRUE(g_warnings[0].contains(QStringLiteral("无法写入配置文件。")));
}
