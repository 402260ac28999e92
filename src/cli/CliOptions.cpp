// Parsing and checking of the command line; values are refused with the panel's range texts.
#include "cli/CliOptions.h"
#include "cli/ThenOption.h"

#include "app/CustomField.h"
#include "app/PresetSaveRules.h"
#include "core/Decimal.h"
#include "core/TrialRange.h"

#include <QHash>

namespace tuk::cli {

namespace {

const QStringList commands {QStringLiteral("probe"),       QStringLiteral("args"),
                            QStringLiteral("run"),         QStringLiteral("stats"),
                            QStringLiteral("presets"),     QStringLiteral("recover"),
                            QStringLiteral("check-update")};

// The encode's own refusal of a frame check it cannot do.
const char16_t frameCheckRefusal[] = u"画面检查需要开启替换原文件，并且输入和输出均包含视频。";

QString Invalid(const QString &option, const QString &value, const QString &rule)
{
    return QStringLiteral("%1 的值无效：%2。%3").arg(option, value, rule);
}

// The panel's rule for one custom value, as the end of an error message.
QString RuleOf(CustomFieldKind kind, const QString &tail = QStringLiteral("。"))
{
    return CustomValueRule(kind) + tail;
}

std::optional<int> ParseInt(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    for (QChar c : text)
        if (!c.isDigit())
            ok = false;
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

LutChoice ParseLut(const QString &option, const QString &value)
{
    LutChoice lut;
    lut.Path = value;
    const qsizetype colon = value.lastIndexOf(u':');
    if (colon > 0) {
        const QString tail = value.mid(colon + 1);
        if (!tail.isEmpty()
            && std::all_of(tail.cbegin(), tail.cend(), [](QChar c) { return c.isDigit(); })) {
            const std::optional<int> strength = ParseLutStrength(tail);
            if (!strength)
                throw UsageError(Invalid(option, tail, QStringLiteral("LUT强度范围为0～200%。")));
            lut.Strength = strength;
            lut.Path = value.left(colon);
        }
    }
    if (lut.Path.trimmed().isEmpty())
        throw UsageError(Invalid(option, value, QStringLiteral("请给出 LUT 文件路径。")));
    return lut;
}

} // namespace

bool CliOptions::ChangesOptions() const
{
    return BuiltInPreset || !UserPreset.isEmpty() || !Edits.isEmpty() || Audio || Transform
        || ReplaceSource || Lut1 || Lut2;
}

CliOptions ParseCommandLine(const QStringList &arguments)
{
    CliOptions options;
    int i = 0;
    const auto takeCommand = [&options](const QString &arg) {
        if (!commands.contains(arg))
            throw UsageError(
                QStringLiteral("未知的命令：%1。运行 tukpress-cli --help 查看用法。").arg(arg));
        options.Command = arg;
    };
    bool sawQuality = false;
    bool sawSize = false;
    const auto edit
        = [&options](const QString &option, std::function<void(EncodeOptions &)> change) {
              options.Edits.append({option, std::move(change)});
          };
    for (; i < arguments.size(); ++i) {
        const QString arg = arguments.at(i);
        if (!arg.startsWith(QStringLiteral("--")) || arg == QStringLiteral("--")) {
            if (arg == QStringLiteral("--")) {
                options.Files.append(arguments.mid(i + 1));
                break;
            }
            if (options.Command.isEmpty())
                takeCommand(arg);
            else
                options.Files.append(arg);
            continue;
        }
        QString name = arg;
        std::optional<QString> inlineValue;
        if (const qsizetype eq = arg.indexOf(u'='); eq > 0) {
            name = arg.left(eq);
            inlineValue = arg.mid(eq + 1);
        }
        const auto value = [&]() -> QString {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= arguments.size())
                throw UsageError(QStringLiteral("选项 %1 需要一个值。").arg(name));
            return arguments.at(++i);
        };
        if (name == QStringLiteral("--json")) {
            options.Json = true;
        } else if (name == QStringLiteral("--yes")) {
            options.Yes = true;
        } else if (name == QStringLiteral("--restore")) {
            options.Restore = true;
        } else if (name == QStringLiteral("--recursive")) {
            options.Recursive = true;
        } else if (name == QStringLiteral("--skip-existing")) {
            options.SkipExisting = true;
        } else if (name == QStringLiteral("--guid")) {
            options.Guid = value();
        } else if (name == QStringLiteral("--settings-dir")) {
            options.SettingsDir = value();
        } else if (name == QStringLiteral("--ffmpeg")) {
            options.Ffmpeg = value();
        } else if (name == QStringLiteral("--ffprobe")) {
            options.Ffprobe = value();
        } else if (name == QStringLiteral("--then")) {
            options.Then = ParseThen(value());
        } else if (name == QStringLiteral("--encoder")) {
            options.Encoder = value();
        } else if (name == QStringLiteral("--save-preset")) {
            options.SavePreset = value();
            if (const QString refusal = PresetNameRefusal(options.SavePreset); !refusal.isEmpty())
                throw UsageError(refusal);
        } else if (name == QStringLiteral("--preset")) {
            static const QHash<QString, tuk::Preset> presets {
                {QStringLiteral("archive-high"), Preset::ArchiveHigh},
                {QStringLiteral("archive-standard"), Preset::ArchiveStandard},
                {QStringLiteral("share-large"), Preset::ShareLarge},
                {QStringLiteral("share-small"), Preset::ShareSmall}};
            const QString v = value();
            if (!presets.contains(v))
                throw UsageError(Invalid(
                    name, v,
                    QStringLiteral(
                        "可选：archive-high、archive-standard、share-large、share-small。")));
            if (options.BuiltInPreset || !options.UserPreset.isEmpty())
                throw UsageError(QStringLiteral("只能指定一个预设。"));
            options.BuiltInPreset = presets.value(v);
        } else if (name == QStringLiteral("--user-preset")) {
            if (options.BuiltInPreset || !options.UserPreset.isEmpty())
                throw UsageError(QStringLiteral("只能指定一个预设。"));
            options.UserPreset = value();
        } else if (name == QStringLiteral("--codec")) {
            static const QHash<QString, int> codecs {{QStringLiteral("h265"), 0},
                                                     {QStringLiteral("h264"), 1},
                                                     {QStringLiteral("x264"), 2}};
            const QString v = value();
            if (!codecs.contains(v))
                throw UsageError(Invalid(name, v, QStringLiteral("可选：h265、h264、x264。")));
            const int choice = codecs.value(v);
            edit(name, [choice](EncodeOptions &o) { o.SetEncoding(choice); });
        } else if (name == QStringLiteral("--crf") || name == QStringLiteral("--bitrate")) {
            if (sawQuality)
                throw UsageError(QStringLiteral("--crf 与 --bitrate 只能指定一个。"));
            sawQuality = true;
            const QString v = value();
            if (name == QStringLiteral("--crf")) {
                const auto crf = ParseCustomValue(CustomFieldKind::Crf, v);
                if (!crf)
                    throw UsageError(Invalid(name, v, RuleOf(CustomFieldKind::Crf)));
                const Decimal q = *crf;
                edit(name, [q](EncodeOptions &o) {
                    const bool preset = q == 25 || q == 27 || q == 30;
                    o.SetQuality(q, !preset);
                });
            } else {
                const auto rate = ParseCustomValue(CustomFieldKind::Bitrate, v);
                if (!rate)
                    throw UsageError(Invalid(name, v, RuleOf(CustomFieldKind::Bitrate)));
                const Decimal q = -*rate;
                edit(name, [q](EncodeOptions &o) {
                    const bool preset = q == -20 || q == -10 || q == -5;
                    o.SetQuality(q, !preset);
                });
            }
        } else if (name == QStringLiteral("--scale") || name == QStringLiteral("--height")) {
            if (sawSize)
                throw UsageError(QStringLiteral("--scale 与 --height 只能指定一个。"));
            sawSize = true;
            const QString v = value();
            if (name == QStringLiteral("--scale")) {
                static const QHash<QString, int> scales {{QStringLiteral("1"), 1},
                                                         {QStringLiteral("1/2"), 2},
                                                         {QStringLiteral("1/3"), 3},
                                                         {QStringLiteral("1/4"), 4},
                                                         {QStringLiteral("3/4"), 75}};
                if (!scales.contains(v))
                    throw UsageError(
                        Invalid(name, v, QStringLiteral("可选：1、1/2、1/3、1/4、3/4。")));
                const int size = scales.value(v);
                edit(name, [size](EncodeOptions &o) {
                    o.HeightMode = false;
                    o.Size = size;
                });
            } else {
                const auto height = ParseInt(v, 2, 8640);
                if (!height || *height % 2 != 0)
                    throw UsageError(
                        Invalid(name, v, QStringLiteral("输出高度须为2～8640之间的偶数像素。")));
                const int size = *height;
                edit(name, [size](EncodeOptions &o) {
                    o.HeightMode = true;
                    o.Size = size;
                });
            }
        } else if (name == QStringLiteral("--allow-upscale")) {
            edit(name, [](EncodeOptions &o) { o.NoUpscale = false; });
        } else if (name == QStringLiteral("--fps")) {
            const QString v = value();
            if (v == QStringLiteral("0")) {
                edit(name, [](EncodeOptions &o) { o.SetFrameRate(0, false); });
            } else {
                const auto fps = ParseCustomValue(CustomFieldKind::FrameRate, v);
                if (!fps)
                    throw UsageError(Invalid(
                        name, v,
                        RuleOf(CustomFieldKind::FrameRate, QStringLiteral("；原帧率使用0。"))));
                const Decimal rate = *fps;
                edit(name, [rate](EncodeOptions &o) {
                    const bool preset = rate == 60 || rate == 30 || rate == 25;
                    o.SetFrameRate(rate, !preset);
                });
            }
        } else if (name == QStringLiteral("--no-video")) {
            edit(name, [](EncodeOptions &o) { o.Video = false; });
        } else if (name == QStringLiteral("--no-audio")) {
            edit(name, [](EncodeOptions &o) { o.Audio = false; });
        } else if (name == QStringLiteral("--audio")) {
            static const QHash<QString, tuk::AudioMode> modes {
                {QStringLiteral("copy"), AudioMode::Copy},
                {QStringLiteral("aac320"), AudioMode::Aac320},
                {QStringLiteral("aac192"), AudioMode::Aac192},
                {QStringLiteral("mp3-256"), AudioMode::Mp3256},
                {QStringLiteral("mp3-128"), AudioMode::Mp3128}};
            const QString v = value();
            if (modes.contains(v)) {
                options.Audio = modes.value(v);
            } else if (v.startsWith(QStringLiteral("aac:"))
                       || v.startsWith(QStringLiteral("mp3:"))) {
                const auto rate = ParseCustomValue(CustomFieldKind::AudioBitrate, v.mid(4));
                if (!rate)
                    throw UsageError(Invalid(name, v, RuleOf(CustomFieldKind::AudioBitrate)));
                const AudioCodec codec
                    = v.startsWith(QStringLiteral("mp3")) ? AudioCodec::Mp3 : AudioCodec::Aac;
                const Decimal kbps = *rate;
                options.Audio = AudioMode::Custom;
                edit(name, [codec, kbps](EncodeOptions &o) {
                    o.CustomAudioCodec = codec;
                    o.CustomAudioBitrate = kbps;
                });
            } else {
                throw UsageError(Invalid(
                    name, v,
                    QStringLiteral(
                        "可选：copy、aac320、aac192、mp3-256、mp3-128、aac:KBPS、mp3:KBPS。")));
            }
        } else if (name == QStringLiteral("--transform")) {
            static const QHash<QString, VideoTransform> transforms {
                {QStringLiteral("cw"), VideoTransform::Clockwise90},
                {QStringLiteral("ccw"), VideoTransform::CounterClockwise90},
                {QStringLiteral("180"), VideoTransform::Rotate180},
                {QStringLiteral("mirror"), VideoTransform::MirrorHorizontal}};
            const QString v = value();
            if (!transforms.contains(v))
                throw UsageError(Invalid(name, v, QStringLiteral("可选：cw、ccw、180、mirror。")));
            options.Transform = transforms.value(v);
        } else if (name == QStringLiteral("--lut1")) {
            options.Lut1 = ParseLut(name, value());
        } else if (name == QStringLiteral("--lut2")) {
            options.Lut2 = ParseLut(name, value());
        } else if (name == QStringLiteral("--no-other")) {
            edit(name, [](EncodeOptions &o) { o.Other = false; });
        } else if (name == QStringLiteral("--hdr-to-sdr")) {
            edit(name, [](EncodeOptions &o) { o.HdrToSdr = true; });
        } else if (name == QStringLiteral("--template")) {
            const QString v = value();
            if (v.trimmed().isEmpty())
                throw UsageError(QStringLiteral("输出路径模板不能为空。"));
            edit(name, [v](EncodeOptions &o) { o.OutputTemplate = v; });
        } else if (name == QStringLiteral("--overwrite")) {
            edit(name, [](EncodeOptions &o) { o.Overwrite = true; });
        } else if (name == QStringLiteral("--replace-source")) {
            options.ReplaceSource = true;
        } else if (name == QStringLiteral("--check-frames")) {
            edit(name, [](EncodeOptions &o) { o.CheckFrames = true; });
        } else if (name == QStringLiteral("--trial")) {
            const QString v = value();
            const qsizetype dash = v.indexOf(u'-');
            const auto start = dash > 0 ? TrialRange::TryParse(v.left(dash)) : std::nullopt;
            const auto end = dash > 0 ? TrialRange::TryParse(v.mid(dash + 1)) : std::nullopt;
            if (!start || !end || !(*start >= 0 && *start < *end))
                throw UsageError(Invalid(
                    name, v,
                    QStringLiteral(
                        "请输入有效时间：0 ≤ 开始 < 结束 ≤ 媒体时长（格式 时:分:秒-时:分:秒）。")));
            options.Trial = std::pair {*start, *end};
        } else {
            throw UsageError(
                QStringLiteral("未知的选项：%1。运行 tukpress-cli --help 查看用法。").arg(name));
        }
    }
    if (options.Command.isEmpty())
        throw UsageError(QStringLiteral("请给出命令。运行 tukpress-cli --help 查看用法。"));
    if (!options.Guid.isEmpty() && options.Command != QStringLiteral("check-update"))
        throw UsageError(QStringLiteral("--guid 只能用于 check-update。"));
    const auto given = [&options](const char16_t *option) {
        const QString name = QString::fromUtf16(option);
        return std::any_of(options.Edits.cbegin(), options.Edits.cend(),
                           [&name](const OptionEdit &e) { return e.Option == name; });
    };
    // A frame check compares the output with the source it replaces, picture by picture: without
    // a replacement (or a user preset that may arm one) or without video it would be dropped.
    if (given(u"--check-frames")
        && ((!options.ReplaceSource && options.UserPreset.isEmpty()) || given(u"--no-video")))
        throw UsageError(QString::fromUtf16(frameCheckRefusal));
    return options;
}

QString FrameCheckRefusal()
{
    return QString::fromUtf16(frameCheckRefusal);
}

QString HelpText()
{
    return QStringLiteral(R"(用法：
  tukpress-cli probe [--json] 文件…
  tukpress-cli args [选项] [--json] [--encoder 名称] 文件
  tukpress-cli run [选项] [--recursive] [--skip-existing] [--json] 文件或文件夹…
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
  stats      显示使用数据统计
  presets    列出用户预设；配合 --save-preset 把参数保存为用户预设
  recover    列出未完成的替换原文件操作；--restore 把备份改回原文件名
  check-update  检查新版本和通知

参数选项（先应用预设，其余选项只修改各自指定的参数）：
  --preset archive-high|archive-standard|share-large|share-small
  --user-preset 名称         应用用户预设
  --codec h265|h264|x264
  --crf N                    CRF 0～51，最多三位小数
  --bitrate MBPS             目标码率 0.1～1000 Mbps
  --scale 1|1/2|1/3|1/4|3/4  按比例缩小
  --height N                 输出高度（像素）
  --allow-upscale            允许放大
  --fps N                    帧率 1～240；0 表示原帧率
  --no-video                 不导出视频
  --no-audio                 不导出音频
  --audio copy|aac320|aac192|mp3-256|mp3-128|aac:KBPS|mp3:KBPS
                             音频方式（同时开启导出音频）
  --transform cw|ccw|180|mirror
  --lut1 路径[:强度]         本次使用 LUT1（强度 0～200，不修改保存的设置）
  --lut2 路径[:强度]         本次使用 LUT2
  --no-other                 不应用旋转、LUT 和 HDR 转 SDR
  --hdr-to-sdr               HDR 转 SDR
  --template 模板            输出路径模板，例如 "{Source}/{name}*{ec}.{f}"
  --overwrite                覆盖同名文件
  --replace-source           替换原文件（终端上会要求确认；--yes 直接确认）
  --check-frames             画面检查（需替换原文件）
  --trial 开始-结束          只试压一段，例如 0:05-0:15（仅限一个文件）

run 的选项：
  --recursive                文件夹连同子文件夹一起处理
  --skip-existing            跳过输出目标已存在的文件（中断后继续）

通用选项：
  --settings-dir 目录        设置目录（默认与窗口版相同）
  --ffmpeg 路径              本次使用的 ffmpeg（不修改设置）
  --ffprobe 路径             本次使用的 ffprobe（不修改设置）
  --json                     以 JSON 输出
  --yes                      确认替换原文件
  --help                     显示本帮助
  --version                  显示版本

默认参数：H.264 视频（有可用的显卡编码器时用显卡，否则用 x264），目标码率 10 Mbps，音频直接复制，
输出为源文件旁的“名称_x264.mp4”（或 _h264）。码率高的素材会变小，码率低的可能反而变大；
想要更小的文件请用 --preset share-small（720p、CRF 27、AAC 128 kbps）。

退出码：0 全部成功；1 有任务失败、待检查或探测失败；2 用法错误、参数无效或缺少工具；
130 已停止（Ctrl+C 或 SIGTERM）；129 终端已关闭（SIGHUP）。
)");
}

} // namespace tuk::cli
