// How a queue that verifies one task while it encodes the next paces an encode run: it hears
// when the encoder has ended and decides when the run may prepare its destination and verify
// its output. Every member is optional and called on the encode's worker thread.
#pragma once

#include "core/RunContext.h"

#include <QString>

#include <functional>

namespace tuk::EncoderService {

struct EncodePhases
{
    // Before the destination is prepared (again after a software fallback), with the target the
    // output template gives: blocks while that target could collide with another run's names.
    // True when it waited: the run then reads the queue's sources again.
    std::function<bool(const QString &plannedTarget, const RunContext &context)> AwaitDestination;
    // The encoder has ended successfully; the output is planned for `target`.
    std::function<void(const QString &target)> EncodeEnded;
    // Blocks until the output may be verified. Throws OperationCanceled when the run stops.
    std::function<void(const RunContext &context)> AwaitVerification;
};

} // namespace tuk::EncoderService
