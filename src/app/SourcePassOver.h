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

} // namespace tuk
