// The refresh rules of the parameters panel as a pure function of the selection.
#include "app/SelectionView.h"

#include "core/Decimal.h"

#include <algorithm>

namespace tuk {

namespace {

template<typename T>
QList<T> Distinct(const JobList &jobs, auto value)
{
    QList<T> values;
    for (const JobPtr &job : jobs) {
        const T v = value(*job);
        if (!values.contains(v))
            values.append(v);
    }
    return values;
}

CheckView Check(const JobList &jobs, bool enabled, auto flag)
{
    const QList<bool> values = Distinct<bool>(jobs, flag);
    CheckView view;
    view.Enabled = enabled;
    if (values.size() == 1)
        view.State = values.first() ? CheckState::Checked : CheckState::Unchecked;
    else if (values.size() > 1)
        view.State = CheckState::Indeterminate;
    return view;
}

bool IsWholeInRange(const Decimal &value, int low, int high)
{
    return value.rounded(0) == value && value >= low && value <= high;
}

CustomView CustomBlock(const QList<const EncodeOptions *> &options, auto isPreset, auto fieldValue,
                       const QString &empty, const QString &placeholder,
                       bool custom(const EncodeOptions &))
{
    CustomView view;
    QList<Decimal> values;
    for (const EncodeOptions *o : options) {
        if (custom(*o) || !isPreset(*o))
            view.Toggle = true;
        const Decimal v = fieldValue(*o);
        if (!values.contains(v))
            values.append(v);
    }
    if (values.size() == 1)
        view.Field.Text = values.first().toCompactString();
    else if (values.isEmpty())
        view.Field.Text = empty;
    view.Field.Placeholder = values.size() >= 2 ? QStringLiteral("多个") : placeholder;
    return view;
}

LutStrengthView Strength(const JobList &jobs, int EncodeOptions::*member)
{
    const QList<int> values
        = Distinct<int>(jobs, [member](const MediaJob &j) { return j.Options.*member; });
    LutStrengthView view;
    const int c = values.isEmpty() ? 100 : std::clamp(values.first(), 0, 200);
    view.Slider = c;
    view.ButtonText = values.size() == 1 ? QString::number(c) + QStringLiteral("% ▼")
                                         : QStringLiteral("多个值 ▼");
    view.Field.Text = values.size() == 1 ? QString::number(c) : QString();
    view.Field.Placeholder = values.size() < 2 ? QStringLiteral("100") : QStringLiteral("多个值");
    return view;
}

} // namespace

SelectionView DescribeSelection(const JobList &selection, bool editable,
                                const QStringList &userPresetIds, bool rememberedCrf)
{
    SelectionView view;
    const bool e = editable;
    view.Editable = e;
    auto some = [&selection](auto test) {
        return std::any_of(selection.cbegin(), selection.cend(),
                           [&test](const JobPtr &job) { return test(job->Options); });
    };
    view.AnyVideo = e && some([](const EncodeOptions &o) { return o.Video; });
    view.AnyAudio = e && some([](const EncodeOptions &o) { return o.Audio; });
    view.AnyOther = view.AnyVideo && some([](const EncodeOptions &o) { return o.Other; });

    view.Video = Check(selection, e, [](const MediaJob &j) { return j.Options.Video; });
    view.Audio = Check(selection, e, [](const MediaJob &j) { return j.Options.Audio; });
    view.Other = Check(selection, e, [](const MediaJob &j) { return j.Options.Other; });
    view.Overwrite = Check(selection, e, [](const MediaJob &j) { return j.Options.Overwrite; });
    view.ReplaceSource
        = Check(selection, e, [](const MediaJob &j) { return j.Options.ReplaceSource; });
    const bool framesPossible = !selection.isEmpty()
        && std::all_of(selection.cbegin(), selection.cend(), [](const JobPtr &j) {
               return j->Options.ReplaceSource && j->Options.Video && j->Info && j->Info->HasVideo;
           });
    view.CheckFrames = Check(selection, e && framesPossible,
                             [](const MediaJob &j) { return j.Options.CheckFrames; });
    view.HdrToSdr
        = Check(selection, view.AnyOther, [](const MediaJob &j) { return j.Options.HdrToSdr; });
    view.LoadLut1
        = Check(selection, view.AnyOther, [](const MediaJob &j) { return j.Options.LoadLut1; });
    view.LoadLut2
        = Check(selection, view.AnyOther, [](const MediaJob &j) { return j.Options.LoadLut2; });
    view.ReplacementArmed = some([](const EncodeOptions &o) { return o.ReplaceSource; });

    // Preset chooser.
    const QList<QString> presetIds = Distinct<QString>(
        selection, [](const MediaJob &j) { return j.Options.UserPresetId.toCaseFolded(); });
    int userIndex = -1;
    if (presetIds.size() == 1 && !presetIds.first().isEmpty()) {
        for (int i = 0; i < userPresetIds.size() && userIndex < 0; ++i)
            if (userPresetIds.at(i).toCaseFolded() == presetIds.first())
                userIndex = i;
    }
    if (userIndex >= 0) {
        view.PresetIndex = 5 + userIndex;
    } else {
        const QList<int> recognized = Distinct<int>(selection, [](const MediaJob &j) {
            const auto preset = j.Options.RecognizedPreset();
            return preset ? int(*preset) : 4;
        });
        view.PresetIndex = recognized.size() == 1 ? recognized.first() : -1;
    }

    for (const JobPtr &job : selection) {
        const EncodeOptions &o = job->Options;
        view.Codecs.insert(o.EncodingChoice());
        view.Sizes.insert(o.HeightMode ? o.Size : -o.Size);
        view.AudioModes.insert(o.AudioMode);
        view.Transforms.insert(o.Transform);
        view.RateTabs.insert(o.Quality >= 0 ? 1 : 0);
        if (!o.CustomQuality() && IsWholeInRange(o.Quality, -1000, 51))
            view.Qualities.insert(int(o.Quality.toDouble()));
        if (!o.CustomFrameRate
            && (o.FrameRate == 0 || o.FrameRate == 60 || o.FrameRate == 30 || o.FrameRate == 25))
            view.FrameRates.insert(int(o.FrameRate.toDouble()));
    }

    // Quality blocks.
    view.RememberedCrf = rememberedCrf;
    if (view.RateTabs.size() == 1)
        view.RememberedCrf = view.RateTabs.contains(1);
    QList<const EncodeOptions *> bitrateOptions, crfOptions, customRateOptions, customAudio;
    for (const JobPtr &job : selection) {
        const EncodeOptions &o = job->Options;
        (o.Quality < 0 ? bitrateOptions : crfOptions).append(&o);
        const bool presetRate
            = o.FrameRate == 0 || o.FrameRate == 60 || o.FrameRate == 30 || o.FrameRate == 25;
        if (o.CustomFrameRate || !presetRate)
            customRateOptions.append(&o);
        if (o.AudioMode == AudioMode::Custom)
            customAudio.append(&o);
    }
    const auto absQuality = [](const EncodeOptions &o) {
        return o.Quality < 0 ? -o.Quality : o.Quality;
    };
    const auto customQuality = [](const EncodeOptions &o) {
        return o.CustomQuality();
    };
    view.Bitrate = CustomBlock(
        bitrateOptions,
        [](const EncodeOptions &o) {
            return o.Quality == -20 || o.Quality == -10 || o.Quality == -5;
        },
        absQuality, QStringLiteral("10"), QStringLiteral("Mbps"), customQuality);
    view.Crf = CustomBlock(
        crfOptions,
        [](const EncodeOptions &o) {
            return o.Quality == 25 || o.Quality == 27 || o.Quality == 30;
        },
        absQuality, QStringLiteral("25"), QStringLiteral("0–51"), customQuality);
    view.FrameRate = CustomBlock(
        customRateOptions, [](const EncodeOptions &) { return false; },
        [](const EncodeOptions &o) { return o.FrameRate; }, QStringLiteral("24"),
        QStringLiteral("fps"), [](const EncodeOptions &o) { return o.CustomFrameRate; });
    view.FrameRate.Toggle = !customRateOptions.isEmpty();

    // Custom audio.
    view.CustomAudioShown = !customAudio.isEmpty();
    QList<int> codecs;
    QList<Decimal> rates;
    for (const EncodeOptions *o : std::as_const(customAudio)) {
        if (!codecs.contains(int(o->CustomAudioCodec)))
            codecs.append(int(o->CustomAudioCodec));
        if (!rates.contains(o->CustomAudioBitrate))
            rates.append(o->CustomAudioBitrate);
    }
    view.CustomAudioCodec = codecs.size() == 1 ? codecs.first() : -1;
    view.CustomAudioBitrate.Text = rates.size() == 1 ? rates.first().toCompactString()
        : rates.isEmpty()                            ? QStringLiteral("256")
                                                     : QString();
    view.CustomAudioBitrate.Placeholder
        = rates.size() < 2 ? QStringLiteral("kbps") : QStringLiteral("多个");

    view.Lut1Strength = Strength(selection, &EncodeOptions::Lut1Strength);
    view.Lut2Strength = Strength(selection, &EncodeOptions::Lut2Strength);
    return view;
}

} // namespace tuk
