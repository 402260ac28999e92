// Parsing and checking of the command line; values are refused with the panel's range texts.
// One table of options drives both the parser and the option lines of the help text.
#include "cli/CliOptions.h"
#include "cli/ThenOption.h"

#include "app/CustomField.h"
#include "app/PresetSaveRules.h"
#include "core/Decimal.h"
#include "core/TrialRange.h"

#include <QCoreApplication>
#include <QHash>

namespace tuk::cli {

namespace {

// The first bare argument must be one of these names. Bare arguments after it are taken as files,
// so in "run probe" the second word is a file, not a command.
const QStringList commands {QStringLiteral("probe"),        QStringLiteral("args"),
                            QStringLiteral("run"),          QStringLiteral("stats"),
                            QStringLiteral("presets"),      QStringLiteral("recover"),
                            QStringLiteral("check-update"), QStringLiteral("search")};

// The encode's own refusal of a frame check it cannot do, translated as the encode translates it.
const char *const frameCheckRefusal = QT_TRANSLATE_NOOP(
    "EncoderValidation", "画面检查需要开启替换原文件，并且输入和输出均包含视频。");

// Joins the option, the refused value and the rule into one message. The rule carries its own
// closing punctuation, as RuleOf supplies it.
QString Invalid(const QString &option, const QString &value, const QString &rule)
{
    return QCoreApplication::translate("CliOptions", "%1 的值无效：%2。%3")
        .arg(option, value, rule);
}

// The panel's rule for one custom value, as the end of an error message.
QString RuleOf(CustomFieldKind kind,
               const QString &tail = QCoreApplication::translate("CliOptions", "。"))
{
    // Appends the tail to the panel's rule text. --fps passes its own tail so the message can add
    // the hint about 0.
    return CustomValueRule(kind) + tail;
}

std::optional<int> ParseInt(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt alone would accept a sign, so every character must also be a digit: "12" passes, while
    // "+12" and "-3" fail. Empty text and values too large for int fail through ok.
    for (QChar c : text)
        if (!c.isDigit())
            ok = false;
    // The range is inclusive at both ends: ParseInt("64", 1, 64) gives 64, and ParseInt("0", 1,
    // 64) gives nullopt.
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// Splits a strength off the end at the last colon, but only when that colon is not the first
// character and everything after it is digits. "grade.cube:150" gives path "grade.cube" and
// strength 150. "C:\luts\a.cube" stays whole, because its tail is not all digits. "a.cube:" also
// stays whole.
LutChoice ParseLut(const QString &option, const QString &value)
{
    LutChoice lut;
    lut.Path = value;
    const qsizetype colon = value.lastIndexOf(u':');
    if (colon > 0) {
        const QString tail = value.mid(colon + 1);
        if (!tail.isEmpty()
            && std::all_of(tail.cbegin(), tail.cend(), [](QChar c) { return c.isDigit(); })) {
            // A digit tail that ParseLutStrength refuses is an error, not part of the path.
            const std::optional<int> strength = ParseLutStrength(tail);
            if (!strength)
                throw UsageError(
                    Invalid(option, tail,
                            QCoreApplication::translate("CliOptions", "LUT强度范围为0～200%。")));
            lut.Strength = strength;
            lut.Path = value.left(colon);
        }
    }
    // Checked after the split, so both an empty value and "   :50" are refused.
    if (lut.Path.trimmed().isEmpty())
        throw UsageError(Invalid(
            option, value, QCoreApplication::translate("CliOptions", "请给出 LUT 文件路径。")));
    return lut;
}

// What the options given so far decided, beyond the result itself.
struct Parsing
{
    // Holds the argument list and the loop's index by reference. When Value() advances Index,
    // ParseCommandLine skips the argument that was taken as a value.
    Parsing(const QStringList &arguments, int &index)
        : Arguments(arguments)
        , Index(index)
    { }

    // The result being filled. ParseCommandLine moves it out at the end.
    CliOptions Options;
    // SawQuality, SawTarget and SawSize record which mutually exclusive options have appeared,
    // whatever their order.
    bool SawQuality = false;
    bool SawTarget = false;
    bool SawSize = false;

    // The option being applied, as given, and where its value comes from.
    QString Name;
    // Set when the argument was written as name=value. ParseCommandLine resets it for each option.
    std::optional<QString> InlineValue;
    const QStringList &Arguments;
    int &Index;

    // The option's value: after "=" or the next argument.
    QString Value()
    {
        // An inline value is used even when it is empty, so "--template=" reaches the template
        // check with an empty value.
        if (InlineValue)
            return *InlineValue;
        // Otherwise the next argument is consumed whatever it looks like, so "--crf --json" takes
        // "--json" as the CRF text.
        if (Index + 1 >= Arguments.size())
            throw UsageError(
                QCoreApplication::translate("CliOptions", "选项 %1 需要一个值。").arg(Name));
        return Arguments.at(++Index);
    }

    // Queues the change under the option's name instead of applying it. ParseCommandLine looks
    // these names up to test --check-frames against --no-video.
    void Edit(const QString &option, std::function<void(EncodeOptions &)> change)
    {
        Options.Edits.append({option, std::move(change)});
    }
    void OnePreset() const
    {
        // Only one of --preset and --user-preset is allowed, and only once. A second preset of
        // either kind is refused.
        if (Options.BuiltInPreset || !Options.UserPreset.isEmpty())
            throw UsageError(QCoreApplication::translate("CliOptions", "只能指定一个预设。"));
    }
    void OneQuality()
    {
        // Checked before SawQuality, so --crf after --target-ssim reports the conflict with
        // --target-ssim rather than the crf/bitrate conflict.
        if (SawTarget)
            throw UsageError(QCoreApplication::translate(
                "CliOptions", "--target-ssim 不能与 --crf 或 --bitrate 同时使用。"));
        if (SawQuality)
            throw UsageError(
                QCoreApplication::translate("CliOptions", "--crf 与 --bitrate 只能指定一个。"));
        SawQuality = true;
    }
    // --scale and --height both set the output size, so a second one of either is refused.
    void OneSize()
    {
        if (SawSize)
            throw UsageError(
                QCoreApplication::translate("CliOptions", "--scale 与 --height 只能指定一个。"));
        SawSize = true;
    }
};

// Applies the option `p.Name`; an option with a value takes it with `p.Value()`, after the checks
// that do not need it.
using OptionAction = void (*)(Parsing &p);

// Where an option's line stands in the help text; usage-only options are named only in the
// usage lines of their command.
enum class HelpGroup { Parameters, Run, General, UsageOnly };

// Holds one row per option. Find reads the rows while parsing, and OptionLines reads them while
// writing help, so row order is the order of lines within each help group.
struct OptionRow
{
    QString Name;
    // The value's name in the help text; empty for an option without a value.
    QString Value;
    QString Help;
    HelpGroup Group;
    // Null for the options main() answers before parsing (--help, --version).
    OptionAction Apply;
};

// An option that sets a switch of the result.
template<bool CliOptions::*Switch>
void Sets(Parsing &p)
{
    // Assigns true, so a switch given twice acts the same as once.
    p.Options.*Switch = true;
}

// An option whose value is kept as given.
template<QString CliOptions::*Text>
void Keeps(Parsing &p)
{
    // Stores the value as given, with no check. A repeated option keeps its last value.
    p.Options.*Text = p.Value();
}

// An option that edits one parameter the same way whatever its value.
template<typename Change>
OptionAction Edits(Change)
{
    // The change must carry no state, so the lambda below can build it again from its type alone.
    // Being captureless, that lambda converts to the OptionAction pointer.
    static_assert(std::is_empty_v<Change>);
    return [](Parsing &p) {
        p.Edit(p.Name, Change {});
    };
}

// Built once, on the first call. The translated texts inside are fixed at that moment, so a
// translator installed afterwards does not change them.
const QList<OptionRow> &Table()
{
    using G = HelpGroup;
    static const QList<OptionRow> rows {
        {QStringLiteral("--preset"),
         QStringLiteral("archive-high|archive-standard|share-large|share-small"), QString(),
         G::Parameters,
         [](Parsing &p) {
             const QString &name = p.Name;
             const QString v = p.Value();
             static const QHash<QString, tuk::Preset> presets {
                 {QStringLiteral("archive-high"), Preset::ArchiveHigh},
                 {QStringLiteral("archive-standard"), Preset::ArchiveStandard},
                 {QStringLiteral("share-large"), Preset::ShareLarge},
                 {QStringLiteral("share-small"), Preset::ShareSmall}};
             if (!presets.contains(v))
                 throw UsageError(Invalid(
                     name, v,
                     QCoreApplication::translate(
                         "CliOptions",
                         "可选：archive-high、archive-standard、share-large、share-small。")));
             // The preset name is checked before OnePreset, so a bad second --preset reports the
             // bad name first.
             p.OnePreset();
             p.Options.BuiltInPreset = presets.value(v);
         }},
        {QStringLiteral("--user-preset"), QCoreApplication::translate("CliOptions", "名称"),
         QCoreApplication::translate("CliOptions", "应用用户预设"), G::Parameters,
         [](Parsing &p) {
             // Checks for an earlier preset before taking its value. The name itself is not
             // checked while parsing.
             p.OnePreset();
             const QString v = p.Value();
             p.Options.UserPreset = v;
         }},
        {QStringLiteral("--codec"), QStringLiteral("h265|h264|x264"), QString(), G::Parameters,
         [](Parsing &p) {
             const QString &name = p.Name;
             const QString v = p.Value();
             static const QHash<QString, int> codecs {{QStringLiteral("h265"), 0},
                                                      {QStringLiteral("h264"), 1},
                                                      {QStringLiteral("x264"), 2}};
             if (!codecs.contains(v))
                 throw UsageError(Invalid(
                     name, v,
                     QCoreApplication::translate("CliOptions", "可选：h265、h264、x264。")));
             // The number passed to SetEncoding is this table's index for the name, and the edit
             // is queued under the option's name.
             const int choice = codecs.value(v);
             p.Edit(name, [choice](EncodeOptions &o) { o.SetEncoding(choice); });
         }},
        {QStringLiteral("--crf"), QStringLiteral("N"),
         QCoreApplication::translate("CliOptions", "CRF 0～51，最多三位小数"), G::Parameters,
         [](Parsing &p) {
             const QString &name = p.Name;
             p.OneQuality();
             const QString v = p.Value();
             const auto crf = ParseCustomValue(CustomFieldKind::Crf, v);
             if (!crf)
                 throw UsageError(Invalid(name, v, RuleOf(CustomFieldKind::Crf)));
             const Decimal q = *crf;
             p.Edit(name, [q](EncodeOptions &o) {
                 // Inside the edit, 25, 27 and 30 make SetQuality's second argument false, and any
                 // other CRF makes it true. Quality mode is always switched on.
                 const bool preset = q == 25 || q == 27 || q == 30;
                 o.SetQualityMode(true);
                 o.SetQuality(q, !preset);
             });
         }},
        {QStringLiteral("--bitrate"), QStringLiteral("MBPS"),
         QCoreApplication::translate("CliOptions", "目标码率 0.1～1000 Mbps"), G::Parameters,
         [](Parsing &p) {
             const QString &name = p.Name;
             p.OneQuality();
             const QString v = p.Value();
             const auto rate = ParseCustomValue(CustomFieldKind::Bitrate, v);
             if (!rate)
                 throw UsageError(Invalid(name, v, RuleOf(CustomFieldKind::Bitrate)));
             // The bitrate is negated before it is stored. 10 Mbps becomes -10, the values
             // compared are -20, -10 and -5, and quality mode is switched off.
             const Decimal q = -*rate;
             p.Edit(name, [q](EncodeOptions &o) {
                 const bool preset = q == -20 || q == -10 || q == -5;
                 o.SetQualityMode(false);
                 o.SetQuality(q, !preset);
             });
         }},
        {QStringLiteral("--target-ssim"), QStringLiteral("0.900-0.999"),
         QCoreApplication::translate("CliOptions", "目标画质：每个文件找出达到此 SSIM 的最大 CRF"),
         G::Parameters,
         [](Parsing &p) {
             const QString &name = p.Name;
             // Refuses any earlier --crf, --bitrate or --target-ssim. OneQuality refuses the
             // reverse order, so the pair is refused either way round.
             if (p.SawQuality || p.SawTarget)
                 throw UsageError(QCoreApplication::translate(
                     "CliOptions", "--target-ssim 不能与 --crf 或 --bitrate 同时使用。"));
             p.SawTarget = true;
             const QString v = p.Value();
             const auto ssim = ParseCustomValue(CustomFieldKind::TargetSsim, v);
             if (!ssim)
                 throw UsageError(Invalid(name, v, RuleOf(CustomFieldKind::TargetSsim)));
             const Decimal target = *ssim;
             p.Edit(name, [target](EncodeOptions &o) { o.SetTargetSsim(target); });
         }},
        {QStringLiteral("--min-saving"), QStringLiteral("PERCENT"),
         QCoreApplication::translate("CliOptions",
                                     "目标画质下预计节省不足此百分比的文件不压缩（1～99）"),
         G::Parameters,
         [](Parsing &p) {
             const QString &name = p.Name;
             const QString v = p.Value();
             // Whole percentages only, from 1 to 99 inclusive. "50.5" fails the digit check in
             // ParseInt.
             const std::optional<int> percent = ParseInt(v, 1, 99);
             if (!percent)
                 throw UsageError(
                     Invalid(name, v, QCoreApplication::translate("CliOptions", "范围1～99。")));
             const int minimum = *percent;
             p.Edit(name, [minimum](EncodeOptions &o) { o.MinSaving = minimum; });
         }},
        {QStringLiteral("--scale"), QStringLiteral("1|1/2|1/3|1/4|3/4"),
         QCoreApplication::translate("CliOptions", "按比例缩小"), G::Parameters,
         [](Parsing &p) {
             const QString &name = p.Name;
             p.OneSize();
             const QString v = p.Value();
             static const QHash<QString, int> scales {{QStringLiteral("1"), 1},
                                                      {QStringLiteral("1/2"), 2},
                                                      {QStringLiteral("1/3"), 3},
                                                      {QStringLiteral("1/4"), 4},
                                                      {QStringLiteral("3/4"), 75}};
             // "3/4" maps to 75, while the other choices map to their divisor. Size holds this
             // number with HeightMode off.
             if (!scales.contains(v))
                 throw UsageError(Invalid(
                     name, v,
                     QCoreApplication::translate("CliOptions", "可选：1、1/2、1/3、1/4、3/4。")));
             const int size = scales.value(v);
             p.Edit(name, [size](EncodeOptions &o) {
                 o.HeightMode = false;
                 o.Size = size;
             });
         }},
        {QStringLiteral("--height"), QStringLiteral("N"),
         QCoreApplication::translate("CliOptions", "输出高度（像素）"), G::Parameters,
         [](Parsing &p) {
             const QString &name = p.Name;
             p.OneSize();
             const QString v = p.Value();
             const auto height = ParseInt(v, 2, 8640);
             // 1080 passes. 1081 fails for being odd, and 8642 fails the range.
             if (!height || *height % 2 != 0)
                 throw UsageError(
                     Invalid(name, v,
                             QCoreApplication::translate("CliOptions",
                                                         "输出高度须为2～8640之间的偶数像素。")));
             const int size = *height;
             p.Edit(name, [size](EncodeOptions &o) {
                 o.HeightMode = true;
                 o.Size = size;
             });
         }},
        {QStringLiteral("--allow-upscale"), QString(),
         QCoreApplication::translate("CliOptions", "允许放大"), G::Parameters,
         Edits([](EncodeOptions &o) { o.NoUpscale = false; })},
        {QStringLiteral("--fps"), QStringLiteral("N"),
         QCoreApplication::translate("CliOptions", "帧率 1～240；0 表示原帧率"), G::Parameters,
         [](Parsing &p) {
             const QString &name = p.Name;
             const QString v = p.Value();
             // Only the exact text "0" is taken before the custom-value rule, so "00" or "0.0" go
             // through ParseCustomValue instead.
             if (v == QStringLiteral("0")) {
                 p.Edit(name, [](EncodeOptions &o) { o.SetFrameRate(0, false); });
                 return;
             }
             const auto fps = ParseCustomValue(CustomFieldKind::FrameRate, v);
             if (!fps)
                 throw UsageError(
                     Invalid(name, v,
                             RuleOf(CustomFieldKind::FrameRate,
                                    QCoreApplication::translate("CliOptions", "；原帧率使用0。"))));
             const Decimal rate = *fps;
             p.Edit(name, [rate](EncodeOptions &o) {
                 // 60, 30 and 25 give SetFrameRate false as its second argument, and any other
                 // rate gives true.
                 const bool preset = rate == 60 || rate == 30 || rate == 25;
                 o.SetFrameRate(rate, !preset);
             });
         }},
        {QStringLiteral("--no-video"), QString(),
         QCoreApplication::translate("CliOptions", "不导出视频"), G::Parameters,
         Edits([](EncodeOptions &o) { o.Video = false; })},
        {QStringLiteral("--no-audio"), QString(),
         QCoreApplication::translate("CliOptions", "不导出音频"), G::Parameters,
         Edits([](EncodeOptions &o) { o.Audio = false; })},
        {QStringLiteral("--audio"),
         QStringLiteral("copy|aac320|aac192|mp3-256|mp3-128|aac:KBPS|mp3:KBPS"),
         QCoreApplication::translate("CliOptions", "音频方式（同时开启导出音频）"), G::Parameters,
         [](Parsing &p) {
             const QString &name = p.Name;
             const QString v = p.Value();
             static const QHash<QString, tuk::AudioMode> modes {
                 {QStringLiteral("copy"), AudioMode::Copy},
                 {QStringLiteral("aac320"), AudioMode::Aac320},
                 {QStringLiteral("aac192"), AudioMode::Aac192},
                 {QStringLiteral("mp3-256"), AudioMode::Mp3256},
                 {QStringLiteral("mp3-128"), AudioMode::Mp3128}};
             if (modes.contains(v)) {
                 // A named mode sets Options.Audio directly and adds no edit.
                 p.Options.Audio = modes.value(v);
                 return;
             }
             if (!v.startsWith(QStringLiteral("aac:")) && !v.startsWith(QStringLiteral("mp3:")))
                 throw UsageError(Invalid(
                     name, v,
                     QCoreApplication::translate(
                         "CliOptions",
                         "可选：copy、aac320、aac192、mp3-256、mp3-128、aac:KBPS、mp3:KBPS。")));
             // "aac:" and "mp3:" are both four characters long, so mid(4) is the bitrate text.
             // "mp3:192" gives 192 with the MP3 codec.
             const auto rate = ParseCustomValue(CustomFieldKind::AudioBitrate, v.mid(4));
             if (!rate)
                 throw UsageError(Invalid(name, v, RuleOf(CustomFieldKind::AudioBitrate)));
             const AudioCodec codec
                 = v.startsWith(QStringLiteral("mp3")) ? AudioCodec::Mp3 : AudioCodec::Aac;
             const Decimal kbps = *rate;
             // The custom mode goes into Options.Audio, while the codec and bitrate go into a
             // queued edit.
             p.Options.Audio = AudioMode::Custom;
             p.Edit(name, [codec, kbps](EncodeOptions &o) {
                 o.CustomAudioCodec = codec;
                 o.CustomAudioBitrate = kbps;
             });
         }},
        {QStringLiteral("--transform"), QStringLiteral("cw|ccw|180|mirror"), QString(),
         G::Parameters,
         [](Parsing &p) {
             const QString &name = p.Name;
             const QString v = p.Value();
             static const QHash<QString, VideoTransform> transforms {
                 {QStringLiteral("cw"), VideoTransform::Clockwise90},
                 {QStringLiteral("ccw"), VideoTransform::CounterClockwise90},
                 {QStringLiteral("180"), VideoTransform::Rotate180},
                 {QStringLiteral("mirror"), VideoTransform::MirrorHorizontal}};
             if (!transforms.contains(v))
                 throw UsageError(Invalid(
                     name, v,
                     QCoreApplication::translate("CliOptions", "可选：cw、ccw、180、mirror。")));
             // A repeated --transform keeps the last choice.
             p.Options.Transform = transforms.value(v);
         }},
        {QStringLiteral("--lut1"), QCoreApplication::translate("CliOptions", "路径[:强度]"),
         QCoreApplication::translate("CliOptions",
                                     "本次使用 LUT1（强度 0～200，不修改保存的设置）"),
         G::Parameters,
         [](Parsing &p) {
             const QString &name = p.Name;
             const QString v = p.Value();
             // A repeated --lut1 replaces the earlier choice. --lut2 is parsed the same way into
             // its own field.
             p.Options.Lut1 = ParseLut(name, v);
         }},
        {QStringLiteral("--lut2"), QCoreApplication::translate("CliOptions", "路径[:强度]"),
         QCoreApplication::translate("CliOptions", "本次使用 LUT2"), G::Parameters,
         [](Parsing &p) {
             const QString &name = p.Name;
             const QString v = p.Value();
             p.Options.Lut2 = ParseLut(name, v);
         }},
        {QStringLiteral("--no-other"), QString(),
         QCoreApplication::translate("CliOptions", "不应用旋转、LUT 和 HDR 转 SDR"), G::Parameters,
         Edits([](EncodeOptions &o) { o.Other = false; })},
        {QStringLiteral("--hdr-to-sdr"), QString(),
         QCoreApplication::translate("CliOptions", "HDR 转 SDR"), G::Parameters,
         Edits([](EncodeOptions &o) { o.HdrToSdr = true; })},
        {QStringLiteral("--keep-subtitles"), QString(),
         QCoreApplication::translate("CliOptions",
                                     "保留输出容器能容纳的字幕（MKV 原样，MP4 转为 mov_text）"),
         G::Parameters, Edits([](EncodeOptions &o) { o.KeepSubtitles = true; })},
        {QStringLiteral("--template"), QCoreApplication::translate("CliOptions", "模板"),
         QCoreApplication::translate("CliOptions",
                                     "输出路径模板，例如 \"{Source}/{name}*{ec}.{f}\""),
         G::Parameters,
         [](Parsing &p) {
             const QString &name = p.Name;
             const QString v = p.Value();
             // Only emptiness is checked. Whitespace alone counts as empty, and a kept template is
             // stored untrimmed.
             if (v.trimmed().isEmpty())
                 throw UsageError(
                     QCoreApplication::translate("CliOptions", "输出路径模板不能为空。"));
             p.Edit(name, [v](EncodeOptions &o) { o.OutputTemplate = v; });
         }},
        {QStringLiteral("--overwrite"), QString(),
         QCoreApplication::translate("CliOptions", "覆盖同名文件"), G::Parameters,
         Edits([](EncodeOptions &o) { o.Overwrite = true; })},
        {QStringLiteral("--replace-source"), QString(),
         QCoreApplication::translate("CliOptions",
                                     "替换原文件（终端上会要求确认；--yes 直接确认）"),
         G::Parameters, Sets<&CliOptions::ReplaceSource>},
        {QStringLiteral("--check-frames"), QString(),
         QCoreApplication::translate("CliOptions", "画面检查（需替换原文件）"), G::Parameters,
         Edits([](EncodeOptions &o) { o.CheckFrames = true; })},
        {QStringLiteral("--trial"), QCoreApplication::translate("CliOptions", "开始-结束"),
         QCoreApplication::translate("CliOptions", "只试压一段，例如 0:05-0:15（仅限一个文件）"),
         G::Parameters,
         [](Parsing &p) {
             const QString &name = p.Name;
             const QString v = p.Value();
             // The first dash splits the two times: "0:05-0:15" gives 0:05 and 0:15. No dash, or a
             // dash at the start, leaves both times empty and refuses the value.
             const qsizetype dash = v.indexOf(u'-');
             const auto start = dash > 0 ? TrialRange::TryParse(v.left(dash)) : std::nullopt;
             const auto end = dash > 0 ? TrialRange::TryParse(v.mid(dash + 1)) : std::nullopt;
             // Only 0 ≤ start < end is checked here. The upper bound named in the message, the
             // media's length, is not part of this check.
             if (!start || !end || !(*start >= 0 && *start < *end))
                 throw UsageError(
                     Invalid(name, v,
                             QCoreApplication::translate("CliOptions",
                                                         "请输入有效时间：0 ≤ 开始 < 结束 ≤ "
                                                         "媒体时长（格式 时:分:秒-时:分:秒）。")));
             p.Options.Trial = std::pair {*start, *end};
         }},

        {QStringLiteral("--recursive"), QString(),
         QCoreApplication::translate("CliOptions", "文件夹连同子文件夹一起处理"), G::Run,
         Sets<&CliOptions::Recursive>},
        {QStringLiteral("--skip-existing"), QString(),
         QCoreApplication::translate("CliOptions", "跳过输出目标已存在的文件（中断后继续）"),
         G::Run, Sets<&CliOptions::SkipExisting>},
        {QStringLiteral("--then"), QStringLiteral("quit|suspend|poweroff"),
         QCoreApplication::translate(
             "CliOptions", "队列结束后退出、挂起或关机（有失败、待检查或已停止时不挂起、不关机）"),
         G::Run,
         [](Parsing &p) {
             // A repeated --then keeps the last value that ParseThen accepts.
             p.Options.Then = ParseThen(p.Value());
         }},
        {QStringLiteral("--keep-dates"), QString(),
         QCoreApplication::translate("CliOptions", "输出文件保留原文件日期（本次，不修改设置）"),
         G::Run,
         [](Parsing &p) {
             // --keep-dates and --no-keep-dates each assign, so the later of the two on the
             // command line wins.
             p.Options.KeepDates = true;
         }},
        {QStringLiteral("--no-keep-dates"), QString(),
         QCoreApplication::translate("CliOptions", "输出文件使用当前日期（本次，不修改设置）"),
         G::Run,
         [](Parsing &p) {
             p.Options.KeepDates = false;
         }},
        {QStringLiteral("--trash-originals"), QString(),
         QCoreApplication::translate("CliOptions", "替换后将原文件移到回收站（本次，不修改设置）"),
         G::Run, Sets<&CliOptions::TrashOriginals>},
        {QStringLiteral("--jobs"), QStringLiteral("N"),
         QCoreApplication::translate("CliOptions", "同时编码的任务数（本次，不修改设置）"), G::Run,
         [](Parsing &p) {
             const QString v = p.Value();
             // Whole numbers from 1 to 64 inclusive.
             const std::optional<int> jobs = ParseInt(v, 1, 64);
             if (!jobs)
                 throw UsageError(Invalid(
                     p.Name, v,
                     QCoreApplication::translate("CliOptions", "请输入 1～64 之间的整数。")));
             p.Options.Jobs = jobs;
         }},
        {QStringLiteral("--pause-on-battery"), QString(),
         QCoreApplication::translate(
             "CliOptions", "使用电池供电时在任务之间暂停，接通电源后继续（本次，不修改设置）"),
         G::Run, Sets<&CliOptions::PauseOnBattery>},

        {QStringLiteral("--settings-dir"), QCoreApplication::translate("CliOptions", "目录"),
         QCoreApplication::translate("CliOptions", "设置目录（默认与窗口版相同）"), G::General,
         Keeps<&CliOptions::SettingsDir>},
        {QStringLiteral("--ffmpeg"), QCoreApplication::translate("CliOptions", "路径"),
         QCoreApplication::translate("CliOptions", "本次使用的 ffmpeg（不修改设置）"), G::General,
         Keeps<&CliOptions::Ffmpeg>},
        {QStringLiteral("--ffprobe"), QCoreApplication::translate("CliOptions", "路径"),
         QCoreApplication::translate("CliOptions", "本次使用的 ffprobe（不修改设置）"), G::General,
         Keeps<&CliOptions::Ffprobe>},
        {QStringLiteral("--json"), QString(),
         QCoreApplication::translate("CliOptions", "以 JSON 输出"), G::General,
         Sets<&CliOptions::Json>},
        {QStringLiteral("--yes"), QString(),
         QCoreApplication::translate("CliOptions", "确认替换原文件"), G::General,
         Sets<&CliOptions::Yes>},
        {QStringLiteral("--help"), QString(),
         QCoreApplication::translate("CliOptions", "显示本帮助"), G::General, nullptr},
        {QStringLiteral("--version"), QString(),
         QCoreApplication::translate("CliOptions", "显示版本"), G::General, nullptr},

        {QStringLiteral("--encoder"), QCoreApplication::translate("CliOptions", "名称"), QString(),
         G::UsageOnly, Keeps<&CliOptions::Encoder>},
        {QStringLiteral("--save-preset"), QCoreApplication::translate("CliOptions", "名称"),
         QString(), G::UsageOnly,
         [](Parsing &p) {
             const QString v = p.Value();
             p.Options.SavePreset = v;
             // The name is stored before the refusal check. A non-empty refusal text aborts the
             // parse, so that stored name is discarded with the rest of the result.
             if (const QString refusal = PresetNameRefusal(v); !refusal.isEmpty())
                 throw UsageError(refusal);
         }},
        {QStringLiteral("--restore"), QString(), QString(), G::UsageOnly,
         Sets<&CliOptions::Restore>},
        {QStringLiteral("--guid"), QCoreApplication::translate("CliOptions", "安装标识"), QString(),
         G::UsageOnly, Keeps<&CliOptions::Guid>},
    };
    return rows;
}

// Linear search by exact name, so a different case finds nothing. The returned pointer points into
// the static table and stays valid for the program's life.
const OptionRow *Find(const QString &name)
{
    for (const OptionRow &row : Table())
        if (row.Name == name)
            return &row;
    return nullptr;
}

// Terminal columns: the Chinese characters of the value names take two.
int Columns(const QString &text)
{
    // Counts code points from U+2E80 upward as two columns and all others as one: "名称" takes 4
    // columns, and "N" takes 1.
    int columns = 0;
    for (const QChar c : text)
        columns += c.unicode() >= 0x2E80 ? 2 : 1;
    return columns;
}

// The help lines of one group: the option and its value, then its help from column 29, on a
// line of its own when the option leaves no room for two spaces before it.
QString OptionLines(HelpGroup group)
{
    // Column 29 leaves 27 columns for the option text, plus the two-space gap before the help.
    constexpr int helpColumn = 29;
    QString lines;
    for (const OptionRow &row : Table()) {
        if (row.Group != group)
            continue;
        QString line = QStringLiteral("  ") + row.Name;
        if (!row.Value.isEmpty())
            line += u' ' + row.Value;
        // Rows with empty help, such as --preset, --codec and --transform, print only the option
        // and its value list.
        if (!row.Help.isEmpty()) {
            const int used = Columns(line);
            // "  --crf N" uses 9 columns and gets 20 spaces, and "  --user-preset 名称" uses 20 and
            // gets 9. A line of 28 columns or more moves its help to the next line, indented 29
            // spaces.
            if (used + 2 <= helpColumn)
                line += QString(helpColumn - used, u' ');
            else
                line += u'\n' + QString(helpColumn, u' ');
            line += row.Help;
        }
        lines += line + u'\n';
    }
    return lines;
}

} // namespace

bool CliOptions::ChangesOptions() const
{
    // True when any preset, queued edit, audio mode, transform, replacement or LUT was given.
    // --trial, --jobs, --then and the run and general switches do not count. check-update refuses
    // when this is true.
    return BuiltInPreset || !UserPreset.isEmpty() || !Edits.isEmpty() || Audio || Transform
        || ReplaceSource || Lut1 || Lut2;
}

// Walks the arguments once. Options may stand anywhere, the first bare word must be a command, and
// later bare words are files. The rules that span several options run after the loop, so their
// order on the line does not matter.
CliOptions ParseCommandLine(const QStringList &arguments)
{
    int i = 0;
    // The loop index is shared with Parsing, so an option that takes a value advances it.
    Parsing parsing(arguments, i);
    CliOptions &options = parsing.Options;
    for (; i < arguments.size(); ++i) {
        const QString arg = arguments.at(i);
        // Everything after "--" is a file, even text that starts with "--" or names a command.
        if (arg == QStringLiteral("--")) {
            options.Files.append(arguments.mid(i + 1));
            break;
        }
        if (!arg.startsWith(QStringLiteral("--"))) {
            if (!options.Command.isEmpty()) {
                options.Files.append(arg);
            } else if (commands.contains(arg)) {
                options.Command = arg;
            } else {
                throw UsageError(
                    QCoreApplication::translate(
                        "CliOptions", "未知的命令：%1。运行 tukpress-cli --help 查看用法。")
                        .arg(arg));
            }
            continue;
        }
        parsing.Name = arg;
        // Reset so that an inline value from the previous option never reaches this one.
        parsing.InlineValue.reset();
        // Only an '=' after the first character splits the argument: "--crf=20" gives name "--crf"
        // and value "20". A value after the first '=' may itself contain '='.
        if (const qsizetype eq = arg.indexOf(u'='); eq > 0) {
            parsing.Name = arg.left(eq);
            parsing.InlineValue = arg.mid(eq + 1);
        }
        const OptionRow *row = Find(parsing.Name);
        // --help and --version have no action, so they are refused here like unknown options.
        if (!row || !row->Apply)
            throw UsageError(
                QCoreApplication::translate("CliOptions",
                                            "未知的选项：%1。运行 tukpress-cli --help 查看用法。")
                    .arg(parsing.Name));
        row->Apply(parsing);
    }
    if (options.Command.isEmpty())
        throw UsageError(QCoreApplication::translate(
            "CliOptions", "请给出命令。运行 tukpress-cli --help 查看用法。"));
    // Checked after the loop because the command may come after --guid.
    if (!options.Guid.isEmpty() && options.Command != QStringLiteral("check-update"))
        throw UsageError(
            QCoreApplication::translate("CliOptions", "--guid 只能用于 check-update。"));
    // Looks for an option by name among the queued edits. Only options that queue an edit can be
    // found this way.
    const auto given = [&options](const char16_t *option) {
        const QString name = QString::fromUtf16(option);
        return std::any_of(options.Edits.cbegin(), options.Edits.cend(),
                           [&name](const OptionEdit &e) { return e.Option == name; });
    };
    // A frame check compares the output with the source it replaces, picture by picture: without
    // a replacement (or a user preset that may arm one) or without video it would be dropped.
    if (given(u"--check-frames")
        && ((!options.ReplaceSource && options.UserPreset.isEmpty()) || given(u"--no-video")))
        throw UsageError(QCoreApplication::translate("EncoderValidation", frameCheckRefusal));
    // options refers to parsing.Options, so after this move it names a moved-from object that
    // nothing reads.
    return std::move(parsing.Options);
}

// Gives the same text and translation context as the parser's refusal, for callers that refuse a
// frame check elsewhere.
QString FrameCheckRefusal()
{
    return QCoreApplication::translate("EncoderValidation", frameCheckRefusal);
}

// The fixed blocks are translated one by one, and the option lines between them come from the
// table. Only the Parameters, Run and General groups are listed, so UsageOnly options appear only
// in the usage lines at the top.
QString HelpText()
{
    return QCoreApplication::translate("CliOptions", R"(用法：
  tukpress-cli probe [--json] 文件…
  tukpress-cli args [选项] [--json] [--encoder 名称] 文件
  tukpress-cli run [选项] [--recursive] [--skip-existing] [--json] 文件或文件夹…
  tukpress-cli search --target-ssim 0.98 [选项] [--json] 文件
  tukpress-cli stats
  tukpress-cli presets [--save-preset 名称 [选项]]
  tukpress-cli recover [--restore]
  tukpress-cli check-update [--guid 安装标识]
  tukpress-cli --help | --version

通用选项可以写在命令之前或之后，例如 tukpress-cli --settings-dir 目录 stats。

TukPress 命令行批量压缩工具：与窗口版使用同一套设置、预设、统计和编码流程。

命令：
  probe      读取媒体信息；--json 时每行一个 JSON 对象
  args       显示将要传给 ffmpeg 的参数（每行一个；--json 时为一个 JSON 数组）
  run        添加文件（文件夹即其中的媒体文件）、应用参数并依次压缩；Ctrl+C 停止整个队列，Ctrl+Z 暂停，fg 继续
             同一文件只处理一次。文件夹中本批其他文件的输出、已由 TukPress 替换压缩过的文件会被跳过并说明原因；
             直接给出的文件不受这两条限制
  search     按目标画质在样本上寻找 CRF，列出每次尝试和选定的 CRF，不压缩文件
  stats      显示使用数据统计
  presets    列出用户预设；配合 --save-preset 把参数保存为用户预设
  recover    列出未完成的替换原文件操作；--restore 把备份改回原文件名
  check-update  检查新版本和通知

参数选项（先应用预设，其余选项只修改各自指定的参数）：
)") + OptionLines(HelpGroup::Parameters)
        + QCoreApplication::translate("CliOptions", R"(
run 的选项：
)") + OptionLines(HelpGroup::Run)
        + QCoreApplication::translate("CliOptions", R"(
通用选项：
)") + OptionLines(HelpGroup::General)
        + QCoreApplication::translate("CliOptions", R"(
默认参数：H.264 视频（有可用的显卡编码器时用显卡，否则用 x264），目标码率 10 Mbps，音频直接复制，
输出为源文件旁的“名称_x264.mp4”（或 _h264）。码率高的素材会变小，码率低的可能反而变大；
想要更小的文件请用 --preset share-small（720p、CRF 27、AAC 128 kbps）。

退出码：0 全部成功；1 有任务失败、待检查或探测失败；2 用法错误、参数无效或缺少工具；
130 已停止（Ctrl+C 或 SIGTERM）；129 终端已关闭（SIGHUP）。
)");
}

} // namespace tuk::cli
