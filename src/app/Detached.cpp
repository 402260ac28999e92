// Reporting what escapes a coroutine nobody awaits.
#include "app/Detached.h"

#include "app/Background.h"
#include "app/Workspace.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace tuk {

namespace {

QCoro::Task<> ReportEscapedAsync(QCoro::Task<> operation, QPointer<Workspace> workspace,
                                 const char *what)
{
    std::exception_ptr escaped;
    try {
        co_await std::move(operation);
    } catch (...) {
        escaped = std::current_exception();
    }
    if (!escaped)
        co_return;
    const QString message = FailureMessage(escaped);
    qWarning().noquote() << what << ":" << message;
    if (workspace)
        workspace->SetStatus(message);
}

} // namespace

void RunDetached(QCoro::Task<> operation, Workspace &workspace, const char *what)
{
    // The reporting coroutine runs on by itself too; it never throws.
    QCoro::Task<> reporting = ReportEscapedAsync(std::move(operation), &workspace, what);
}

} // namespace tuk
