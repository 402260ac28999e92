// Awaiting a signal that is emitted again before the wait has resumed.
#include "app/NextSignal.h"

#include "support/AwaitTask.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <gtest/gtest.h>

using namespace tuk;

namespace {

class Sender : public QObject
{
    Q_OBJECT

signals:
    void Changed();
};

QCoro::Task<> CountNextChange(Sender *sender, int *resumed)
{
    co_await NextSignal(sender, &Sender::Changed);
    ++*resumed;
}

} // namespace

TEST(NextSignal, EmissionsAfterTheFirstReachNothingOnceTheWaitIsOver)
{
    Sender sender;
    int resumed = 0;
    QCoro::Task<> wait = CountNextChange(&sender, &resumed);
    // Both are queued before the first resumes the wait; the second must find the awaiting
    // frame gone and touch none of it (the address sanitizer sees any use).
    emit sender.Changed();
    emit sender.Changed();
    test::Await(std::move(wait));
    QCoreApplication::processEvents();
    emit sender.Changed();
    QCoreApplication::processEvents();
    EXPECT_EQ(resumed, 1);
}

#include "NextSignalTest.moc"
