// Reporting a run as text or JSON events.
#include "cli/RunReporter.h"

#include "app/TrialModel.h"
#include "cli/JsonLine.h"
#include "cli/TerminalText.h"
#include "core/EncodeResult.h"

#include <QCoreApplication>
#include <QDateTime>

namespace tuk::cli {

RunReporter::RunReporter(Workspace &workspace, Console &console, bool json)
    : m_workspace(workspace)
    , m_console(console)
    , m_json(json)
{ }

void RunReporter::Added(const JobPtr &job)
{
    // JSON reports every added task. Text reports only a task added with an error, on stderr,
    // since the rest show up when they start and end.
    if (m_json)
        m_console.Out(JsonLine()
                          .Add("Event", "added")
                          .Add("Path", job->Path())
                          .Add("Status", job->Status())
                          .Add("Error", job->Error())
                          .Text());
    else if (job->Kind() == StatusKind::Error)
        m_console.Err(TerminalText(job->Path()) + QCoreApplication::translate("RunReporter", "：")
                      + job->Status() + QCoreApplication::translate("RunReporter", "：")
                      + job->Error());
}

void RunReporter::Folder(const FolderScan &scan)
{
    // In text the scan's own description is printed.
    if (m_json)
        m_console.Out(JsonLine()
                          .Add("Event", "folder")
                          .Add("Path", scan.Folder)
                          .Add("MediaFiles", scan.MediaFiles)
                          .Add("OtherFiles", scan.OtherFiles)
                          .Add("TukPressFiles", scan.TukPressFiles)
                          .Add("HiddenFiles", scan.HiddenFiles)
                          .Add("SubFolders", scan.SubFolders)
                          .Add("OutsideLinks", scan.OutsideLinks)
                          .Text());
    else
        m_console.Out(QCoreApplication::translate("RunReporter", "文件夹 ")
                      + TerminalText(scan.Describe()));
}

void RunReporter::Duplicate(const tuk::Duplicate &duplicate)
{
    // `SameAs` is the path that is kept and processed.
    if (m_json)
        m_console.Out(JsonLine()
                          .Add("Event", "duplicate")
                          .Add("Path", duplicate.Path)
                          .Add("SameAs", duplicate.SameAs)
                          .Text());
    else
        m_console.Out(QCoreApplication::translate("RunReporter", "重复给出，只处理一次：")
                      + TerminalText(duplicate.Path)
                      + QCoreApplication::translate("RunReporter", "（与 ")
                      + TerminalText(duplicate.SameAs)
                      + QCoreApplication::translate("RunReporter", " 是同一文件）"));
}

// `reason` comes from the caller as already-translated text.
void RunReporter::Skipped(const QString &path, const QString &reason)
{
    if (m_json)
        m_console.Out(
            JsonLine().Add("Event", "skipped").Add("Path", path).Add("Reason", reason).Text());
    else
        m_console.Out(QCoreApplication::translate("RunReporter", "已跳过：") + TerminalText(path)
                      + QCoreApplication::translate("RunReporter", "（") + reason
                      + QCoreApplication::translate("RunReporter", "）"));
}

void RunReporter::RemovedTemporary(const QString &path)
{
    if (m_json)
        m_console.Out(JsonLine().Add("Event", "removed-temporary").Add("Path", path).Text());
    else
        m_console.Out(QCoreApplication::translate("RunReporter", "已删除残留的临时输出：")
                      + TerminalText(path));
}

void RunReporter::Started(const JobPtr &job)
{
    // Each start takes the next number, stored per task, so a task that ends or reports after the
    // next one has started still shows its own number.
    ++m_index;
    m_indices.insert(job.get(), m_index);
    // Reset so the first JSON progress of a new task is printed at once.
    m_lastProgress = 0;
    // On a terminal the live status line shows the task instead, and JSON has no start event.
    if (m_json || m_console.OutIsTerminal())
        return;
    m_console.Out(Position() + QCoreApplication::translate("RunReporter", "开始：")
                  + TerminalText(job->Path()));
}

void RunReporter::Progress(const JobPtr &job, double fraction, const QString &text)
{
    if (m_json) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // At most one JSON progress event per second across all tasks. Example: reports at t,
        // t+400 and t+1100 ms print the first and the last.
        if (now - m_lastProgress < 1000)
            return;
        m_lastProgress = now;
        m_console.Out(JsonLine()
                          .Add("Event", "progress")
                          .Add("Path", job->Path())
                          .Add("Fraction", fraction)
                          .Add("Text", text)
                          .Text());
    } else if (m_console.OutIsTerminal()) {
        // Overwrites the live status line. Output that is not a terminal gets no progress in text.
        m_console.Status(Position(job) + text);
    }
}

void RunReporter::QueueTextChanged(const QString &text)
{
    // Pauses and preparation steps change the queue line without a progress report.
    if (!m_json && m_console.OutIsTerminal() && !text.isEmpty() && m_workspace.IsRunning())
        m_console.Status(Position() + text);
}

