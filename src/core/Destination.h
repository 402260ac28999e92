// Where an encode writes: the destination check and the destination rules an encode run applies
// before encoding, after a software fallback, and again just before committing its output.
#pragma once

#include "core/ClaimedOutputs.h"
#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"
#include "core/PathSettings.h"
#include "core/TemporaryOutput.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace tuk::EncoderService {

// True when the canonical forms of the two paths are equal ignoring case.
bool SamePath(const QString &a, const QString &b);

// A replacing task may write onto its own source (once queued); any other output must not be
// a source of the queue nor a hard-linked file. Fails with an input/output error.
void ValidateDestination(const QString &outputPath, const MediaInfo &source,
                         const EncodeOptions &options, const QStringList &sourcePaths);

// What the destination rules need from one encode run.
struct DestinationContext
{
    MediaInfo Source;
    // The run's own copy: for a trial, ReplaceSource, CheckFrames and Overwrite are off.
    EncodeOptions Options;
    PathVariables Variables;
    // Local time taken once per task; the software fallback reuses it.
    QDateTime Instant;
    bool Trial = false;
};

// The target the output template gives for `encoder`, before any check or numbering.
QString PlannedTarget(const DestinationContext &context, const QString &encoder);

// Before encoding: the target for the chosen encoder (" (试压)" for a trial), checked, numbered
// when neither overwriting nor replacing, its folder created, and checked again.
QString PrepareDestination(const DestinationContext &context, const QString &encoder,
                           const QStringList &sourcePaths, const ClaimedOutputs &claimed);

// The temporary output in the target's folder, created and held for the run: ".tuk-" + 32
// lower-case hexadecimal digits + the output extension. Temporary outputs of killed runs in that
// folder are cleared first. Fails with an input/output error naming an unwritable folder.
std::unique_ptr<TemporaryOutput> CreateTemporaryOutput(const QString &target,
                                                       const DestinationContext &context);

// After a failed hardware encode: the target computed again for the software encoder with the
// same instant, checked and numbered; its folder is created.
QString FallbackDestination(const DestinationContext &context, const QString &softwareEncoder,
                            const QStringList &sourcePaths, const ClaimedOutputs &claimed);

// The outcome of the output checks that decides where a finished output goes.
enum class OutputVerdict {
    Accepted,
    // Replacement was asked for but the output is not smaller: kept beside the source.
    KeptLarger,
    // The frame check did not pass: kept under another name for review.
    NeedsReview,
    // The output lacks a kind of stream the source has: kept beside the source for review.
    LacksSourceStreams
};

struct Placement
{
    QString Target;
    // Move the temporary output to Target, replacing an existing file only when ReplaceExisting.
    // When false, hand the output to the source replacement commit instead.
    bool Move = true;
    bool ReplaceExisting = false;

    friend bool operator==(const Placement &, const Placement &) = default;
};

// Just before committing: the final target and how to place the output, from the target of
// PrepareDestination (or FallbackDestination), the verdict and the queue's source paths read
// again. Fails with an input/output error; the caller then deletes the temporary output.
Placement FinalDestination(const DestinationContext &context, const QString &target,
                           OutputVerdict verdict, const QStringList &freshSourcePaths,
                           const ClaimedOutputs &claimed);

// Once the output is in place: its canonical form joins the run's claimed outputs.
void ClaimOutput(const QString &target, ClaimedOutputs &claimed);

} // namespace tuk::EncoderService
