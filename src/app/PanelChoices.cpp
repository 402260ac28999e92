// The choice tables of the parameters panel and the meaning of their keys.
#include "app/PanelChoices.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>

namespace tuk {

QString PanelChoice::Text() const
{
    // Labels marked with QT_TRANSLATE_NOOP are collected for translation. A label with no
    // translation, such as "CRF", comes back as its source text.
    return QCoreApplication::translate("PanelChoices", Label);
}

namespace choices {

namespace {

// A value is whole when rounding it to 0 decimals leaves it unchanged: 980 passes for 900..999,
// while 980.5 fails.
bool IsWholeInRange(const Decimal &value, int low, int high)
{
    return value.rounded(0) == value && value >= low && value <= high;
}

// Every row is searched, comparing each int key against the Decimal value.
bool TableHasKey(const ChoiceTable &table, const Decimal &value)
{
    return std::any_of(table.Rows.begin(), table.Rows.end(), [&value](const auto &row) {
        return std::any_of(row.begin(), row.end(),
                           [&value](const PanelChoice &choice) { return value == choice.Key; });
    });
}

} // namespace

const ChoiceTable &Codecs()
{
    // Each table is a function-local static, built on the first call and returned by reference
    // from then on.
    static const ChoiceTable table {ChoiceGroup::Codec, {{{"h265", 0}, {"h264", 1}, {"x264", 2}}}};
    return table;
}

const ChoiceTable &Sizes()
{
    // Negative keys are reduction factors and positive keys are heights; Apply and KeyOf split
    // them by sign.
    static const ChoiceTable table {
        ChoiceGroup::Size,
        {{{"100%", -1}, {"1/2", -2}, {"1/3", -3}, {"1/4", -4}},
         {{"75%", -75}, {"1440p", 1440}, {"1080p", 1080}, {"720p", 720}}}};
    return table;
}

const ChoiceTable &RateModes()
{
    static const ChoiceTable table {ChoiceGroup::RateMode,
                                    {{{QT_TRANSLATE_NOOP("PanelChoices", "固定码率"), BitrateTab},
                                      {"CRF", CrfTab},
                                      {QT_TRANSLATE_NOOP("PanelChoices", "目标画质"), TargetTab}}}};
    return table;
}

const ChoiceTable &Targets()
{
    static const ChoiceTable table {ChoiceGroup::Target,
                                    {{{"0.95", 950}, {"0.97", 970}, {"0.98", 980}, {"0.99", 990}}}};
    return table;
}

const ChoiceTable &Bitrates()
{
    // Bit rate keys are negative, so the sign of Quality alone decides which quality table holds
    // it.
    static const ChoiceTable table {ChoiceGroup::Quality,
                                    {{{"20 Mbps", -20}, {"10 Mbps", -10}, {"5 Mbps", -5}}}};
    return table;
}

const ChoiceTable &Crfs()
{
    static const ChoiceTable table {ChoiceGroup::Quality,
                                    {{{"CRF 25", 25}, {"CRF 27", 27}, {"CRF 30", 30}}}};
    return table;
}

const ChoiceTable &FrameRates()
{
    static const ChoiceTable table {ChoiceGroup::FrameRate,
                                    {{{QT_TRANSLATE_NOOP("PanelChoices", "原帧率"), 0},
                                      {"60f", 60},
                                      {"30f", 30},
                                      {"25f", 25}}}};
    return table;
}

const ChoiceTable &AudioModes()
{
    static const ChoiceTable table {
        ChoiceGroup::Audio,
        {{{QT_TRANSLATE_NOOP("PanelChoices", "直拷"), int(AudioMode::Copy)},
          {"AAC 320", int(AudioMode::Aac320)},
          {"AAC 192", int(AudioMode::Aac192)}},
         {{QT_TRANSLATE_NOOP("PanelChoices", "自定"), int(AudioMode::Custom)},
          {"MP3 256", int(AudioMode::Mp3256)},
          {"MP3 128", int(AudioMode::Mp3128)}}}};
    return table;
}

const ChoiceTable &Transforms()
{
    static const ChoiceTable table {ChoiceGroup::Transform,
                                    {{{QT_TRANSLATE_NOOP("PanelChoices", "顺时针90°"),
                                       int(VideoTransform::Clockwise90), "rotate-cw"},
                                      {QT_TRANSLATE_NOOP("PanelChoices", "逆时针90°"),
                                       int(VideoTransform::CounterClockwise90), "rotate-ccw"}},
                                     {{QT_TRANSLATE_NOOP("PanelChoices", "旋转180度"),
                                       int(VideoTransform::Rotate180), "rotate-180"},
                                      {QT_TRANSLATE_NOOP("PanelChoices", "左右镜像"),
                                       int(VideoTransform::MirrorHorizontal), "mirror"}}}};
    return table;
}

std::optional<int> KeyOf(ChoiceGroup group, const EncodeOptions &o)
{
    switch (group) {
    case ChoiceGroup::Codec:
        return o.EncodingChoice();
    case ChoiceGroup::Size:
        // HeightMode with Size 1080 gives key 1080; factor mode with Size 2 gives -2.
        return o.HeightMode ? o.Size : -o.Size;
    case ChoiceGroup::RateMode:
        // Target quality is tested first, so it wins over the sign of Quality.
        if (o.TargetQuality())
            return TargetTab;
        return o.Quality >= 0 ? CrfTab : BitrateTab;
    case ChoiceGroup::Target: {
        // An SSIM of 0.98 gives 980. 0.985 gives 985 even though no toggle carries it, while
        // 0.9855 is not whole and gives none.
        const Decimal thousandths = o.TargetSsim.multipliedBy(1000);
        if (o.TargetQuality() && IsWholeInRange(thousandths, 900, 999))
            return int(thousandths.toDouble());
        return std::nullopt;
    }
    case ChoiceGroup::Quality:
        // A whole, non-custom quality is its own key even when no toggle carries it.
        if (!o.CustomQuality() && IsWholeInRange(o.Quality, -1000, 51))
            return int(o.Quality.toDouble());
        return std::nullopt;
    case ChoiceGroup::FrameRate:
        // Unlike Quality, a frame rate gives a key only when a toggle carries it.
        if (HoldsToggleValue(group, o))
            return int(o.FrameRate.toDouble());
        return std::nullopt;
    case ChoiceGroup::Audio:
        return int(o.AudioMode);
    case ChoiceGroup::Transform:
        return int(o.Transform);
    }
    // This is reached only for a group value outside the enum.
    return std::nullopt;
}

bool HoldsToggleValue(ChoiceGroup group, const EncodeOptions &o)
{
    switch (group) {
    case ChoiceGroup::Quality:
        // The sign picks the table: -10 is looked up in Bitrates, and 27 or 0 in Crfs.
        return !o.CustomQuality() && TableHasKey(o.Quality < 0 ? Bitrates() : Crfs(), o.Quality);
    case ChoiceGroup::FrameRate:
        return !o.CustomFrameRate && TableHasKey(FrameRates(), o.FrameRate);
    case ChoiceGroup::Target:
        return o.TargetQuality() && TableHasKey(Targets(), o.TargetSsim.multipliedBy(1000));
    default:
        // For the remaining groups, having any key at all counts.
        return KeyOf(group, o).has_value();
    }
}

void Apply(ChoiceGroup group, int key, EncodeOptions &o)
{
    switch (group) {
    case ChoiceGroup::Codec:
        o.SetEncoding(key);
        return;
    case ChoiceGroup::Size:
        // Key 1080 sets HeightMode with Size 1080; key -2 clears HeightMode and sets Size 2.
        o.HeightMode = key > 0;
        o.Size = std::abs(key);
        return;
    case ChoiceGroup::RateMode:
        // The target tab keeps the current SSIM when the task is already in target mode, and
        // otherwise brings back LastTargetSsim.
        if (key == TargetTab)
            o.SetTargetSsim(o.TargetQuality() ? o.TargetSsim : o.LastTargetSsim);
        else
            o.SetQualityMode(key == CrfTab);
        return;
    case ChoiceGroup::Target:
        // "0.98", not "0.980": the value as the toggle reads.
        o.SetTargetSsim(Decimal::mustParse(Decimal::fromUnscaled(key, 3).toCompactString()));
        return;
    case ChoiceGroup::Quality:
        // The key goes in as Quality itself: -20 means 20 Mbps and 25 means CRF 25.
        o.SetQuality(key, false);
        return;
    case ChoiceGroup::FrameRate:
        o.SetFrameRate(key, false);
        return;
    case ChoiceGroup::Audio:
        // The enum is set directly from the key, with none of TaskEditor's checks.
        o.AudioMode = AudioMode(key);
        return;
    case ChoiceGroup::Transform:
        o.Transform = VideoTransform(key);
        return;
    }
}

} // namespace choices
} // namespace tuk
