// What "run" tells the user as it goes: what folders held and left out, files passed over, each
// task's start, progress and end, and the closing summary; as text, or one JSON event per line.
#pragma once

#include "core/TrialRange.h"

#include "app/TaskListModel.h"
#include "app/Workspace.h"
#include "cli/Console.h"
#include "cli/RunTally.h"
#include "cli/SourceFiles.h"
#include "cli/TerminalPrompts.h"

#include <QHash>
#include <QString>

namespace tuk::cli {

class RunReporter
{
public:
    RunReporter(Workspace &workspace, Console &console, bool json);

    void Added(const JobPtr &job);

    // What a folder held besides the media files taken from it.
    void Folder(const FolderScan &scan);

    void Duplicate(const tuk::Duplicate &duplicate);

    void Skipped(const QString &path, const QString &reason);

    void RemovedTemporary(const QString &path);

    void Started(const JobPtr &job);

    void Progress(const JobPtr &job, double fraction, const QString &text);

    void QueueTextChanged(const QString &text);

    void Ended(const JobPtr &job);

    // A trial leaves the task as it was: its result or failure comes from the prompts.
    void TrialEnded(const JobPtr &job, const TerminalPrompts &prompts, bool stopped,
                    const TrialRange &range);

    // The summary of a run stopped while its files were added or its options applied.
    void StoppedBeforeRunning(const RunTally &tally, bool trial);
    // The closing summary: the tasks with their outcome (text only; none after a trial), the
    // status line (in text only when `showStatus`) and the counts.
    void Summary(const RunTally &tally, const QString &status, bool showStatus, bool stopped,
                 bool trial);

    void SetTotal(int total) { m_total = total; }

private:
    // "[i/n] " of the task started last, or of `job`: with one task verified while the next
    // encodes, a task can end after the next one has started.
    QString Position(const JobPtr &job = {}) const;

    Workspace &m_workspace;
    Console &m_console;
    bool m_json;
    int m_index = 0;
    QHash<const MediaJob *, int> m_indices;
    int m_total = 0;
    qint64 m_lastProgress = 0;
};

} // namespace tuk::cli
