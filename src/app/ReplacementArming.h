// Arming "替换原文件": the one confirmation per session, and the warning about uncommon
// containers given once per extension.
#pragma once

#include "app/TaskEditor.h"
#include "app/Workspace.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

namespace tuk {

class ReplacementArming : public QObject
{
    Q_OBJECT

public:
    explicit ReplacementArming(Workspace &workspace, QObject *parent = nullptr);

    // The "替换原文件" check box was clicked and is now `checked`.
    QCoro::Task<> ChangeReplacementAsync(Selection selection, bool checked);
    QCoro::Task<bool> ConfirmReplacementAsync(JobList tasks);
    QCoro::Task<> WarnSpecialReplacementExtensionsAsync(JobList tasks);
    bool ReplacementConfirmed() const { return m_replacementConfirmed; }

private:
    Workspace &m_workspace;
    TaskEditor m_editor;
    bool m_replacementConfirmed = false;
    QSet<QString> m_warnedExtensions; // case-folded
};

} // namespace tuk
