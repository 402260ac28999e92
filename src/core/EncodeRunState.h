// The four phases of an encode run, each in its own file, and what they carry from one to the
// next: EncodePrepare.cpp, EncodeFfmpeg.cpp, EncodeVerify.cpp, EncodePlace.cpp. Encode
// (EncodeRun.cpp) runs them in order.
#pragma once

#include "core/Destination.h"
#include "core/EncodeLog.h"
#include "core/EncodeRun.h"
#include "core/SourceReplacement.h"
#include "core/TemporaryOutput.h"
#include "platform/FileAttributes.h"
#include "platform/TukError.h"

#include <QChar>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace tuk::EncoderService {

// Notes of one run, joined by "；" and never starting or ending with one.
class Notes
{
public:
    void Add(const QString &text)
    {
        const QString trimmed = trimSeparators(text);
        if (trimmed.trimmed().isEmpty())
            return;
        m_text = m_text.isEmpty() ? trimmed : m_text + separator() + trimmed;
    }
    const QString &Text() const { return m_text; }

private:
    static QChar separator() { return QChar(0xFF1B); }
    static QString trimSeparators(QString text)
    {
        while (text.startsWith(separator()))
            text.remove(0, 1);
        while (text.endsWith(separator()))
            text.chop(1);
        return text;
    }

    QString m_text;
};

// One run between its phases. What it holds is deleted, closed and released however the run
// ends.
struct EncodeRunState
{
    EncodeRunState(const EncodeRequest &request, const EncodeHooks &hooks,
                   const RunContext &context, ClaimedOutputs &claimed)
        : request(request)
        , hooks(hooks)
        , context(context)
        , claimed(claimed)
    { }
    EncodeRunState(const EncodeRunState &) = delete;
    EncodeRunState &operator=(const EncodeRunState &) = delete;
    ~EncodeRunState()
    {
        if (log)
            log->Close();
        temporaryOutput.reset(); // deleted unless it was moved into place
        referenceOutput.reset();
        if (replacement)
            replacement->Dispose();
    }

    const EncodeRequest &request;
    const EncodeHooks &hooks;
    const RunContext &context;
    ClaimedOutputs &claimed;

    // The run's own copy: for a trial, ReplaceSource, CheckFrames and Overwrite are off.
    EncodeOptions options;
    // The queue's sources as last read.
    QStringList queued;
    double expectedSeconds = 0;
    std::int64_t sourceBytes = 0;
    // As they were before the encode read the source; none when it could not be queried (the
    // encode then reports what is wrong with it).
    std::optional<FileAttributes> sourceAttributes;
    QString encoder;
    Notes notes;
    // The target-quality search's line; empty without a search.
    QString search;
    DestinationContext destination;
    QString target;
    QString temporary;
    // The frame check's reference pictures, taken by the encode; empty without the check.
    QString reference;

    std::unique_ptr<EncodeLog> log;
    std::unique_ptr<TemporaryOutput> temporaryOutput;
    std::unique_ptr<TemporaryOutput> referenceOutput;
    std::unique_ptr<SourceReplacement> replacement;

    void Log(const QString &text) const
    {
        if (log)
            log->Write(text);
    }
    TextListener LogLine() const
    {
        return [this](const QString &line) {
            Log(line);
        };
    }
    void Report(double fraction, const QString &detail, const QString &stage = {}) const
    {
        if (hooks.OnProgress)
            hooks.OnProgress({fraction, detail, stage});
    }
    void CheckCancel() const
    {
        if (context.token.stop_requested())
            throw OperationCanceled();
    }
};

// What verification found out about the output, for its placement.
struct VerifiedOutput
{
    MediaInfo Info;
    std::int64_t Bytes = 0;
    // Replacement was asked for but the output is not smaller.
    bool KeptLarger = false;
    // The kinds of stream the output lacks, as a note; empty when none.
    QString LostStreams;
    bool NeedsReview = false;
    // The recording facts the output lost, for the summary.
    QStringList MetadataLost;
    // The frame check's lowest accepted SSIM, when it compared any sample.
    std::optional<double> MinimumSsim;
};

// Validation, the encoder, the destination, the temporary output and the log.
void PrepareRun(EncodeRunState &run);

// In the target-quality mode, the CRF of the run's options from a search on samples, noted in
// the run; the result that leaves the file alone when the predicted saving is too small.
std::optional<EncodeResult> SearchQuality(EncodeRunState &run);

// Before the destination is prepared (again after a software fallback), the queue may hold the
// run while the target for `encoder` could collide; then the run reads the queue's sources again.
void AwaitDestination(EncodeRunState &run, const QString &encoder);

// ffmpeg with progress into the temporary output; a failed hardware encoder is retried once in
// software. Throws TukError when the encode fails.
void EncodeWithFallback(EncodeRunState &run);

// The probe and the full decode side by side, the size rule and the frame check.
VerifiedOutput VerifyOutput(EncodeRunState &run);

// At the pause point, then the destination rules once more, the move into place or the
// journaled replacement, the claim and the statistics.
EncodeResult PlaceOutput(EncodeRunState &run, const VerifiedOutput &verified);

} // namespace tuk::EncoderService
