// The app layer's dialogs on a terminal: the replacement confirmation is asked on the terminal
// (or answered by --yes), messages and trial results are printed.
#pragma once

#include "app/Prompts.h"
#include "cli/Console.h"
#include "core/EncodeResult.h"

#include <optional>

namespace tuk::cli {

class TerminalPrompts : public Prompts
{
public:
    TerminalPrompts(Console &console, bool assumeYes)
        : m_console(console)
        , m_assumeYes(assumeYes)
    { }

    QCoro::Task<bool> ConfirmReplacementAsync(ReplacementConfirmation confirmation) override;
    QCoro::Task<> ShowMessageAsync(QString title, QString message) override;
    QCoro::Task<> ShowTrialResultAsync(const EncodeResult &result) override;

    // Whether the last confirmation was refused because nobody could be asked.
    bool ConfirmationUnavailable() const { return m_unavailable; }
    // The last trial result shown, and the text of the last message shown.
    const std::optional<EncodeResult> &TrialResult() const { return m_trialResult; }
    QString LastMessage() const { return m_lastMessage; }

private:
    Console &m_console;
    bool m_assumeYes;
    bool m_unavailable = false;
    std::optional<EncodeResult> m_trialResult;
    QString m_lastMessage;
};

} // namespace tuk::cli
