// The place phase of an encode run: the destination rules once more, then the verified output
// moved into place or handed to the journaled replacement of the source, and the statistics.
#include "core/EncodeProof.h"
#include "core/EncodeRunState.h"
#include "core/EncodeStatistics.h"
#include "core/RunControl.h"
#include "platform/DurableFile.h"
#include "platform/FileAttributes.h"
#include "platform/ReplacementOps.h"

#include <QCoreApplication>

namespace tuk::EncoderService {

// After pausing and re-reading the queue, the final destination comes from the verdict. The output
// is then either moved in directly or committed through the source replacement. The target is
// claimed, statistics are recorded, and the proof and result are built from the verified output.
EncodeResult PlaceOutput(EncodeRunState &run, const VerifiedOutput &verified)
{
    const EncodeRequest &request = run.request;
    const EncodeEnvironment &environment = request.Environment;
    const RunContext &context = run.context;

    // The pause point, then the queue's sources as they are now.
    if (context.control)
        context.control->WaitWhilePaused(context.token);
    // A stop requested while paused is honoured here, before anything on disk changes.
    run.CheckCancel();
    // Without a refresher, the run's own list is used, which AwaitDestination may already have
    // refreshed.
    const QStringList fresh = request.RefreshQueue ? request.RefreshQueue() : run.queued;
    // The verdicts are checked in priority order. For example, an output that lost streams and
    // also needs review gets LacksSourceStreams; one that was kept larger gets KeptLarger
    // regardless of the rest.
    const OutputVerdict verdict = verified.KeptLarger ? OutputVerdict::KeptLarger
        : !verified.LostStreams.isEmpty()             ? OutputVerdict::LacksSourceStreams
        : verified.NeedsReview                        ? OutputVerdict::NeedsReview
                                                      : OutputVerdict::Accepted;
    const Placement placement
        = FinalDestination(run.destination, run.target, verdict, fresh, run.claimed);
    // The placement may differ from the planned target, and every later step and the result use
    // the new path.
    run.target = placement.Target;

    bool needsReview = verified.NeedsReview;
    bool sourceReplaced = false;
    OriginalFate original = OriginalFate::Untouched;
    QString originalAt;
    // A direct move happens when the placement asks for one or no replacement was set up. A trial
    // never receives the source's dates.
    if (placement.Move || !run.replacement) {
        if (run.sourceAttributes) {
            FileAttributeOps::NarrowMode(run.temporary, *run.sourceAttributes);
            if (environment.KeepDates && !request.Trial)
                FileAttributeOps::GiveTimes(run.temporary, *run.sourceAttributes);
        }
        // The content reaches the disk before the name does.
        ReplacementOps::SyncFile(run.temporary);
        // ReplaceExisting chooses whether an existing file at the target is overwritten or the
        // move must not replace anything.
        if (placement.ReplaceExisting)
            DurableFile::moveReplacing(run.temporary, run.target);
        else
            DurableFile::moveNoReplace(run.temporary, run.target);
    } else {
        run.replacement->KeepOriginalInTrash(environment.TrashOriginals);
        const ReplacementResult replaced
            = run.replacement->Commit(run.temporary, run.target, run.options.Overwrite,
                                      environment.SettingsDirectory, context.token);
        sourceReplaced = replaced.SourceChanged;
        originalAt = replaced.OriginalAt;
        // The order settles overlapping facts. For example, an original moved to the trash is
        // InTrash even though OriginalAt is also set. A changed source with no location but a
        // warning is Retained.
        original = !sourceReplaced           ? OriginalFate::Untouched
            : replaced.OriginalInTrash       ? OriginalFate::InTrash
            : !replaced.OriginalAt.isEmpty() ? OriginalFate::KeptBeside
            : !replaced.Warning.isEmpty()    ? OriginalFate::Retained
                                             : OriginalFate::Deleted;
        if (!replaced.Unkept.isEmpty())
            run.notes.Add(
                QCoreApplication::translate("EncodePlace", "未能保留原文件的%1")
                    .arg(replaced.Unkept.join(QCoreApplication::translate("EncodePlace", "、"))));
        // A warning also marks the result for review, and it replaces the other replacement notes.
        if (!replaced.Warning.isEmpty()) {
            needsReview = true;
            run.notes.Add(replaced.Warning);
        } else if (replaced.OriginalInTrash) {
            run.notes.Add(
                QCoreApplication::translate("EncodePlace", "已替换原文件，原文件已移到回收站。"));
        } else if (!replaced.OriginalAt.isEmpty()) {
            run.notes.Add(QCoreApplication::translate(
                              "EncodePlace", "已替换原文件；回收站不可用，原文件保留于：%1")
                              .arg(replaced.OriginalAt));
        } else {
            run.notes.Add(QCoreApplication::translate("EncodePlace", "已替换原文件。"));
        }
    }
    // Claiming the final path keeps later runs in the same queue from choosing it.
    ClaimOutput(run.target, run.claimed);

    // Only results not needing review are counted. A trial registers its output size as both
    // sizes, so it records no saving. A failure here leaves the placed file in place and only
    // flags review.
    if (!needsReview && environment.Statistics) {
        try {
            environment.Statistics->RegisterSuccess(
                request.Trial ? verified.Bytes : run.sourceBytes, verified.Bytes);
        } catch (const TukError &error) {
            needsReview = true;
            run.notes.Add(QCoreApplication::translate("EncodePlace", "文件已提交，但统计写入失败：")
                          + error.message());
        }
    }

    const MediaInfo &source = request.Source;
    EncodeProof proof;
    proof.SourceBytes = run.sourceBytes;
    proof.OutputBytes = verified.Bytes;
    proof.ExpectedSeconds = run.expectedSeconds;
    proof.OutputSeconds = verified.Info.Duration;
    proof.Video = verified.Info.HasVideo;
    proof.AudioStreams = verified.Info.AudioCount;
    proof.SourceAudioStreams = source.AudioCount;
    proof.SubtitleStreams = int(verified.Info.SubtitleCodecs.size());
    proof.SourceSubtitleStreams = int(source.SubtitleCodecs.size());
    proof.MetadataLost = verified.MetadataLost;
    proof.MinimumSsim = verified.MinimumSsim;
    proof.Original = original;
    // A location is reported only when the source was replaced.
    proof.OriginalAt = original == OriginalFate::Untouched ? QString() : originalAt;

    run.Log(QStringLiteral("完成：") + run.target); // untranslated: a fixed log text
    // The log's last line, as the result shows it.
    run.Log(proof.Text());
    // The probe's path is rewritten to the final target, since verification probed the temporary
    // file.
    EncodeResult result {
        run.target,     verified.Bytes, run.encoder,         run.notes.Text(),
        sourceReplaced, needsReview,    verified.KeptLarger, verified.Info.WithPath(run.target),
        proof};
    result.Search = run.search;
    return result;
}

} // namespace tuk::EncoderService
