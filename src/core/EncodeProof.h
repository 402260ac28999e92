// What one encode run checked and kept, told in the one line that ends its result and its log.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tuk {

// Where the source file is once the run has ended.
enum class OriginalFate {
    // Not replaced: the source is where it was, as it was.
    Untouched,
    // Replaced, and the original deleted.
    Deleted,
    // Replaced, and the original moved to the Trash (At says where).
    InTrash,
    // Replaced, and the original kept under another name (At says where).
    KeptBeside,
    // Replaced, but the original could not be dealt with as planned; the note says where it is.
    Retained,
};

struct EncodeProof
{
    std::int64_t SourceBytes = 0;
    std::int64_t OutputBytes = 0;
    double ExpectedSeconds = 0;
    double OutputSeconds = 0;
    bool Video = false;
    int AudioStreams = 0;
    int SourceAudioStreams = 0;
    int SubtitleStreams = 0;
    int SourceSubtitleStreams = 0;
    // Recording facts the output lost, as words for the user; empty when it kept them all.
    QStringList MetadataLost;
    // The lowest per-second SSIM when the frame check compared any sample.
    std::optional<double> MinimumSsim;
    OriginalFate Original = OriginalFate::Untouched;
    QString OriginalAt;

    friend bool operator==(const EncodeProof &, const EncodeProof &) = default;

    // "核对：…" in one line, its parts joined by "；".
    QString Text() const;
};

// The data name of a fate, for machine-read output ("untouched", "deleted", "trash", "beside",
// "retained").
const char *OriginalFateKey(OriginalFate fate);

} // namespace tuk
