// The encode run end to end with the real ffmpeg and ffprobe on tiny generated clips: placing,
// replacing, keeping, the frame check, the software fallback, damaged copied audio, cancellation,
// a source that changes, and log retention. A fake ffmpeg stands in only where a failure cannot
// be forced otherwise (a hardware encoder, lowered SSIM statistics).
#include "core/EncodeRun.h"

#include "core/EncodeStatistics.h"
#include "core/MediaProbe.h"
#include "platform/TukError.h"
#include "support/ErrorText.h"
#include "support/MediaFixtures.h"
#include "support/ScratchFileSystem.h"
#include "support/TestPrinters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FakeTool.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace tuk;

using tuk::testing::errorOf;

namespace {

// Counts attempts and keeps each success's source and output sizes, so tests can check what a run
// reported.
class RecordingStatistics : public EncodeStatistics
{
public:
    void RegisterAttempt() override { ++attempts; }
    void RegisterSuccess(std::int64_t sourceBytes, std::int64_t outputBytes) override
    {
        successes.push_back({sourceBytes, outputBytes});
    }
    int attempts = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> successes;
};

// SHA-256 of the whole file, or an empty array when the file cannot be opened, so two unreadable
// files would compare equal.
QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A stand-in ffmpeg: lowers the SSIM statistics, and pretends h264_nvenc passes its two-frame
// test but fails a real encode. Everything else goes to the real tool.
QString writeFakeFfmpeg(const QString &folder)
{
    const QString path = folder + QStringLiteral("/fake-ffmpeg");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The script scans the arguments. A run with an ssim=stats_file filter runs the real tool,
    // rewrites every "All:" figure on its standard output to 0.500000, and keeps the real exit
    // status. A run naming h264_nvenc succeeds only for the black 640x360 test source and
    // otherwise prints a load error and fails. Anything else execs the real tool.
    file.write(QStringLiteral(R"(#!/bin/bash
real='%1'
for a in "$@"; do
  case "$a" in
    *ssim=stats_file*)
      "$real" "$@" | sed -E 's/All:[0-9.]+/All:0.500000/'
      exit ${PIPESTATUS[0]};;
    h264_nvenc)
      for b in "$@"; do [ "$b" = "color=black:s=640x360:r=25" ] && exit 0; done
      echo "Cannot load libcuda.so.1" >&2
      exit 1;;
  esac
done
exec "$real" "$@"
)")
                   .arg(test::FfmpegPath())
                   .toUtf8());
    // Owner read, write and execute are enough for the run to start the script.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Overwrites the middle of some audio packets so that the track decodes with errors.
void damageAudio(const QString &path)
{
    // Packet offsets and sizes of the audio stream, read from ffprobe's JSON; the code reads both
    // as strings and converts them with toLongLong.
    const auto run = test::RunTool(
        test::FfprobePath(),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
         QStringLiteral("a"), QStringLiteral("-show_entries"), QStringLiteral("packet=pos,size"),
         QStringLiteral("-of"), QStringLiteral("json"), path});
    ASSERT_TRUE(run.Ok()) << run.Describe().toStdString();
    const QJsonArray packets
        = QJsonDocument::fromJson(run.Output).object()[QStringLiteral("packets")].toArray();
    ASSERT_GT(packets.size(), 40);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Packets 20 to 39 are damaged. The first 4 bytes of each stay, and the noise, a multiple of 4
    // bytes, ends at least 4 bytes before the packet's end. For a 100-byte packet the loop stops
    // at 92 bytes, written from offset 4 to 96; a packet under 12 bytes gets none.
    for (qsizetype i = 20; i < 40; ++i) {
        const auto packet = packets[i].toObject();
        const qint64 pos = packet[QStringLiteral("pos")].toString().toLongLong();
        const qint64 size = packet[QStringLiteral("size")].toString().toLongLong();
        file.seek(pos + 4);
        QByteArray noise;
        while (noise.size() + 4 <= size - 8)
            noise.append("\xff\x00\x13\x77", 4);
        file.write(noise);
    }
}

