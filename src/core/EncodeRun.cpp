// The encode run: its four phases in order, and the log's last word on how it ended.
#include "core/EncodeRun.h"

#include "core/EncodeRunState.h"

namespace tuk::EncoderService {

EncodeResult Encode(const EncodeRequest &request, const EncodeHooks &hooks,
                    const RunContext &context)
{
    ClaimedOutputs ownClaims;
    EncodeRunState run(request, hooks, context, request.Claimed ? *request.Claimed : ownClaims);
    PrepareRun(run);
    try {
        if (std::optional<EncodeResult> skipped = SearchQuality(run))
            return *skipped;
        EncodeWithFallback(run);

        // The output is verified once the queue lets it.
        const EncodePhases &phases = hooks.Phases;
        if (phases.EncodeEnded)
            phases.EncodeEnded(run.target);
        if (phases.AwaitVerification)
            phases.AwaitVerification(context);
        run.CheckCancel();
        const VerifiedOutput verified = VerifyOutput(run);

        return PlaceOutput(run, verified);
    } catch (const TukError &error) {
        // untranslated: the log's fixed texts
        run.Log(QStringLiteral("失败：") + error.message());
        throw;
    } catch (const OperationCanceled &) {
        run.Log(QStringLiteral("已停止")); // untranslated: a fixed log text
        throw;
    }
}

} // namespace tuk::EncoderService
