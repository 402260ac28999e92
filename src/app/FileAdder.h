// Adding files: each is listed at once and probed on a worker, several side by side, with the
// outcomes taken in the order given; the new task starts from the last edited options.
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
    EncodeOptions OptionsForNewFile(const MediaInfo &info) const;
    // Ends the adding under way early: no further file is listed, the probes already running
    // finish and their tasks are kept. Nothing happens while nothing is being added.
    void StopAdding();

private:
    Workspace &m_workspace;
    bool m_stopRequested = false;
};

} // namespace tuk
