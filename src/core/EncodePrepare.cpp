// The prepare phase of an encode run: validation, the encoder, the destination, the temporary
// output and the log, all before ffmpeg starts.
#include "core/EncodeRunState.h"
#include "core/EncodeStatistics.h"
#include "core/EncoderValidation.h"
#include "core/FrameComparison.h"
#include "core/PathTemplates.h"
#include "core/VideoFilters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tuk::EncoderService {

void AwaitDestination(EncodeRunState &run, const QString &encoder)
{
    const EncodePhases &phases = run.hooks.Phases;
    if (phases.AwaitDestination
        && phases.AwaitDestination(PlannedTarget(run.destination, encoder), run.context)
        && run.request.RefreshQueue)
        run.queued = run.request.RefreshQueue();
}

void PrepareRun(EncodeRunState &run)
{
    const EncodeRequest &request = run.request;
    const EncodeEnvironment &environment = request.Environment;
    const MediaInfo &source = request.Source;
    const std::optional<TrialRange> &trial = request.Trial;

    run.options = request.Options;
    if (environment.KeepSubtitles)
        run.options.KeepSubtitles = true;
    if (trial) {
        trial->Validate(source.Duration);
        run.options.ReplaceSource = false;
        run.options.CheckFrames = false;
        run.options.Overwrite = false;
    }
    Validate(source, run.options);
    // A hardware encoder's quality scale is not x264's or x265's, so the CRF a search finds on
    // the software twin means nothing to it: the mode searches and encodes in software.
    const bool targetInSoftware = run.options.Video && run.options.TargetQuality()
        && run.options.Engine == Engine::Gpu && run.options.Preset != Preset::ArchiveHigh;
    if (targetInSoftware)
        run.options.Engine = Engine::Cpu;
    run.queued = request.QueuedSources;
    run.expectedSeconds = trial ? trial->Duration() : source.Duration;

    if (run.options.ReplaceSource)
        run.replacement = std::make_unique<SourceReplacement>(source.Path, run.queued);
    if (run.replacement) {
        run.sourceAttributes = run.replacement->SourceAttributes();
    } else {
        try {
            run.sourceAttributes = FileAttributeOps::Read(source.Path);
        } catch (const TukError &) { }
    }
    run.sourceBytes = QFileInfo(source.Path).size();

    EncoderTestCache runCache;
    const EncoderChoice choice
        = ChooseEncoder(environment.Ffmpeg, run.options,
                        environment.Encoders ? *environment.Encoders : runCache, run.context);
    run.encoder = choice.Encoder;
    run.notes.Add(choice.Note);
    if (targetInSoftware)
        run.notes.Add(QCoreApplication::translate("EncodePrepare",
                                                  "目标画质使用CPU编码（硬件质量数值不可比）"));
    for (const QString &warning : VideoFilters::MissingLuts(run.options, environment.Luts))
        run.notes.Add(warning);
    const QDateTime start = QDateTime::currentDateTime();

    // The destination before encoding.
    run.destination = {source, run.options, environment.Variables, start, trial.has_value()};
    AwaitDestination(run, run.encoder);
    run.target = PrepareDestination(run.destination, run.encoder, run.queued, run.claimed);
    run.temporaryOutput = CreateTemporaryOutput(run.target, run.destination);
    run.temporary = run.temporaryOutput->Path();
    // ffmpeg writes into the file as it is, so a private source is never readable by more people
    // while its copy is being written. Its owner still writes and reads it, even from a read-only
    // source (ffmpeg opens it again, the checks read it); the placement narrows it further.
    // The frame check's reference pictures are the source's pictures: held beside the output
    // like it, so no sweep takes them for a leftover, and readable by no more people.
    if (FrameComparison::TakesReferenceDuringEncode(source, run.options)) {
        run.referenceOutput = std::make_unique<TemporaryOutput>(
            PathTemplates::FolderOf(run.temporary), QStringLiteral(".mkv"));
        run.reference = run.referenceOutput->Path();
    }
    if (run.sourceAttributes) {
        FileAttributes writable = *run.sourceAttributes;
        writable.Mode |= 0600;
        FileAttributeOps::NarrowMode(run.temporary, writable);
        if (!run.reference.isEmpty())
            FileAttributeOps::NarrowMode(run.reference, writable);
    }

    const QString logFolder = QDir(environment.SettingsDirectory).filePath(QStringLiteral("logs"));
    const QString logPath = EncodeLog::PathFor(logFolder, start);
    if (!QDir().mkpath(logFolder))
        throw TukError::io(
            QCoreApplication::translate("EncodePrepare", "无法创建日志文件夹：%1").arg(logFolder));
    if (run.hooks.OnLogPath)
        run.hooks.OnLogPath(logPath);

    run.CheckCancel();
    if (environment.Statistics)
        environment.Statistics->RegisterAttempt();

    run.log = std::make_unique<EncodeLog>(logPath, environment.StampLogLines);
    RetainLatestLogs(logFolder, 10);
    // untranslated: the log's fixed texts, which later runs read back
    run.Log(QStringLiteral("源：") + source.Path + QStringLiteral("\n目标：") + run.target
            + QStringLiteral("\n编码器：") + run.encoder + QLatin1Char(' ') + run.notes.Text());
}

} // namespace tuk::EncoderService
