// Option checks in their fixed order; the first failure ends validation.
#include "core/EncoderValidation.h"

#include "core/ReplacementContainer.h"
#include "platform/TukError.h"

#include <QCoreApplication>

namespace tuk::EncoderService {

namespace {

// Rounding to three decimals leaves a value unchanged only when it has at most three fraction
// digits: 23.5 passes, 23.5004 fails.
bool hasAtMostThreeDecimals(const Decimal &value)
{
    return value.rounded(3) == value;
}

// The message is a translation key, translated when thrown. Because fail never returns, each check
// ends validation on its first failure.
[[noreturn]] void fail(const char *message)
{
    throw TukError::invalidOperation(QCoreApplication::translate("EncoderValidation", message));
}

} // namespace

// The bounds are 9 over 10 (0.900) and 999 over 1000 (0.999), both inclusive.
bool IsTargetSsimInRange(const Decimal &ssim)
{
    return ssim >= Decimal::fromUnscaled(9, 1) && ssim <= Decimal::fromUnscaled(999, 3)
        && hasAtMostThreeDecimals(ssim);
}

void Validate(const MediaInfo &source, const EncodeOptions &options)
{
    if (options.Video) {
        const Decimal &q = options.Quality;
        // The sign selects the check. A non-negative value is a CRF from 0 to 51. A negative one
        // must lie from -1000 to -0.1, matching the message's 0.1 to 1000 bitrate range; for
        // example, -8 passes and -0.05 fails.
        const bool inRange = q >= 0 ? q <= 51 : (q >= -1000 && q <= Decimal::mustParse(u"-0.1"));
        if (!inRange || !hasAtMostThreeDecimals(q))
            fail(QT_TRANSLATE_NOOP("EncoderValidation",
                                   "码率范围0.1～1000 Mbps；CRF范围0～51，最多三位小数。"));
    } else if (!options.Audio) {
        fail(QT_TRANSLATE_NOOP("EncoderValidation", "至少勾选导出视频或导出音频。"));
    }
    // Target-quality mode needs a valid SSIM and a non-negative Quality, so it cannot combine with
    // a negative (bitrate) value.
    if (options.Video && options.TargetQuality()
        && (!IsTargetSsimInRange(options.TargetSsim) || options.Quality < 0))
        fail(QT_TRANSLATE_NOOP("EncoderValidation", "目标SSIM范围0.900～0.999，最多三位小数。"));
    if (options.MinSaving < 0 || options.MinSaving > 99)
        fail(QT_TRANSLATE_NOOP("EncoderValidation", "最低节省比例范围0～99%。"));
    if (options.Video) {
        const Decimal &fps = options.FrameRate;
        // Zero keeps the source frame rate; any other value must lie from 1 to 240, so 0.5 fails.
        const bool inRange = fps == 0 || (fps >= 1 && fps <= 240);
        if (!inRange || !hasAtMostThreeDecimals(fps))
            fail(QT_TRANSLATE_NOOP("EncoderValidation",
                                   "帧率范围1～240 fps，最多三位小数；原帧率使用0。"));
    }
    // LUT strengths are checked only when the Other options are on.
    if (options.Other) {
        const auto valid = [](int s) {
            return s >= 0 && s <= 200;
        };
        if (!valid(options.Lut1Strength) || !valid(options.Lut2Strength))
            fail(QT_TRANSLATE_NOOP("EncoderValidation", "LUT强度范围为0～200%。"));
    }
    if (options.Audio) {
        // Copying audio needs at least one source audio track.
        if (options.AudioMode == AudioMode::Copy && source.AudioCount < 1)
            fail(QT_TRANSLATE_NOOP("EncoderValidation",
                                   "源文件无音轨，无法直拷。请选择AAC或MP3以生成静音。"));
        if (options.AudioMode == AudioMode::Custom) {
            const Decimal &kbps = options.CustomAudioBitrate;
            if (kbps < 8 || kbps > 1000 || !hasAtMostThreeDecimals(kbps))
                fail(QT_TRANSLATE_NOOP("EncoderValidation",
                                       "自定音频码率范围8～1000 kbps，最多三位小数。"));
        }
    }
    // An HDR source needs tone mapping (Other with HdrToSdr) unless the preset is ArchiveHigh.
    if (options.Video && source.Hdr() && !(options.Other && options.HdrToSdr)
        && options.Preset != Preset::ArchiveHigh)
        fail(QT_TRANSLATE_NOOP("EncoderValidation",
                               "检测到HDR素材，当前8bit预设未启用色调映射。请开启“其他”和“HDR 转 "
                               "SDR”，或使用高档10bit留档。"));
    // The frame check needs ReplaceSource, a video output and a source with video.
    if (options.CheckFrames && !(options.ReplaceSource && options.Video && source.HasVideo))
        fail(QT_TRANSLATE_NOOP("EncoderValidation",
                               "画面检查需要开启替换原文件，并且输入和输出均包含视频。"));
    // The encode would only stop at ffmpeg's muxer; say so before anything runs.
    if (const QString refusal = ReplacementContainerRefusal(source, options); !refusal.isEmpty())
        throw TukError::invalidOperation(refusal);
}

} // namespace tuk::EncoderService
