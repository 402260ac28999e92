// One encode from options to a verified output in place, in four phases: prepare (validation,
// encoder, destination, log), encode (ffmpeg with progress, software fallback), verify (every
// output check, the size rule, the frame check) and place (the move into place or the journaled
// replacement of the source, statistics).
#pragma once

#include "core/ClaimedOutputs.h"
#include "core/EncodeEnvironment.h"
#include "core/EncodeOptions.h"
#include "core/EncodePhases.h"
#include "core/EncodeProgress.h"
#include "core/EncodeResult.h"
#include "core/MediaInfo.h"
#include "core/RunContext.h"
#include "core/TrialRange.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tuk::EncoderService {

// Listeners may be called on any thread.
using ProgressListener = std::function<void(const EncodeProgress &)>;
using TextListener = std::function<void(const QString &)>;
// Returns the queue's source paths as they are now.
using QueueRefresh = std::function<QStringList()>;

// What one encode is asked to do. The members with defaults may be left out.
struct EncodeRequest
{
    EncodeEnvironment Environment;
    MediaInfo Source;
    // Copied and never changed; a trial runs with its own adjustments.
    EncodeOptions Options;
    // The queue's source paths when the run starts.
    QStringList QueuedSources {};
    // The outputs of the queue run, which this run joins. Null: claims of this run alone.
    ClaimedOutputs *Claimed = nullptr;
    // Encodes only this range, never replacing the source.
    std::optional<TrialRange> Trial {};
    // Reads the queue's sources again before the output is placed; none keeps QueuedSources.
    QueueRefresh RefreshQueue {};
};

// What the caller hears from one encode and where it paces it. Every member is optional.
struct EncodeHooks
{
    ProgressListener OnProgress {};
    // The encode log's path, once known.
    TextListener OnLogPath {};
    // Without them, the run goes straight through.
    EncodePhases Phases {};
};

// Runs one job. Blocks; run it on a worker thread. Throws TukError with the message for the
// job, or OperationCanceled; in every case the temporary output is gone and the source untouched
// unless the output replaced it.
EncodeResult Encode(const EncodeRequest &request, const EncodeHooks &hooks = {},
                    const RunContext &context = {});

} // namespace tuk::EncoderService
