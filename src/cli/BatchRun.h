// The two ways "run" takes a batch: as its files arrive (the queue starts with the first file
// probed and takes each later one once its options and skip rules are settled), or all at once
// (a trial, whose one file must be probed before its range can be checked; a replacement the
// terminal is to confirm, whose one question covers every file; an unknown user preset, refused
// once every file is listed).
#pragma once

#include "app/SourcePassOver.h"
#include "cli/CliOptions.h"

#include <QCoroTask>
#include <QStringList>

namespace tuk::cli {

class CliSession;
class RunReporter;
struct RunTally;

struct BatchRun
{
    CliSession &Session;
    const CliOptions &Options;
    RunReporter &Reporter;
    RunTally &Tally;
    // Set by Ctrl+C or a hang-up while the batch is added or run.
    const bool &Interrupted;
    const SkipRules &Rules;

    // Takes the passed-over tasks of `batch` that are among `jobs` out of the list, reporting
    // and counting each; returns those of `jobs` that stay. Passed-over files are not the run's
    // sources, so an output may take their place as it would take any other file's.
    JobList PassOver(JobList jobs, const JobList &batch) const;
};

struct BatchOutcome
{
    // The tasks the run could take.
    int Eligible = 0;
    // Stopped before anything ran (already reported).
    bool StoppedBeforeRunning = false;
};

// Adds `toAdd` and runs each task as soon as it may; returns once the run has ended. Throws
// the refusal of an option by a later file after the run it stopped has ended.
QCoro::Task<BatchOutcome> RunAsFilesArriveAsync(BatchRun batch, QStringList toAdd);

} // namespace tuk::cli
