// Adding files: each is listed at once and probed on a worker, several side by side, with the
// outcomes taken in the order given; the new task starts from the last edited options. A folder
// stands for its media files, walked with the same rules as the command line's --recursive.
#pragma once

#include "app/SourcePassOver.h"
#include "app/Workspace.h"
#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QStringList>

namespace tuk {

class FileAdder : public QObject
{
    Q_OBJECT

public:
    explicit FileAdder(Workspace &workspace, QObject *parent = nullptr);

    // Who lets a probed task go to a run while the adding goes on.
    enum class Release {
        // The adder, as soon as the task's probe has ended.
        OnProbe,
        // The caller (LetGo), once it has done what must come first; the end of the adding
        // lets every task go.
        ByCaller,
    };

    // Adds and probes the files, outcomes in the order given; returns the tasks added.
    QCoro::Task<JobList> AddFilesAsync(QStringList paths, Release release = Release::OnProbe);
    // A task this adding holds back may be run.
    void LetGo(const JobPtr &job);
    // Adds files and folders: a folder gives the media files in it and its sub-folders in path
    // order, hidden folders, TukPress's temporaries, files it already replaced and outputs of
    // the other files added left out; the status line counts what was added and what was left
    // out and why. Returns the tasks added.
    QCoro::Task<JobList> AddPathsAsync(QStringList paths);
    EncodeOptions OptionsForNewFile(const MediaInfo &info) const;
    // The output template OptionsForNewFile gives, whatever the file's media facts.
    QString TemplateForNewFile() const;
    // Ends the adding under way early: no further file is listed, the probes already running
    // finish and their tasks are kept. Nothing happens while nothing is being added.
    void StopAdding();

signals:
    // A task's probe outcome is written, tasks in the order they were listed.
    void Probed(const tuk::JobPtr &job);

private:
    class AddingScope;

    // Lists and probes the files; the caller holds the adding flag. Each task is let go to a
    // run as soon as its probe has ended, except a folder file `folders` holds back, which is
    // let go or taken out of the list (counted in `passedOver`) once its pass-over is decided
    // (ending the adding lets every task go); with Release::ByCaller, none.
    QCoro::Task<JobList> ProbeAsync(QStringList paths, Release release,
                                    FolderPassOver *folders = nullptr,
                                    qsizetype *passedOver = nullptr);
    // Lets a probed task go to a run.
    void LetGoProbed(const JobPtr &job);
    // Lets go the folder files kept and takes out of the list those passed over.
    void TakeDecisions(const QList<PassedOver> &decided, JobList &added, qsizetype &passedOver);
    // "已添加 N 项" and what the tasks carried over.
    static QString AddedText(const JobList &added);

    Workspace &m_workspace;
    bool m_stopRequested = false;
    // A task of the adding under way could be run: the start button knows.
    bool m_anyReady = false;
};

} // namespace tuk
