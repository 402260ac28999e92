// Terminal dialogs.
#include "cli/TerminalPrompts.h"

#include "cli/SignalBridge.h"
#include "cli/TerminalText.h"
#include "core/EncodeResult.h"
#include "core/FormatSize.h"

#include <QCoreApplication>

namespace tuk::cli {

QCoro::Task<bool> TerminalPrompts::ConfirmReplacementAsync(ReplacementConfirmation confirmation)
{
    // The flag is reset on each call, so ConfirmationUnavailable describes only the latest
    // confirmation.
    m_unavailable = false;
    // With --yes, the answer is given without printing the prompt.
    if (m_assumeYes)
        co_return true;
    // Without a terminal on standard input nobody can answer. The confirmation is refused and
    // flagged, so the caller can tell this apart from a "no".
    if (!m_console.InIsTerminal()) {
        m_unavailable = true;
        co_return false;
    }
    m_console.Err(QCoreApplication::translate("TerminalPrompts", "【") + confirmation.Title()
                  + QCoreApplication::translate("TerminalPrompts", "】") + confirmation.Heading());
    m_console.Err(confirmation.Body());
    // One path a line: a line break inside a name must not start a line of its own.
    ReplacementConfirmation shown = confirmation;
    for (QString &path : shown.Paths)
        path = TerminalText(path);
    for (QString &folder : shown.OtherFolders)
        folder = TerminalText(folder);
    m_console.Err(shown.PathList());
    if (const QString destinations = shown.DestinationNote(); !destinations.isEmpty())
        m_console.Err(destinations);
    m_console.Err(confirmation.Warning());
    m_console.Err(QCoreApplication::translate("TerminalPrompts", "输入 yes 并回车以")
                  + confirmation.ConfirmText()
                  + QCoreApplication::translate("TerminalPrompts", "，其他输入取消："));
    QString answer;
    {
        // While the thread blocks in ReadLine, no event loop runs to dispatch the bridge's pipe
        // bytes. Default handling lets Ctrl+C end the process instead of waiting for Enter.
        const DefaultTerminalSignals usual;
        answer = m_console.ReadLine().trimmed();
    }
    // After trimming, only "yes" in any case confirms. For example " YES " accepts, while "y" or
    // an empty line cancels.
    co_return answer.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0;
}

QCoro::Task<> TerminalPrompts::ShowMessageAsync(QString title, QString message)
{
    // The message is stored so that LastMessage returns it.
    m_lastMessage = message;
    m_console.Err(QCoreApplication::translate("TerminalPrompts", "【") + title
                  + QCoreApplication::translate("TerminalPrompts", "】") + message);
    co_return;
}

QCoro::Task<> TerminalPrompts::ShowTrialResultAsync(const EncodeResult &result)
{
    m_trialResult = result;
    // The output path is escaped because it comes from outside. The size is formatted by
    // FormatSize::Units with 0 passed.
    m_console.Err(QCoreApplication::translate("TerminalPrompts", "【试压完成】")
                  + FormatSize::Units(result.Bytes, 0) + u' ' + TerminalText(result.Output));
    co_return;
}

} // namespace tuk::cli
