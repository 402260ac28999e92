// Adding files: each is listed at once and probed on a worker, several side by side, with the
// outcomes taken in the order given; the new task starts from the last edited options. A folder
// stands for its media files, walked with the same rules as the command line's --recursive.
#pragma once

#include "app/Workspace.h"
#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

namespace tuk {

class FileAdder : public QObject
{
    Q_OBJECT

public:
    explicit FileAdder(Workspace &workspace, QObject *parent = nullptr);

    // Adds and probes the files, outcomes in the order given; returns the tasks added.
    QCoro::Task<JobList> AddFilesAsync(QStringList paths);
    // Adds files and folders: a folder gives the media files in it and its sub-folders in path
    // order, hidden folders, TukPress's temporaries, files it already replaced and outputs of
    // the other files added left out; the status line counts what was added and what was left
    // out and why. Returns the tasks added.
    QCoro::Task<JobList> AddPathsAsync(QStringList paths);
    EncodeOptions OptionsForNewFile(const MediaInfo &info) const;
    // Ends the adding under way early: no further file is listed, the probes already running
    // finish and their tasks are kept. Nothing happens while nothing is being added.
    void StopAdding();

private:
    class AddingScope;

    // Lists and probes the files; the caller holds the adding flag.
    QCoro::Task<JobList> ProbeAsync(QStringList paths);
    // "已添加 N 项" and what the tasks carried over.
    static QString AddedText(const JobList &added);

    Workspace &m_workspace;
    bool m_stopRequested = false;
};

} // namespace tuk