class EncodeRunTest : public ::testing::Test
{
protected:
    // The clips are made once per suite in a folder every test shares. Tests copy them out with
    // source(), so each test works on its own copy.
    static void SetUpTestSuite()
    {
        media = new QTemporaryDir;
        const QStringList lavfi
            = {QStringLiteral("testsrc2=s=160x96:r=25:d=2"), QStringLiteral("sine=f=440:d=2")};
        const QStringList made = test::GenerateMedia(
            media->path(),
            QList<test::MediaRecipe> {
                // Lossless video: any normal encode of it is smaller.
                {QStringLiteral("large.mp4"),
                 lavfi,
                 {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-qp"),
                  QStringLiteral("0"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                  QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-ac"),
                  QStringLiteral("2")}},
                // Crushed video: a lossless encode of it is larger.
                {QStringLiteral("small.mp4"),
                 lavfi,
                 {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-crf"),
                  QStringLiteral("51"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                  QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                  QStringLiteral("24k")}},
                {QStringLiteral("damaged.mkv"),
                 lavfi,
                 {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-crf"),
                  QStringLiteral("30"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                  QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-ac"),
                  QStringLiteral("2"), QStringLiteral("-b:a"), QStringLiteral("128k")}},
            });
        // Takes the third path made, the one from the damaged.mkv recipe; value() gives an empty
        // path if fewer were returned.
        damageAudio(made.value(2));
    }
    static void TearDownTestSuite() { delete media; }

    // Each test gets its own temporary folder with clips and settings below it. The statistics and
    // encoder cache are fixture members, so the pointers stored in the environment stay valid for
    // the whole test.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("clips"));
        QDir().mkpath(folder);
        environment.Ffmpeg = test::FfmpegPath();
        environment.Ffprobe = test::FfprobePath();
        environment.SettingsDirectory = dir.filePath(QStringLiteral("settings"));
        environment.Statistics = &statistics;
        environment.Encoders = &cache;
        options.ApplyPreset(Preset::ArchiveStandard);
        // With x264 on the processor a plain run needs no graphics hardware, and the template's
        // encoder suffix becomes _x264.
        options.SetEncoding(2); // x264 on the CPU
    }

    // Copies a generated clip into the task folder as "clip" + its extension and probes it.
    MediaInfo source(const QString &name)
    {
        // QFile::copy does not overwrite, so a test that calls source() twice in one folder must
        // first remove clip.mp4 or switch to a new folder.
        const QString path = folder + QStringLiteral("/clip.") + QFileInfo(name).suffix();
        EXPECT_TRUE(QFile::copy(media->filePath(name), path));
        return MediaProbe(environment.Ffprobe).Read(path);
    }

    EncodeResult encode(const MediaInfo &info, const RunContext &context = {},
                        const EncoderService::QueueRefresh &refresh = {})
    {
        // The queue holds only this source, and every call in a test shares the fixture's claimed
        // outputs. Each progress report is stored under the lock and then passed to onProgress,
        // which tests set in order to cancel or edit at a chosen fraction.
        return EncoderService::Encode({.Environment = environment,
                                       .Source = info,
                                       .Options = options,
                                       .QueuedSources = {info.Path},
                                       .Claimed = &claimed,
                                       .RefreshQueue = refresh},
                                      {.OnProgress =
                                           [this](const EncodeProgress &p) {
                                               std::lock_guard guard(lock);
                                               progress.push_back(p);
                                               if (onProgress)
                                                   onProgress(p);
                                           },
                                       .OnLogPath =
                                           [this](const QString &path) {
                                               // Collects every log path the run announces, so
                                               // tests can open the log afterwards.
                                               logPaths << path;
                                           }},
                                      context);
    }

    QStringList files() const
    {
        // Hidden files are listed too, so a dot-named temporary left behind would show up in the
        // comparisons.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QStringList journal() const
    {
        // The replacement journal is read only when exactly one .log exists under
        // settings/replacements. Otherwise the result is empty, as it is when no replacement was
        // journalled. Empty lines are dropped.
        const QDir journals(environment.SettingsDirectory + QStringLiteral("/replacements"));
        const QStringList names = journals.entryList({QStringLiteral("*.log")}, QDir::Files);
        if (names.size() != 1)
            return {};
        QFile file(journals.filePath(names.first()));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Shared by the suite, created in SetUpTestSuite and deleted in TearDownTestSuite.
    static inline QTemporaryDir *media = nullptr;
    QTemporaryDir dir;
    QString folder;
    EncodeEnvironment environment;
    RecordingStatistics statistics;
    // Every device "exists", so that the stand-in's h264_nvenc gets its test on any machine.
    EncoderService::EncoderTestCache cache {[](QStringView) {
        return true;
    }};
    ClaimedOutputs claimed;
    EncodeOptions options;
    std::mutex lock;
    std::vector<EncodeProgress> progress;
    std::function<void(const EncodeProgress &)> onProgress;
    QStringList logPaths;
};

} // namespace

TEST_F(EncodeRunTest, NormalEncodeIsPlacedUnderItsTemplateName)
{
    const MediaInfo info = source(QStringLiteral("large.mp4"));
    const QByteArray sourceHash = hashOf(info.Path);
    const EncodeResult result = encode(info);

    // The template places the output beside the source, named with the encoder's suffix: clip.mp4
    // becomes clip_x264.mp4.
    const QString target = folder + QStringLiteral("/clip_x264.mp4");
    EXPECT_EQ(result.Output, target);
    EXPECT_EQ(result.Bytes, QFileInfo(target).size());
    EXPECT_GT(result.Bytes, 0);
    EXPECT_EQ(result.Encoder, QStringLiteral("libx264"));
    EXPECT_EQ(result.Note, QString());
    EXPECT_FALSE(result.SourceReplaced);
    EXPECT_FALSE(result.NeedsReview);
    EXPECT_FALSE(result.KeptLarger);
    EXPECT_EQ(result.Info.Path, target);
    EXPECT_EQ(result.Info.Width, 160);
    EXPECT_EQ(result.Info.Height, 96);
    EXPECT_EQ(result.Info.AudioCount, 1);
    // With ReplaceSource off, the source's bytes are unchanged.
    EXPECT_EQ(hashOf(info.Path), sourceHash);
    EXPECT_EQ(files(), QStringList({QStringLiteral("clip.mp4"), QStringLiteral("clip_x264.mp4")}));
    EXPECT_TRUE(claimed.Contains(target));

    EXPECT_EQ(statistics.attempts, 1);
    ASSERT_EQ(statistics.successes.size(), 1u);
    // A success records the source's size and the output's size in bytes.
    EXPECT_EQ(statistics.successes[0],
              std::make_pair(std::int64_t(QFileInfo(info.Path).size()), result.Bytes));

    // There are at least three reports: the encode's own, then the two fixed ones checked below.
    // Fractions never go down.
    ASSERT_GE(progress.size(), 3u);
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1].Fraction, progress[i].Fraction);
    EXPECT_TRUE(progress.front().Detail.startsWith(QStringLiteral("libx264 · ")))
        << progress.front().Detail.toStdString();
    // Without the frame check, the run ends with the full decode at 0.98, right after the verify
    // step at 0.96.
    EXPECT_EQ(progress[progress.size() - 2],
              (EncodeProgress {0.96, QStringLiteral("正在验证输出…")}));
    EXPECT_EQ(progress.back(), (EncodeProgress {0.98, QStringLiteral("正在完整解码校验…")}));

    ASSERT_EQ(logPaths.size(), 1);
    QFile log(logPaths.first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // The log opens with the byte-order mark and then the source, target and encoder lines; the
    // encoder line keeps a space after the name.
    EXPECT_TRUE(text.startsWith(
        "\xEF\xBB\xBF"
        + ("源：" + info.Path + "\n目标：" + target + "\n编码器：libx264 \n").toUtf8()))
        << text.left(300).toStdString();
}

TEST_F(EncodeRunTest, ReplacingCommitsInPlaceAfterAPassingFrameCheck)
{
    const MediaInfo info = source(QStringLiteral("large.mp4"));
    options.ReplaceSource = true;
    options.CheckFrames = true;
    const EncodeResult result = encode(info);

    EXPECT_EQ(result.Output, info.Path);
    EXPECT_TRUE(result.SourceReplaced);
    EXPECT_FALSE(result.NeedsReview);
    EXPECT_FALSE(result.KeptLarger);
    // The note reports both samples of the two-second clip passing, with a lowest SSIM starting
    // 0.9, and ends by saying the source was replaced.
    EXPECT_TRUE(result.Note.startsWith(QStringLiteral("每秒画面检查：2/2 个样本，最低 SSIM 0.9")))
        << result.Note.toStdString();
    EXPECT_TRUE(result.Note.endsWith(QStringLiteral("；已替换原文件。")))
        << result.Note.toStdString();
    EXPECT_EQ(QFileInfo(info.Path).size(), result.Bytes);
    // The replacement is committed in place, so no temporary or second file remains.
    EXPECT_EQ(files(), QStringList {QStringLiteral("clip.mp4")});
    const QStringList lines = journal();
    // The format, four of what and where, the output's identity, four states, its stamp.
    ASSERT_EQ(lines.size(), 11);
    // The journal's last state line marks the replacement as finished.
    EXPECT_EQ(lines.last(), QStringLiteral("STATE=complete"));
    // With the frame check on, the last report is the per-second check at 0.99, after the full
    // decode.
    EXPECT_EQ(progress.back(), (EncodeProgress {0.99, QStringLiteral("正在逐秒检查画面…")}));
}

TEST_F(EncodeRunTest, LargerOutputIsKeptBesideTheSource)
{
    const MediaInfo info = source(QStringLiteral("small.mp4"));
    const QByteArray sourceHash = hashOf(info.Path);
    options.ReplaceSource = true;
    options.CheckFrames = true;
    // A custom CRF of 0 makes a near-lossless encode of the clip crushed at CRF 51, which comes
    // out larger than its source.
    options.SetQuality(Decimal(0), true);
    const EncodeResult result = encode(info);

    // A larger output never replaces the source, even with ReplaceSource on. It is kept beside the
    // source under a marked name.
    EXPECT_EQ(result.Output, folder + QStringLiteral("/clip (文件变大不替换).mp4"));
    EXPECT_TRUE(result.KeptLarger);
    EXPECT_FALSE(result.NeedsReview);
    EXPECT_FALSE(result.SourceReplaced);
    EXPECT_TRUE(result.Note.endsWith(QStringLiteral("文件未变小，原文件保留，输出已另名保存。")))
        << result.Note.toStdString();
    // The note carries no frame-check result for an output that was never going to replace the
    // source.
    EXPECT_FALSE(result.Note.contains(QStringLiteral("每秒画面检查")));
    EXPECT_EQ(hashOf(info.Path), sourceHash);
    EXPECT_EQ(
        files(),
        QStringList({QStringLiteral("clip (文件变大不替换).mp4"), QStringLiteral("clip.mp4")}));
    EXPECT_EQ(journal(), QStringList());
    // A larger output that is kept still counts as a success in the statistics.
    EXPECT_EQ(statistics.successes.size(), 1u);
}

TEST_F(EncodeRunTest, FailedFrameCheckKeepsTheSourceAndNamesTheOutput)
{
    environment.Ffmpeg = writeFakeFfmpeg(dir.path());
    const MediaInfo info = source(QStringLiteral("large.mp4"));
    const QByteArray sourceHash = hashOf(info.Path);
    options.ReplaceSource = true;
    options.CheckFrames = true;
    const EncodeResult result = encode(info);

    EXPECT_EQ(result.Output, folder + QStringLiteral("/clip (画面检查未通过).mp4"));
    EXPECT_TRUE(result.NeedsReview);
    EXPECT_FALSE(result.SourceReplaced);
    EXPECT_FALSE(result.KeptLarger);
    EXPECT_EQ(result.Note,
              QStringLiteral("每秒画面检查：2/2 个样本，最低 SSIM 0.5000；未达到 "
                             "0.90；原文件保留，输出已另名保存。"));
    EXPECT_EQ(hashOf(info.Path), sourceHash);
    EXPECT_EQ(
        files(),
        QStringList({QStringLiteral("clip (画面检查未通过).mp4"), QStringLiteral("clip.mp4")}));
    // One attempt and no success: an output kept for review is not counted.
    EXPECT_EQ(statistics.attempts, 1);
    EXPECT_TRUE(statistics.successes.empty());
}

TEST_F(EncodeRunTest, ReplacingNeverCommitsAnOutputWithoutAStreamTheSourceHas)
{
    struct Case
    {
        const char *label;
        bool video;
        bool audio;
        QString lost;
    };
    const Case cases[] = {
        {"audio only", false, true, QStringLiteral("视频")},
        {"video only", true, false, QStringLiteral("音频")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case runs in its own folder, so source() can copy clip.mp4 again.
        folder = dir.filePath(QString::fromLatin1(c.label));
        QDir().mkpath(folder);
        const MediaInfo info = source(QStringLiteral("large.mp4"));
        const QByteArray sourceHash = hashOf(info.Path);
        // Turning off video or audio for a source that has both leaves the output without that
        // stream. The frame check is off, so the refusal comes from the stream comparison alone.
        options.Video = c.video;
        options.Audio = c.audio;
        options.AudioMode = AudioMode::Aac192;
        options.ReplaceSource = true;
        options.CheckFrames = false;
        const EncodeResult result = encode(info);

        EXPECT_EQ(result.Output, folder + QStringLiteral("/clip (缺少轨道不替换).mp4"));
        EXPECT_TRUE(result.NeedsReview);
        EXPECT_FALSE(result.SourceReplaced);
        EXPECT_TRUE(result.Note.contains(QStringLiteral("输出不含源文件的") + c.lost
                                         + QStringLiteral("，替换会丢失") + c.lost
                                         + QStringLiteral("；原文件保留，输出已另名保存。")))
            << result.Note.toStdString();
        EXPECT_EQ(hashOf(info.Path), sourceHash);
        EXPECT_EQ(
            files(),
            QStringList({QStringLiteral("clip (缺少轨道不替换).mp4"), QStringLiteral("clip.mp4")}));
    }
    // Neither case replaced anything, so no journal exists.
    EXPECT_EQ(journal(), QStringList());
}

TEST_F(EncodeRunTest, ReplacingIntoASourceContainerThatCannotHoldTheCodecStopsBeforeEncoding)
{
    // Two audio-only sources, made straight into the task folder.
    const QStringList made
        = test::GenerateMedia(folder,
                              QList<test::MediaRecipe> {
                                  {QStringLiteral("song.mp3"),
                                   {QStringLiteral("sine=d=2")},
                                   {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                                    QStringLiteral("-b:a"), QStringLiteral("320k")}},
                                  {QStringLiteral("song.flac"),
                                   {QStringLiteral("sine=d=2")},
                                   {QStringLiteral("-c:a"), QStringLiteral("flac")}},
                              });
    ASSERT_EQ(made.size(), 2);
    options.Video = false;
    // Replacing keeps the source's extension, so AAC into .mp3 and MP3 into .flac are refused, and
    // the message names the extension and the codec.
    options.ReplaceSource = true;
    const struct
    {
        QString path;
        AudioMode mode;
        QString refused;
    } cases[] = {
        {made[0], AudioMode::Aac192, QStringLiteral(".mp3，但该封装无法容纳AAC音频。")},
        {made[1], AudioMode::Mp3128, QStringLiteral(".flac，但该封装无法容纳MP3音频。")},
    };
    for (const auto &c : cases) {
        const MediaInfo info = MediaProbe(environment.Ffprobe).Read(c.path);
        const QByteArray hash = hashOf(c.path);
        options.AudioMode = c.mode;
        const QString message = errorOf([&] { encode(info); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("替换原文件会保留扩展名") + c.refused))
            << message.toStdString();
        // The refused run leaves the source's bytes as they were.
        EXPECT_EQ(hashOf(c.path), hash);
    }
    EXPECT_TRUE(logPaths.isEmpty()); // refused before a log was opened or a tool started
    EXPECT_EQ(files(), QStringList({QStringLiteral("song.flac"), QStringLiteral("song.mp3")}));

    // The codec the container holds replaces the source as usual.
    options.AudioMode = AudioMode::Mp3128;
    // made[0] is the MP3 source. MP3 at 128 kbps fits its container, so the source is replaced and
    // the output's first audio track is mp3.
    const EncodeResult result = encode(MediaProbe(environment.Ffprobe).Read(made[0]));
    EXPECT_TRUE(result.SourceReplaced) << result.Note.toStdString();
    EXPECT_EQ(result.Info.AudioTracks.value(0).Codec, QStringLiteral("mp3"));
}

TEST_F(EncodeRunTest, FailingHardwareEncoderFallsBackWithTheTargetRecomputed)
{
    environment.Ffmpeg = writeFakeFfmpeg(dir.path());
    options.SetEncoding(1); // h264, graphics processor preferred
    const MediaInfo info = source(QStringLiteral("large.mp4"));
    const EncodeResult result = encode(info);

    EXPECT_EQ(result.Encoder, QStringLiteral("libx264"));
    EXPECT_EQ(result.Output, folder + QStringLiteral("/clip_x264.mp4"));
    EXPECT_EQ(result.Note, QStringLiteral("硬件编码失败，已自动回退CPU"));
    EXPECT_EQ(files(), QStringList({QStringLiteral("clip.mp4"), QStringLiteral("clip_x264.mp4")}));
    QFile log(logPaths.value(0));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // The log still holds the first target, clip_h264.mp4, and the hardware encoder's error
    // output.
    EXPECT_TRUE(
        text.contains(QStringLiteral("目标：") + folder + QStringLiteral("/clip_h264.mp4")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cannot load libcuda.so.1")));
}

TEST_F(EncodeRunTest, DamagedCopiedAudioGivesAWarning)
{
    // With the frame check on, the joint decode-and-compare run fails on the damaged track and
    // the separate checks give the same warning, followed by the check's own line.
    for (const bool checkFrames : {false, true}) {
        SCOPED_TRACE(checkFrames);
        // The frame check only runs where the source is replaced.
        options.CheckFrames = checkFrames;
        options.ReplaceSource = checkFrames;
        // A custom CRF of 35.
        options.SetQuality(Decimal(35), true);
        const MediaInfo info = source(QStringLiteral("damaged.mkv"));
        const EncodeResult result = encode(info);
        // The warning says the source's audio track itself has decode errors and was kept as it
        // was, by the setting that copies audio.
        const QString warning = QStringLiteral("源音轨本身包含解码错误，已按音频直拷设置原样保留");
        if (checkFrames)
            EXPECT_TRUE(result.Note.startsWith(warning + QStringLiteral("；每秒画面检查：2/2")))
                << result.Note.toStdString();
        else
            EXPECT_EQ(result.Note, warning);
        EXPECT_FALSE(result.NeedsReview);
        EXPECT_TRUE(QFileInfo::exists(result.Output));
        // Both files are removed so the next round's source() can copy clip.mkv again. When the
        // source was replaced they are the same path, and the second removal finds nothing.
        QFile::remove(result.Output);
        QFile::remove(info.Path);
    }
}

TEST_F(EncodeRunTest, OneRunDecodesTheOutputForBothChecks)
{
    const QString calls = dir.filePath(QStringLiteral("calls.log"));
    environment.Ffmpeg
        = test::writeScript(dir, QStringLiteral("logging-ffmpeg"),
                            QByteArray("echo \"$*\" >> '") + QFile::encodeName(calls) + "'\nexec '"
                                + QFile::encodeName(test::FfmpegPath()) + "' \"$@\"");
    options.CheckFrames = true;
    options.ReplaceSource = true;
    const EncodeResult result = encode(source(QStringLiteral("large.mp4")));
    EXPECT_TRUE(result.Note.startsWith(QStringLiteral("每秒画面检查：2/2 个样本")))
        << result.Note.toStdString();

    QFile log(calls);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Only one call uses -xerror. It carries the SSIM filter and maps input 1's video and audio to
    // a null output, so the strict full decode and the frame comparison share one run.
    const QStringList strict = lines.filter(QStringLiteral("-xerror"));
    ASSERT_EQ(strict.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(strict.first().contains(QStringLiteral("ssim=stats_file")));
    EXPECT_TRUE(strict.first().endsWith(QStringLiteral("-map 1:v? -map 1:a? -f null -")));
}

TEST_F(EncodeRunTest, CancellationLeavesNoTemporaryFileAndTheSourceIntact)
{
    const MediaInfo info = source(QStringLiteral("large.mp4"));
    const QByteArray sourceHash = hashOf(info.Path);
    options.ReplaceSource = true;
    options.CheckFrames = true;

    const struct
    {
        const char *name;
        double fraction; // cancel at the first report at or above this; 2 = in the commit
    } stops[] = {{"encode", 0.0}, {"full decode", 0.98}, {"frame check", 0.99}, {"commit", 2}};
    // Fractions 0, 0.98 and 0.99 cancel during the encode, the full decode and the frame check. No
    // report ever reaches 2, so that stop comes from the queue refresh instead.
    for (const auto &stop : stops) {
        std::stop_source source;
        onProgress = [&](const EncodeProgress &p) {
            if (p.Fraction >= stop.fraction)
                source.request_stop();
        };
        // The refresh reports the source as still queued. In the commit case it also asks to stop,
        // and the run must honour that before the source is touched.
        const EncoderService::QueueRefresh refresh = [&]() -> QStringList {
            if (stop.fraction > 1)
                source.request_stop();
            return {info.Path};
        };
        // The stop token goes in the run context. Every stop must raise OperationCanceled and
        // leave only the untouched clip.mp4.
        EXPECT_THROW(encode(info, {source.get_token(), nullptr}, refresh), OperationCanceled)
            << stop.name;
        EXPECT_EQ(files(), QStringList {QStringLiteral("clip.mp4")}) << stop.name;
        EXPECT_EQ(hashOf(info.Path), sourceHash) << stop.name;
    }
    // No stopped run counts as a success or leaves a journal behind.
    EXPECT_TRUE(statistics.successes.empty());
    EXPECT_EQ(journal(), QStringList());
}

TEST_F(EncodeRunTest, FrameCheckReadsReferencePicturesTheEncodeTookAndRemovesThem)
{
    // Logs each frame check's arguments and whether the encode's reference output was written;
    // with the flag file present, the encode fails after writing it.
    const QString log = dir.filePath(QStringLiteral("runs.log"));
    const QString failFlag = dir.filePath(QStringLiteral("fail"));
    const QString script = dir.filePath(QStringLiteral("ffmpeg"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The wrapper keeps the argument after "matroska" as the reference path and logs each SSIM
    // call. After the real run it logs the reference if that file is non-empty, and while the flag
    // file exists it fails even though the real run succeeded.
    file.write(QStringLiteral(R"(#!/bin/bash
prev= ref=
for a in "$@"; do
  [ "$prev" = matroska ] && ref=$a
  case "$a" in *ssim=stats_file*) echo "check $*" >> '%2';; esac
  prev=$a
done
'%1' "$@"
rc=$?
if [ -n "$ref" ]; then
  [ -s "$ref" ] && echo "reference $ref" >> '%2'
  [ -e '%3' ] && exit 1
fi
exit $rc
)")
                   .arg(test::FfmpegPath(), log, failFlag)
                   .toUtf8());
    file.close();
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                    | QFileDevice::ExeOwner));
    environment.Ffmpeg = script;
    options.ReplaceSource = true;
    options.CheckFrames = true;

    // A normal replacement, an encode that fails after its reference was written, and a stop at
    // the frame check.
    enum class Ending { Placed, EncodeFails, Stopped };
    for (const Ending ending : {Ending::Placed, Ending::EncodeFails, Ending::Stopped}) {
        SCOPED_TRACE(int(ending));
        QFile::remove(log);
        // Removing clip.mp4 lets source() copy afresh, since the previous round left its clip
        // there.
        QFile::remove(folder + QStringLiteral("/clip.mp4"));
        if (ending == Ending::EncodeFails)
            QFile(failFlag).open(QIODevice::WriteOnly);
        else
            QFile::remove(failFlag);
        const MediaInfo info = source(QStringLiteral("large.mp4"));
        std::stop_source stop;
        onProgress = [&](const EncodeProgress &p) {
            if (ending == Ending::Stopped && p.Fraction >= 0.99)
                stop.request_stop();
        };
        std::optional<EncodeResult> result;
        try {
            result = encode(info, {stop.get_token(), nullptr});
        } catch (const OperationCanceled &) {
            EXPECT_EQ(ending, Ending::Stopped);
        } catch (const TukError &) {
            EXPECT_EQ(ending, Ending::EncodeFails);
        }
        QFile logged(log);
        ASSERT_TRUE(logged.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(logged.readAll()).split(u'\n');
        // The encode wrote the reference beside the output, under a held temporary's name.
        const QStringList references = lines.filter(
            QRegularExpression(QStringLiteral("^reference .*/clips/\\.tuk-[0-9a-f]{32}\\.mkv$")));
        // Exactly one reference is written, under a hidden .tuk- name with 32 hex digits in the
        // clips folder, however the run ends.
        EXPECT_EQ(references.size(), 1) << lines.join(u'|').toStdString();
        if (ending == Ending::Placed) {
            ASSERT_TRUE(result);
            EXPECT_TRUE(result->SourceReplaced) << result->Note.toStdString();
            EXPECT_TRUE(result->Note.startsWith(QStringLiteral("每秒画面检查：2/2 个样本")));
            // The check compared the output with those pictures and never read the source.
            const QStringList checks = lines.filter(QRegularExpression(QStringLiteral("^check ")));
            ASSERT_FALSE(checks.isEmpty());
            for (const QString &check : checks) {
                EXPECT_FALSE(check.contains(QStringLiteral(" ") + info.Path + QStringLiteral(" ")))
                    << check.toStdString();
                // mid(10) strips "reference " so that only the path is looked for among the
                // check's arguments.
                EXPECT_TRUE(check.contains(QStringLiteral(" ") + references.value(0).mid(10)
                                           + QStringLiteral(" ")))
                    << check.toStdString();
            }
        }
        // In all three endings the reference is gone and only clip.mp4 is left.
        EXPECT_EQ(files(), QStringList {QStringLiteral("clip.mp4")});
    }
}

TEST_F(EncodeRunTest, SourceChangedDuringTheEncodeIsRefused)
{
    // Moves only the modification time an hour back; the size and content stay the same.
    const auto setTimeBack = [](const QString &path) {
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                         QFileDevice::FileModificationTime);
    };
    // Same size, and the times it had put back: only the change time tells.
    const auto editInPlaceKeepingTheTimes = [](const QString &path) {
        // The times are read first and put back after the write. The 64 bytes overwrite the
        // middle, so the size does not change either.
        struct stat before
        { };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        file.write(QByteArray(64, 'x'));
        file.close();
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    };
    const struct
    {
        const char *name;
        double at; // edited at the first progress report at or above this fraction
        std::function<void(const QString &)> edit;
    } edits[] = {{"last-write time set back", 0.0, setTimeBack},
                 {"edited in place, times kept", 0.96, editInPlaceKeepingTheTimes}};
    for (const auto &edit : edits) {
        // Removes the previous round's clip so source() can copy again.
        QFile::remove(folder + QStringLiteral("/clip.mp4"));
        const MediaInfo info = source(QStringLiteral("large.mp4"));
        options.ReplaceSource = true;
        bool touched = false;
        QByteArray edited;
        // The edit happens once, at the first report at or above its fraction. The hash taken
        // right after it is what the source must still hold at the end.
        onProgress = [&](const EncodeProgress &p) {
            if (touched || p.Fraction < edit.at)
                return;
            touched = true;
            edit.edit(info.Path);
            edited = hashOf(info.Path);
        };
        // Both edits are caught before the source is replaced, with the same refusal message.
        EXPECT_EQ(errorOf([&] { encode(info); }),
                  QStringLiteral("源文件在编码期间发生变化，拒绝替换。"))
            << edit.name;
        // Clears the hook so it no longer refers to this round's locals.
        onProgress = {};
        EXPECT_TRUE(touched) << edit.name;
        EXPECT_EQ(files(), QStringList {QStringLiteral("clip.mp4")}) << edit.name;
        // What the user left at the source stays, never the encode of what it held before.
        EXPECT_EQ(hashOf(info.Path), edited) << edit.name;
    }
}

TEST_F(EncodeRunTest, OnlyTheTenNewestLogsRemain)
{
    const QString logs = environment.SettingsDirectory + QStringLiteral("/logs");
    QDir().mkpath(logs);
    for (int i = 0; i < 12; ++i) {
        QFile file(logs + QStringLiteral("/old%1.log").arg(i, 2, 10, QLatin1Char('0')));
        file.open(QIODevice::WriteOnly);
        // Twelve logs dated 30 down to 19 days back, all older than the run's own log.
        file.setFileTime(QDateTime::currentDateTime().addDays(-30 + i),
                         QFileDevice::FileModificationTime);
    }
    const MediaInfo info = source(QStringLiteral("large.mp4"));
    // After the run writes its own log, 13 exist. Keeping 10 removes the three oldest, old00 to
    // old02, and keeps the new one.
    encode(info);
    const QStringList remaining = QDir(logs).entryList({QStringLiteral("*.log")}, QDir::Files);
    EXPECT_EQ(remaining.size(), 10);
    ASSERT_EQ(logPaths.size(), 1);
    EXPECT_TRUE(remaining.contains(QFileInfo(logPaths.first()).fileName()));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(
            remaining.contains(QStringLiteral("old%1.log").arg(i, 2, 10, QLatin1Char('0'))));
}

TEST_F(EncodeRunTest, TrialAndFailedStatistics)
{
    const MediaInfo info = source(QStringLiteral("large.mp4"));
    const QByteArray sourceHash = hashOf(info.Path);
    options.ReplaceSource = true;
    options.CheckFrames = true;
    // A trial range of 0.5 to 1.5 seconds encodes about one second and is named with the trial
    // suffix. It never replaces the source, even with ReplaceSource on. Its success is recorded
    // with the output's size as both numbers.
    const EncodeResult trial = EncoderService::Encode({.Environment = environment,
                                                       .Source = info,
                                                       .Options = options,
                                                       .QueuedSources = {info.Path},
                                                       .Claimed = &claimed,
                                                       .Trial = TrialRange {0.5, 1.5}});
    EXPECT_EQ(trial.Output, folder + QStringLiteral("/clip_x264 (试压).mp4"));
    EXPECT_FALSE(trial.SourceReplaced);
    EXPECT_NEAR(trial.Info.Duration, 1.0, 0.2);
    EXPECT_EQ(hashOf(info.Path), sourceHash);
    ASSERT_EQ(statistics.successes.size(), 1u);
    EXPECT_EQ(statistics.successes[0], std::make_pair(trial.Bytes, trial.Bytes));

    // A statistics store that cannot be written leaves the committed output in place.
    class FailingStatistics : public EncodeStatistics
    {
    public:
        void RegisterAttempt() override { }
        void RegisterSuccess(std::int64_t, std::int64_t) override
        {
            throw TukError::io(QStringLiteral("磁盘已满"));
        }
    } failing;
    // Statistics that throw when a success is registered.
    environment.Statistics = &failing;
    options.ReplaceSource = false;
    options.CheckFrames = false;
    // The output is already committed when the statistics write fails. It stays in place, and the
    // result asks for review with the error in the note.
    const EncodeResult result = encode(info);
    EXPECT_TRUE(result.NeedsReview);
    EXPECT_EQ(result.Note, QStringLiteral("文件已提交，但统计写入失败：磁盘已满"));
    EXPECT_TRUE(QFileInfo::exists(result.Output));
}

namespace {

// A POSIX access ACL as the kernel stores it: a version, then (tag, permissions, id) entries in
// tag order. `named` gets the group's permissions, which the mask repeats.
QByteArray accessAcl(mode_t mode, std::uint32_t named)
{
    QByteArray acl;
    const auto put = [&acl](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl.append(char((value >> (8 * i)) & 0xff));
    };
    // Version 2, then each entry as a 2-byte tag, 2-byte permission bits and a 4-byte id, all
    // little-endian; an id of 0xffffffff names no user. For mode 0640 the owner entry gets 6, the
    // named user, group and mask get 4, and others get 0.
    put(2, 4);
    const std::uint32_t group = (mode >> 3) & 7;
    const std::uint32_t entries[][3] = {{0x01, (mode >> 6) & 7u, 0xffffffffu},
                                        {0x02, group, named},
                                        {0x04, group, 0xffffffffu},
                                        {0x10, group, 0xffffffffu},
                                        {0x20, mode & 7u, 0xffffffffu}};
    for (const auto &entry : entries) {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
    }
    return acl;
}

QByteArray xattrOf(const QString &path, const char *name)
{
    // Reads at most 256 bytes; a failed call gives an empty array.
    QByteArray value(256, '\0');
    const ssize_t got
        = ::getxattr(QFile::encodeName(path).constData(), name, value.data(), value.size());
    return got < 0 ? QByteArray() : value.left(got);
}

} // namespace

TEST_F(EncodeRunTest, OutputsKeepTheSourcePermissionsOwnerAttributesAndDates)
{
    // 2021-05-01, read at 08:00 and written at 09:30:00.25 UTC.
    const struct timespec times[2] = {{1619856000, 0}, {1619861400, 250'000'000}};
    // Only root can hand the file to another owner, so ownership is changed and checked only then.
    const bool root = ::geteuid() == 0;
    const std::uint32_t otherUser = 1234;
    for (const bool replace : {true, false}) {
        for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0755)}) {
            // std::to_string prints the mode in decimal, so 0600 gives the case name "replace
            // 384".
            const std::string name = (replace ? "replace " : "beside ") + std::to_string(mode);
            // A folder per case: the outputs of earlier cases stay claimed.
            folder = dir.filePath(QString::fromStdString(name));
            QDir().mkpath(folder);
            const MediaInfo info = source(QStringLiteral("large.mp4"));
            const QByteArray path = QFile::encodeName(info.Path);
            ASSERT_EQ(::setxattr(path.constData(), "user.origin", "phone", 5, 0), 0) << name;
            const QByteArray acl = accessAcl(mode, otherUser);
            // The ACL is checked later only where the file system accepted it.
            const bool hasAcl = ::setxattr(path.constData(), "system.posix_acl_access",
                                           acl.constData(), size_t(acl.size()), 0)
                == 0;
            if (root)
                ASSERT_EQ(::chown(path.constData(), otherUser, otherUser), 0) << name;
            ASSERT_EQ(::chmod(path.constData(), mode), 0) << name;
            // times[0] is the access time and times[1] the modification time, applied after chmod
            // so nothing later changes them.
            ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0) << name;

            options.ReplaceSource = replace;
            const EncodeResult result = encode(info);
            EXPECT_EQ(result.SourceReplaced, replace) << name;
            EXPECT_FALSE(result.Note.contains(QStringLiteral("未能保留"))) << name;
            const QString output = replace ? info.Path : folder + QStringLiteral("/clip_x264.mp4");
            struct stat kept
            { };
            ASSERT_EQ(::stat(QFile::encodeName(output).constData(), &kept), 0) << name;
            // The modification time is kept to the nanosecond whether the output replaces the
            // source or sits beside it.
            EXPECT_EQ(kept.st_mtim.tv_sec, times[1].tv_sec) << name;
            EXPECT_EQ(kept.st_mtim.tv_nsec, times[1].tv_nsec) << name;
            if (replace) {
                // A replaced source keeps its exact mode, access time, user attribute, ACL and,
                // under root, owner and group.
                EXPECT_EQ(kept.st_mode & 07777, mode) << name;
                EXPECT_EQ(kept.st_atim.tv_sec, times[0].tv_sec) << name;
                EXPECT_EQ(xattrOf(output, "user.origin"), QByteArray("phone")) << name;
                if (hasAcl) {
                    EXPECT_EQ(xattrOf(output, "system.posix_acl_access"), acl) << name;
                }
                if (root) {
                    EXPECT_EQ(kept.st_uid, otherUser) << name;
                    EXPECT_EQ(kept.st_gid, otherUser) << name;
                }
            } else {
                // Never readable by more people than the source, and readable by its owner.
                EXPECT_EQ(kept.st_mode & 0777 & ~mode, 0u) << name;
                EXPECT_NE(kept.st_mode & 0400, 0u) << name;
            }
        }
    }
}

TEST_F(EncodeRunTest, RecordingFactsAndTrackLanguagesSurviveOrTheResultSaysWhichWereLost)
{
    const QStringList lavfi = {QStringLiteral("testsrc2=s=160x96:r=25:d=2"),
                               QStringLiteral("sine=f=440:d=2"), QStringLiteral("sine=f=880:d=2")};
    // As a phone writes it: two audio languages, when, where and which camera.
    QStringList phone;
    // Maps one video and two audio inputs. It writes the creation time, location, make and model
    // as metadata and a language for each audio track; use_metadata_tags lets the mov muxer store
    // the QuickTime keys.
    for (const char *argument : {"-map",
                                 "0:v",
                                 "-map",
                                 "1:a",
                                 "-map",
                                 "2:a",
                                 "-c:v",
                                 "libx264",
                                 "-qp",
                                 "0",
                                 "-pix_fmt",
                                 "yuv420p",
                                 "-c:a",
                                 "aac",
                                 "-metadata",
                                 "creation_time=2021-05-01T09:30:00.000000Z",
                                 "-metadata",
                                 "com.apple.quicktime.location.ISO6709=+48.8584+002.2945+035.000/",
                                 "-metadata",
                                 "com.apple.quicktime.make=Apple",
                                 "-metadata",
                                 "com.apple.quicktime.model=iPhone 12",
                                 "-metadata:s:a:0",
                                 "language=eng",
                                 "-metadata:s:a:1",
                                 "language=fra",
                                 "-movflags",
                                 "use_metadata_tags",
                                 "-f",
                                 "mov"})
        phone << QString::fromUtf8(argument);
    const QStringList made = test::GenerateMedia(
        dir.path(),
        QList<test::MediaRecipe> {{QStringLiteral("phone.mov"), lavfi, phone},
                                  {QStringLiteral("phone.3gp"), lavfi, phone}});
    ASSERT_EQ(made.size(), 2);

    const struct
    {
        const char *name;
        QString file;
        bool replace;
        QStringList lost;
    } cases[] = {
        {"MOV into MP4 beside it", made[0], false, {}},
        // The 3GP muxer writes only the tags its format defines (its location from another key).
        {"3GP replaced",
         made[1],
         true,
         {QStringLiteral("拍摄地点"), QStringLiteral("设备制造商"), QStringLiteral("设备型号")}},
    };
    for (const auto &c : cases) {
        // Each case runs in its own folder, so the copy never meets an earlier clip.
        folder = dir.filePath(QString::fromUtf8(c.name));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/clip.") + QFileInfo(c.file).suffix();
        ASSERT_TRUE(QFile::copy(c.file, path)) << c.name;
        const MediaInfo info = MediaProbe(environment.Ffprobe).Read(path);
        options.ReplaceSource = c.replace;
        const EncodeResult result = encode(info);
        EXPECT_EQ(result.SourceReplaced, c.replace) << c.name;
        EXPECT_FALSE(result.NeedsReview) << c.name;
        // The lost names are joined with 、 after the warning's prefix; that text is checked only
        // when something is expected lost.
        const QString warning = QStringLiteral("元数据未能保留：") + c.lost.join(u'、');
        EXPECT_EQ(result.Note.contains(QStringLiteral("元数据未能保留")), !c.lost.isEmpty())
            << c.name << ": " << result.Note.toStdString();
        if (!c.lost.isEmpty()) {
            EXPECT_TRUE(result.Note.contains(warning))
                << c.name << ": " << result.Note.toStdString();
        }

        const QJsonObject probe = test::ProbeJson(result.Output);
        const QJsonObject tags = probe[QStringLiteral("format")][QStringLiteral("tags")].toObject();
        // creation_time survives in both cases, even in 3GP.
        EXPECT_TRUE(tags[QStringLiteral("creation_time")].toString().startsWith(
            QStringLiteral("2021-05-01T09:30:00")))
            << c.name;
        if (c.lost.isEmpty()) {
            EXPECT_EQ(tags[QStringLiteral("com.apple.quicktime.make")].toString(),
                      QStringLiteral("Apple"))
                << c.name;
            EXPECT_EQ(tags[QStringLiteral("com.apple.quicktime.model")].toString(),
                      QStringLiteral("iPhone 12"))
                << c.name;
            EXPECT_EQ(tags[QStringLiteral("com.apple.quicktime.location.ISO6709")].toString(),
                      QStringLiteral("+48.8584+002.2945+035.000/"))
                << c.name;
        }
        QStringList languages;
        for (const QJsonValue stream : probe[QStringLiteral("streams")].toArray()) {
            if (stream[QStringLiteral("codec_type")].toString() == u"audio")
                languages << stream[QStringLiteral("tags")][QStringLiteral("language")].toString();
        }
        // Both outputs keep the audio languages eng and fra, in track order.
        EXPECT_EQ(languages, QStringList({QStringLiteral("eng"), QStringLiteral("fra")})) << c.name;
    }
}

TEST_F(EncodeRunTest, SubtitlesKeptWhereTheContainerCarriesThemOrTheResultSaysSo)
{
    const QString srt = dir.filePath(QStringLiteral("words.srt"));
    {
        QFile file(srt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A single cue, written as UTF-8.
        file.write("1\n00:00:00,200 --> 00:00:01,500\n你好，字幕\n\n");
    }
    // The third input is the .srt file, mapped as the subtitle stream and stored as SRT in the
    // MKV.
    const QString made = test::GenerateMedia(
        dir.path(),
        test::MediaRecipe {
            QStringLiteral("subtitled.mkv"),
            {QStringLiteral("testsrc2=s=160x96:r=25:d=2"), QStringLiteral("sine=f=440:d=2")},
            {QStringLiteral("-i"), srt, QStringLiteral("-map"), QStringLiteral("0:v"),
             QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-map"),
             QStringLiteral("2:s"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
             QStringLiteral("-qp"), QStringLiteral("0"), QStringLiteral("-pix_fmt"),
             QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
             QStringLiteral("-c:s"), QStringLiteral("srt")}});
    ASSERT_FALSE(made.isEmpty());

    const struct
    {
        const char *name;
        Preset preset;
        bool keep;
        // The output's subtitle codecs; none means the result says they were dropped.
        QStringList kept;
    } cases[] = {
        {"into MKV without the option", Preset::ArchiveHigh, false, {}},
        {"into MKV as it is", Preset::ArchiveHigh, true, {QStringLiteral("subrip")}},
        {"into MP4 without the option", Preset::ArchiveStandard, false, {}},
        {"into MP4 as mov_text", Preset::ArchiveStandard, true, {QStringLiteral("mov_text")}},
    };
    for (const auto &c : cases) {
        folder = dir.filePath(QString::fromUtf8(c.name));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/clip.mkv");
        ASSERT_TRUE(QFile::copy(made, path)) << c.name;
        const MediaInfo info = MediaProbe(environment.Ffprobe).Read(path);
        // The probed source must show exactly one subrip stream.
        ASSERT_EQ(info.SubtitleCodecs, QStringList {QStringLiteral("subrip")}) << c.name;
        options.ApplyPreset(c.preset);
        // SetEncoding(2) after ApplyPreset keeps the x264 encoder in every case.
        options.SetEncoding(2);
        options.KeepSubtitles = c.keep;
        const EncodeResult result = encode(info);

        // Kept subtitles stay subrip in MKV and become mov_text in MP4. Without KeepSubtitles the
        // output has none, and the note says so.
        EXPECT_EQ(result.Info.SubtitleCodecs, c.kept) << c.name;
        EXPECT_EQ(result.Note.contains(QStringLiteral("字幕未保留")), c.kept.isEmpty())
            << c.name << ": " << result.Note.toStdString();
        EXPECT_FALSE(result.NeedsReview) << c.name;
        if (c.kept.isEmpty())
            continue;
        // The words themselves, read back from the output.
        const test::ToolRun text
            = test::RunTool(environment.Ffmpeg,
                            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                             result.Output, QStringLiteral("-map"), QStringLiteral("0:s:0"),
                             QStringLiteral("-f"), QStringLiteral("srt"), QStringLiteral("-")});
        ASSERT_TRUE(text.Ok()) << c.name << text.Describe().toStdString();
        EXPECT_TRUE(QString::fromUtf8(text.Output).contains(QStringLiteral("你好，字幕")))
            << c.name << ": " << text.Output.toStdString();
    }
}

TEST_F(EncodeRunTest, ReplacedOriginalGoesToTheTrashOrStaysBesideWhenThereIsNone)
{
    // A file system of its own, so the test decides whether its top can hold a Trash.
    const QString mount = dir.filePath(QStringLiteral("own file system"));
    // A tmpfs mounted just for this test; the test is skipped where mounting is refused.
    const test::ScratchFileSystem scratch(mount);
    if (!scratch.Mounted())
        GTEST_SKIP() << "tmpfs refused: " << scratch.Refusal().toStdString();
    // XDG_DATA_HOME is saved here and put back after each encode.
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    const struct
    {
        const char *name;
        // The user's data folder: on the media's file system, or on another one.
        QString dataHome;
        bool usable;
    } cases[] = {
        {"the user's Trash", mount + QStringLiteral("/data"), true},
        // The only Trash that file system could have is taken by a plain file.
        {"no Trash on that file system", dir.filePath(QStringLiteral("data")), false},
    };
    for (const auto &c : cases) {
        folder = mount + u'/' + QString::fromUtf8(c.name);
        QDir().mkpath(folder);
        // This user's top-directory Trash on that file system. In the second case a plain file of
        // that name takes its place.
        const QString trashTop = mount + QStringLiteral("/.Trash-") + QString::number(::geteuid());
        if (!c.usable) {
            QFile blocker(trashTop);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << c.name;
        }
        // A data home on the mount gives a home Trash on the same file system. On the other file
        // system, only the top-directory Trash could serve, and it is blocked.
        qputenv("XDG_DATA_HOME", QFile::encodeName(c.dataHome));
        const MediaInfo info = source(QStringLiteral("large.mp4"));
        const QByteArray original = [&] {
            QFile file(info.Path);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        options.ReplaceSource = true;
        environment.TrashOriginals = true;
        EncodeResult result;
        // An error becomes a test failure, and the empty result then fails the SourceReplaced
        // assertion.
        try {
            result = encode(info);
        } catch (const TukError &error) {
            ADD_FAILURE() << c.name << ": " << error.message().toStdString();
        }
        // Put back before any ASSERT, which would return early and leave the environment changed.
        if (previous.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", previous);
        ASSERT_TRUE(result.SourceReplaced) << c.name;
        EXPECT_FALSE(result.NeedsReview) << c.name;
        ASSERT_TRUE(result.Proof) << c.name;

        QString kept;
        if (c.usable) {
            kept = c.dataHome + QStringLiteral("/Trash/files/clip.mp4");
            EXPECT_TRUE(result.Note.endsWith(QStringLiteral("已替换原文件，原文件已移到回收站。")))
                << c.name << ": " << result.Note.toStdString();
            EXPECT_EQ(result.Proof->Original, OriginalFate::InTrash) << c.name;
        } else {
            // Without a Trash, the replaced source is kept beside the output, with 原文件 inserted
            // before the extension.
            kept = folder + QStringLiteral("/clip.原文件.mp4");
            EXPECT_TRUE(result.Note.endsWith(
                QStringLiteral("已替换原文件；回收站不可用，原文件保留于：") + kept))
                << c.name << ": " << result.Note.toStdString();
            EXPECT_EQ(result.Proof->Original, OriginalFate::KeptBeside) << c.name;
            EXPECT_FALSE(QFileInfo(trashTop).isDir()) << c.name;
        }
        EXPECT_EQ(result.Proof->OriginalAt, kept) << c.name;
        EXPECT_TRUE(result.Proof->Text().contains(kept)) << c.name;
        QFile keptFile(kept);
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(keptFile.readAll(), original) << c.name;
        // The source's path now holds exactly the output's bytes.
        EXPECT_EQ(hashOf(info.Path), hashOf(result.Output)) << c.name;
        if (!c.usable)
            continue;

        // Restored as a file manager does it: back to the path its record names.
        QFile record(c.dataHome + QStringLiteral("/Trash/info/clip.mp4.trashinfo"));
        ASSERT_TRUE(record.open(QIODevice::ReadOnly)) << c.name;
        QString restoreTo;
        // The .trashinfo record's Path= value is percent-decoded to get the path to restore to.
        for (const QByteArray &line : record.readAll().split('\n')) {
            if (line.startsWith("Path="))
                restoreTo = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(5)));
        }
        EXPECT_EQ(restoreTo, info.Path) << c.name;
        // Restoring means deleting the new file at that path and moving the kept one back.
        ASSERT_TRUE(QFile::remove(info.Path)) << c.name;
        ASSERT_TRUE(QFile::rename(kept, restoreTo)) << c.name;
        QFile restored(restoreTo);
        ASSERT_TRUE(restored.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(restored.readAll(), original) << c.name;
    }
}
