// A front end's dialogs for tests: records what was shown and answers as told.
#pragma once

#include "app/Prompts.h"
#include "core/EncodeResult.h"

#include <QList>
#include <QPair>

#include <functional>

namespace tuk::test {

class FakePrompts : public Prompts
{
public:
    bool Answer = true;
    QList<ReplacementConfirmation> Confirmations;
    QList<QPair<QString, QString>> Messages;
    QList<EncodeResult> TrialResults;
    // Called while the trial result is shown.
    std::function<void()> OnTrialResult;

    QCoro::Task<bool> ConfirmReplacementAsync(ReplacementConfirmation confirmation) override
    {
        Confirmations.append(confirmation);
        co_return Answer;
    }
    QCoro::Task<> ShowMessageAsync(QString title, QString message) override
    {
        Messages.append({title, message});
        co_return;
    }
    QCoro::Task<> ShowTrialResultAsync(const EncodeResult &result) override
    {
        TrialResults.append(result);
        if (OnTrialResult)
            OnTrialResult();
        co_return;
    }
};

} // namespace tuk::test
