// What an encode run returns once its output is in place.
#pragma once

#include "core/EncodeProof.h"
#include "core/MediaInfo.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tuk {

struct EncodeResult
{
    // Final path of the output.
    QString Output;
    std::int64_t Bytes = 0;
    // The encoder that produced it.
    QString Encoder;
    // Notes joined by "；", without one at either end.
    QString Note;
    bool SourceReplaced = false;
    // The output was kept under another name or something needs the user's attention.
    bool NeedsReview = false;
    // Replacement was asked for but the output was not smaller; the source was kept.
    bool KeptLarger = false;
    // The probe of the output, with Path set to Output.
    MediaInfo Info;
    // What the run checked and kept; none for a result that no run produced.
    std::optional<EncodeProof> Proof;
    // The target-quality search's outcome as one line; empty without a search.
    QString Search;
    // Left alone with this predicted saving in percent, which was too small. Nothing was
    // written; Note says why.
    std::optional<int> SkippedSaving;

    friend bool operator==(const EncodeResult &, const EncodeResult &) = default;
};

} // namespace tuk
