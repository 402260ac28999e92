// One encode from options to a verified output in place: destination, log, ffmpeg with progress,
// software fallback, every output check, the size rule, the frame check, then the move into place
// or the journaled replacement of the source.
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

// Runs one job. Blocks; run it on a worker thread. `options` is copied and never changed.
// Throws TukError with the message for the job, or OperationCanceled; in every case the
// temporary output is gone and the source untouched unless the output replaced it. With
// `phases`, the run reports the end of its encode and waits where they say; without, it runs
// straight through.
EncodeResult EncodeAsync(const EncodeEnvironment &environment, const MediaInfo &source,
                         const EncodeOptions &options, const QStringList &queuedSources,
                         ClaimedOutputs &claimed, const ProgressListener &onProgress,
                         const TextListener &onLogPath, const RunContext &context,
                         const std::optional<TrialRange> &trial = std::nullopt,
                         const QueueRefresh &refreshQueue = {},
                         const EncodePhases *phases = nullptr);

// Decodes the output completely. Returns a warning (empty when clean) or throws TukError (Data)
// "输出视频完整解码校验失败：…" / "输出音频完整解码校验失败：…".
QString ValidateDecodedOutputAsync(const QString &ffmpeg, const MediaInfo &source,
                                   const QString &output, const EncodeOptions &options,
                                   const TextListener &onLogLine, const RunContext &context);

} // namespace tuk::EncoderService
