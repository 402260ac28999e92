// The sources a batch passes over, each with its reason, so taking the same folder again is safe
// and picks up where a stopped run ended: files of a folder that are outputs of the batch's other
// files, files TukPress already compressed in place of their source, and (on request) sources
// whose output is already there. A file named directly is only ever passed over on request
// (the command line's --skip-existing).
#pragma once

#include "app/SourceCollector.h"
#include "app/TaskListModel.h"
#include "core/PathSettings.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace tuk {

struct SkippedSource
{
    QString Path;
    QString Reason;
};

// Before probing: the folder files the replacement journals of `settingsDirectory` show to be
// the outputs of completed replacements go to `skipped`; the paths of the others are returned.
QStringList PassOverReplaced(const QList<SourceFile> &files, const QString &settingsDirectory,
                             QList<SkippedSource> &skipped);

struct SkipRules
{
    PathVariables Variables;
    QDateTime Instant;
    // Absolute paths of the sources found in folders.
    QSet<QString> FromFolder;
    bool SkipExisting = false;
};

struct PassedOver
{
    JobPtr Job;
    QString Reason;
};

// After probing and applying the options: the tasks to take out of the run.
QList<PassedOver> TasksToPassOver(const JobList &jobs, const SkipRules &rules);

// The same decisions for a batch's folder files while the batch is still being probed: a folder
// file is decided once its own probe and options are final and every other file that could have
// it among its outputs is too, so a run can take it long before the last file of a large folder
// is probed. The outcome is what TasksToPassOver over the whole batch would give, the folder
// files decided in the order given.
class FolderPassOver
{
public:
    // `listed`: the tasks ahead of the batch, final; `batch`: the full paths being added, in
    // order; `pathTemplate`: the template the batch's tasks will get, which places the outputs
    // of a file not yet probed.
    FolderPassOver(const JobList &listed, const QStringList &batch, const QString &pathTemplate,
                   SkipRules rules);
    ~FolderPassOver();
    FolderPassOver(const FolderPassOver &) = delete;
    FolderPassOver &operator=(const FolderPassOver &) = delete;

    // True for a folder file of the batch, whose run waits for its decision.
    bool HoldsBack(const QString &path) const;
    // The task of a batch path has its probe outcome and its options for good.
    void Settle(const JobPtr &job);
    // A batch path that gives no task of the list.
    void Drop(const QString &path);
    // The tasks decided since the last call: a folder file passed over with its reason, or a
    // settled task of the batch with an empty reason once it may run (a folder file once it
    // is kept, any task once the folder files its outputs would land on are decided).
    QList<PassedOver> Decide();
    // The adding is over: the paths still open give no task, so every folder file is decided.
    QList<PassedOver> DecideRest();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tuk