void RunReporter::Ended(const JobPtr &job)
{
    // The reason for the skip comes from the task's Error field.
    if (m_json && job->Phase() == TaskPhase::Skipped) {
        // Left alone by the run: too small a predicted saving.
        m_console.Out(JsonLine()
                          .Add("Event", "skipped")
                          .Add("Path", job->Path())
                          .Add("Status", job->Status())
                          .Add("Reason", job->Error())
                          .Text());
        return;
    }
    if (m_json) {
        const bool stopped = job->Phase() == TaskPhase::Stopped;
        const bool failed = job->Phase() == TaskPhase::Failed;
        JsonLine line;
        // A stopped task carries only its status. A failed one adds Error. A done one adds Output,
        // Bytes and the Error field as Note, plus Proof when there is one.
        line.Add("Event",
                 stopped      ? "stopped"
                     : failed ? "failed"
                              : "done")
            .Add("Path", job->Path())
            .Add("Status", job->Status())
            .Add("StatusKind", StatusKindKey(job->Kind()));
        if (failed)
            line.Add("Error", job->Error());
        else if (!stopped)
            line.Add("Output", job->LastOutput())
                .Add("Bytes", std::int64_t(job->OutputBytes()))
                .Add("Note", job->Error());
        if (!failed && !stopped && job->Proof())
            line.Add("Proof", *job->Proof());
        m_console.Out(line.Text());
        return;
    }
    // Text prints skipped tasks here too, with their status.
    m_console.Out(Position(job) + job->Status() + QStringLiteral("  ") + TerminalText(job->Path()));
    if (job->Phase() != TaskPhase::Failed && job->Phase() != TaskPhase::Stopped && job->Proof())
        m_console.Out(QStringLiteral("    ") + TerminalText(job->Proof()->Text()));
}

void RunReporter::TrialEnded(const JobPtr &job, const TerminalPrompts &prompts, bool stopped,
                             const TrialRange &range)
{
    const std::optional<EncodeResult> &result = prompts.TrialResult();
    const double sourceDuration = job->Info() ? job->Info()->Duration : 0;
    // Text: the prediction goes to stderr, and only for a result of a run that was not stopped. An
    // empty prediction prints nothing.
    if (!m_json) {
        // The prompts printed the result or the failure; what the whole file would come to at
        // the segment's rate is added here.
        const QString prediction = result && !stopped
            ? trial::PredictionText(result->Bytes, range.Duration(), sourceDuration,
                                    job->SourceBytes())
            : QString();
        if (!prediction.isEmpty())
            m_console.Err(prediction);
        return;
    }
    JsonLine line;
    // A stop wins over a result. A failure's Error is the prompts' last message.
    line.Add("Event",
             stopped      ? "stopped"
                 : result ? "done"
                          : "failed")
        .Add("Path", job->Path())
        .Add("Trial", true);
    if (result && !stopped) {
        line.Add("Output", result->Output)
            .Add("Bytes", std::int64_t(result->Bytes))
            .Add("Note", result->Note);
        // PredictedBytes appears only when a prediction can be made from the segment.
        if (const auto predicted
            = trial::PredictWholeFileBytes(result->Bytes, range.Duration(), sourceDuration))
            line.Add("PredictedBytes", *predicted);
    } else if (!stopped) {
        line.Add("Error", prompts.LastMessage());
    }
    m_console.Out(line.Text());
}

void RunReporter::StoppedBeforeRunning(const RunTally &tally, bool trial)
{
    // Always shows the status line and marks the counts as stopped.
    Summary(tally, QCoreApplication::translate("RunReporter", "已停止，尚未开始处理。"), true, true,
            trial);
}

void RunReporter::Summary(const RunTally &tally, const QString &status, bool showStatus,
                          bool stopped, bool trial)
{
    // JSON gets the counts only. The per-task listing is for text.
    if (m_json) {
        m_console.Out(JsonLine()
                          .Add("Event", "summary")
                          .Add("Status", status)
                          .Add("Succeeded", tally.Succeeded)
                          .Add("Failed", tally.Failed)
                          .Add("NeedsReview", tally.NeedsReview)
                          .Add("Replaced", tally.Replaced)
                          .Add("Stopped", tally.Stopped)
                          .Add("ProbeFailed", tally.ProbeFailed)
                          .Add("Skipped", tally.Skipped)
                          .Text());
        return;
    }
    // After a trial the task is as it was; the status line tells the outcome.
    for (const JobPtr &job : trial ? JobList() : m_workspace.Tasks().Jobs()) {
        m_console.Out(TerminalText(job->Path()));
        m_console.Out(QCoreApplication::translate("RunReporter", "  状态：") + job->Status());
        if (!job->Error().isEmpty())
            m_console.Out(QCoreApplication::translate("RunReporter", "  说明：") + job->Error());
        if (!job->LastOutput().isEmpty())
            m_console.Out(QCoreApplication::translate("RunReporter", "  输出：")
                          + TerminalText(job->LastOutput()));
    }
    if (showStatus && !status.isEmpty())
        m_console.Out(status);
    // No counts line after a trial; the status line tells its outcome.
    if (!trial)
        m_console.Out(tally.Text(stopped));
}

QString RunReporter::Position(const JobPtr &job) const
{
    // A task that never started falls back to the latest number. `m_total` is 0 until SetTotal is
    // called.
    const int index = job ? m_indices.value(job.get(), m_index) : m_index;
    return QStringLiteral("[%1/%2] ").arg(index).arg(m_total);
}

} // namespace tuk::cli
