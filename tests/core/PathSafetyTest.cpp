// Output safety on a real file system: links, hard links, numbering and the destination rules
// of an encode run.
#include "core/Destination.h"
#include "core/PathTemplates.h"

#include "platform/TukError.h"
#include "support/BindMount.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

using namespace tuk;
using namespace tuk::EncoderService;

namespace {

// Checks the output-path rules on a real temporary folder: PathTemplates' canonical paths, source
// protection and numbering, and the destination functions of an encode run (PrepareDestination,
// FallbackDestination, CreateTemporaryOutput, ValidateDestination and FinalDestination). The
// fixture resolves its temporary root once, so expected paths compare equal to resolved ones. It
// creates files and symbolic links under that root, and refusal() turns a thrown TukError into its
// message, where an empty result means the call was allowed. Tests add targets to a ClaimedOutputs
// between calls to watch numbering and conflicts change. Hard links and a bind mount check that a
// source is recognised by more than its path name.
class PathSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The temporary folder itself may sit behind a link (/tmp on some systems).
        m_root = QDir(m_dir.path()).canonicalPath();
    }

    // Joins a relative name onto the resolved root; the file does not have to exist.
    QString path(const QString &relative) const { return m_root + u'/' + relative; }

    // Creates any missing parent folders, writes the content and returns the full path.
    QString touch(const QString &relative, const QByteArray &content = "x") const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        // EXPECT rather than ASSERT, so a failed create still returns the path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return file;
    }

    // The target is stored as given, so a relative target is resolved from the link's own folder.
    void link(const QString &target, const QString &relative) const
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(path(relative)).constData()),
                  0);
    }

    // The message of the input/output error the call fails with, or empty.
    static QString refusal(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const TukError &error) {
            // Only input/output errors are expected. Any other exception is not caught here and
            // ends the test.
            EXPECT_TRUE(error.isIo()) << error.what();
            return error.message();
        }
        // An empty message means the call was allowed.
        return {};
    }

    QTemporaryDir m_dir;
    QString m_root;
};

// A one-second 160 × 96 video with one audio track at the given path, used as the source of a
// task.
MediaInfo sourceAt(const QString &path)
{
    MediaInfo info;
    info.Path = path;
    info.HasVideo = true;
    info.AudioCount = 1;
    info.Width = 160;
    info.Height = 96;
    info.Duration = 1;
    return info;
}

} // namespace

TEST_F(PathSafety, CanonicalResolvesLinkedFoldersAndChains)
{
    touch(QStringLiteral("real/sub/a.mov"));
    link(path(QStringLiteral("real")), QStringLiteral("hop1"));
    link(path(QStringLiteral("hop1")), QStringLiteral("hop2")); // a chain of two links
    // The relative target "real/sub" is resolved from the root, where the link sits.
    link(QStringLiteral("real/sub"), QStringLiteral("relative")); // a relative target

    EXPECT_EQ(PathTemplates::Canonical(path(QStringLiteral("hop2/sub/a.mov"))),
              path(QStringLiteral("real/sub/a.mov")));
    EXPECT_EQ(PathTemplates::Canonical(path(QStringLiteral("relative/a.mov"))),
              path(QStringLiteral("real/sub/a.mov")));
    // Missing components are kept as written, after the resolved part.
    EXPECT_EQ(PathTemplates::Canonical(path(QStringLiteral("hop1/new/deeper/b.mp4"))),
              path(QStringLiteral("real/new/deeper/b.mp4")));
    // Names are normalised before the walk.
    EXPECT_EQ(PathTemplates::Canonical(path(QStringLiteral("hop1//x/../sub/./a.mov"))),
              path(QStringLiteral("real/sub/a.mov")));
    // ".." after a linked folder leads up from the folder the link reaches, as the system walks
    // it, never back to the folder holding the link.
    touch(QStringLiteral("real/c.mp4"));
    // A c.mp4 also exists at the root, so climbing back to the link's own folder would find a real
    // file as well.
    touch(QStringLiteral("c.mp4"));
    EXPECT_EQ(PathTemplates::Canonical(path(QStringLiteral("relative/../c.mp4"))),
              path(QStringLiteral("real/c.mp4")));
    // FullPath gives the same answer for this climb out of a link.
    EXPECT_EQ(PathTemplates::FullPath(path(QStringLiteral("relative/../c.mp4")), PathStyle::Posix),
              path(QStringLiteral("real/c.mp4")));
    // Links not climbed out of stay as written.
    EXPECT_EQ(PathTemplates::FullPath(path(QStringLiteral("hop1/sub/../c.mp4")), PathStyle::Posix),
              path(QStringLiteral("hop1/c.mp4")));
    // hop2 leads to real, and SUB against sub and a.mov against A.MOV differ only in case, yet the
    // paths match.
    EXPECT_TRUE(
        SamePath(path(QStringLiteral("hop2/SUB/a.mov")), path(QStringLiteral("real/sub/A.MOV"))));
    EXPECT_FALSE(
        SamePath(path(QStringLiteral("real/sub/a.mov")), path(QStringLiteral("real/a.mov"))));
}

TEST_F(PathSafety, DanglingAndLoopingLinksAreRefused)
{
    // Points at a name that does not exist.
    link(path(QStringLiteral("missing")), QStringLiteral("dangling"));
    // loop1 and loop2 point at each other, so resolving either never ends at a real folder.
    link(path(QStringLiteral("loop2")), QStringLiteral("loop1"));
    link(path(QStringLiteral("loop1")), QStringLiteral("loop2"));
    const QString message = QStringLiteral("无法解析路径链接。");
    for (const char *name : {"dangling", "dangling/x.mp4", "loop1/x.mp4"})
        EXPECT_EQ(refusal([&] { PathTemplates::Canonical(path(QLatin1String(name))); }), message)
            << name;
    // Numbering never picks a name a dangling link occupies.
    ClaimedOutputs claimed;
    // The dangling link occupies the name even though nothing exists behind it.
    EXPECT_EQ(PathTemplates::Unique(path(QStringLiteral("dangling")), claimed),
              path(QStringLiteral("dangling (1)")));
}

TEST_F(PathSafety, ProtectSourcesThroughLinksAndHardLinks)
{
    const QString source = touch(QStringLiteral("clips/a.mov"));
    link(path(QStringLiteral("clips")), QStringLiteral("alias"));
    // The name differs from the source in case and reaches it through the alias link.
    const QString viaLink = path(QStringLiteral("alias/A.mov"));
    EXPECT_EQ(refusal([&] { PathTemplates::ProtectSources(viaLink, {source}); }),
              QStringLiteral("输出路径指向源文件，禁止覆盖：") + viaLink);

    const QString target = touch(QStringLiteral("out/b.mp4"));
    // A plain file that is no source is allowed.
    EXPECT_EQ(refusal([&] { PathTemplates::ProtectSources(target, {source}); }), QString());
    // A second hard link to the target raises its link count.
    ASSERT_EQ(::link(QFile::encodeName(target).constData(),
                     QFile::encodeName(path(QStringLiteral("elsewhere.mp4"))).constData()),
              0);
    // Refused even though neither name of the file is the source.
    EXPECT_EQ(refusal([&] { PathTemplates::ProtectSources(target, {source}); }),
              QStringLiteral("目标文件有硬链接，为保护素材禁止覆盖。"));
    // A replacing task refuses it too: the target is not its source.
    EncodeOptions overwrite;
    overwrite.Overwrite = true;
    EXPECT_EQ(refusal([&] { ValidateDestination(target, sourceAt(source), overwrite, {source}); }),
              QStringLiteral("目标文件有硬链接，为保护素材禁止覆盖。"));
}

TEST_F(PathSafety, ValidateDestinationLetsAReplacingTaskWriteItsOwnSourceOnce)
{
    const QString source = touch(QStringLiteral("v/a.mov"));
    link(path(QStringLiteral("v")), QStringLiteral("w"));
    EncodeOptions replace;
    replace.ReplaceSource = true;
    // A replacing task may write over its own source when that source is queued once.
    EXPECT_EQ(refusal([&] { ValidateDestination(source, sourceAt(source), replace, {source}); }),
              QString());
    EXPECT_EQ(refusal([&] {
                  // w/a.mov is the same file through the link, so the source counts as queued
                  // twice.
                  ValidateDestination(source, sourceAt(source), replace,
                                      {source, path(QStringLiteral("w/a.mov"))});
              }),
              QStringLiteral("源文件重复入队，不能替换。"));
    EncodeOptions plain;
    // Without ReplaceSource, writing onto the source is refused.
    EXPECT_EQ(refusal([&] { ValidateDestination(source, sourceAt(source), plain, {source}); }),
              QStringLiteral("输出路径指向源文件，禁止覆盖：") + source);
}

TEST_F(PathSafety, UniqueNumbersFromTheOriginalName)
{
    touch(QStringLiteral("o/a.mp4"));
    ClaimedOutputs claimed;
    // The claim is written in a different case from the name asked for below.
    claimed.Add(PathTemplates::Canonical(path(QStringLiteral("o/A (1).MP4"))));
    // a.mp4 exists and "a (1).mp4" is claimed regardless of case, so numbering goes on to 2.
    EXPECT_EQ(PathTemplates::Unique(path(QStringLiteral("o/a.mp4")), claimed),
              path(QStringLiteral("o/a (2).mp4")));
    // A folder takes the name too; a free path is returned as it is.
    QDir().mkpath(path(QStringLiteral("o/b.mp4")));
    // A folder of that name counts as taken, like a file.
    EXPECT_EQ(PathTemplates::Unique(path(QStringLiteral("o/b.mp4")), claimed),
              path(QStringLiteral("o/b (1).mp4")));
    EXPECT_EQ(PathTemplates::Unique(path(QStringLiteral("o/c.mp4")), claimed),
              path(QStringLiteral("o/c.mp4")));
    // Claims made through a linked folder count.
    link(path(QStringLiteral("o")), QStringLiteral("p"));
    // The claim made through link p resolves to o/c.mp4, so that name is now taken too.
    claimed.Add(PathTemplates::Canonical(path(QStringLiteral("p/c.mp4"))));
    EXPECT_EQ(PathTemplates::Unique(path(QStringLiteral("o/c.mp4")), claimed),
              path(QStringLiteral("o/c (1).mp4")));
}

namespace {

// Applies ArchiveStandard and then the template. Instant is fixed, so date fields in a template
// always give the same folder name.
DestinationContext contextFor(const QString &source, const QString &pathTemplate)
{
    DestinationContext context;
    context.Source = sourceAt(source);
    context.Options.ApplyPreset(Preset::ArchiveStandard);
    context.Options.OutputTemplate = pathTemplate;
    context.Instant = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9));
    return context;
}

} // namespace

TEST_F(PathSafety, PrepareNumbersCreatesTheFolderAndNamesTheTemporaryFile)
{
    const QString source = touch(QStringLiteral("v/clip.mov"));
    DestinationContext context
        = contextFor(source, m_root + QStringLiteral("/out/{md}/{name}*{ec}.{f}"));
    ClaimedOutputs claimed;
    // hevc_nvenc gives the h265 label in the name through {ec}.
    const QString first
        = PrepareDestination(context, QStringLiteral("hevc_nvenc"), {source}, claimed);
    EXPECT_EQ(first, path(QStringLiteral("out/0307/clip_h265.mp4")));
    // Preparing the destination also created the dated folder.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("out/0307"))).isDir());

    // Once claimed, the same name is numbered on the next call.
    ClaimOutput(first, claimed);
    EXPECT_EQ(PrepareDestination(context, QStringLiteral("hevc_nvenc"), {source}, claimed),
              path(QStringLiteral("out/0307/clip_h265 (1).mp4")));

    // A trial run gets the trial suffix instead of a number.
    context.Trial = true;
    EXPECT_EQ(PrepareDestination(context, QStringLiteral("hevc_nvenc"), {source}, claimed),
              path(QStringLiteral("out/0307/clip_h265 (试压).mp4")));

    {
        // The temporary file sits hidden in the target folder, with a 32-digit hexadecimal name
        // and the target's extension.
        const auto temporary = CreateTemporaryOutput(first, context);
        EXPECT_TRUE(QRegularExpression(
                        QRegularExpression::anchoredPattern(
                            QRegularExpression::escape(path(QStringLiteral("out/0307/.tuk-")))
                            + QStringLiteral("[0-9a-f]{32}\\.mp4")))
                        .match(temporary->Path())
                        .hasMatch())
            << temporary->Path().toStdString();
        EXPECT_TRUE(QFileInfo::exists(temporary->Path()));
        // Each call makes a new file name.
        EXPECT_NE(temporary->Path(), CreateTemporaryOutput(first, context)->Path());
    }
    // After the block both temporary files are gone, so destroying the returned objects removes
    // their files.
    EXPECT_EQ(QDir(path(QStringLiteral("out/0307"))).entryList(QDir::Files | QDir::Hidden),
              QStringList());

    // Overwriting onto a target already written in this run is a conflict.
    context.Trial = false;
    // Overwrite is on, but the target is already claimed in this run.
    context.Options.Overwrite = true;
    EXPECT_EQ(refusal([&] {
                  PrepareDestination(context, QStringLiteral("hevc_nvenc"), {source}, claimed);
              }),
              QStringLiteral("同批任务输出目标冲突：") + first);
    // A target that is a queued source is refused before numbering could avoid it.
    context.Options.Overwrite = false;
    context.Options.OutputTemplate = m_root + QStringLiteral("/v/{name}.mp4");
    // v/clip.mp4 exists and is also queued as a source, so the template's target is that source.
    const QString other = touch(QStringLiteral("v/clip.mp4"));
    EXPECT_EQ(refusal([&] {
                  PrepareDestination(context, {}, {source, other}, claimed);
              }),
              QStringLiteral("输出路径指向源文件，禁止覆盖：") + other);
    // With clip.mp4 no longer queued, the existing file is simply numbered.
    EXPECT_EQ(PrepareDestination(context, {}, {source}, claimed),
              path(QStringLiteral("v/clip (1).mp4")));
}

TEST_F(PathSafety, ReplacingTasksNeverNumber)
{
    const QString source = touch(QStringLiteral("v/a.mov"));
    ClaimedOutputs claimed;
    // The template has no root; {Source} gives the source's folder.
    DestinationContext context = contextFor(source, QStringLiteral("{Source}/{name}{f}"));
    context.Options.ReplaceSource = true;
    // The target is the source itself: accepted.
    EXPECT_EQ(PrepareDestination(context, QStringLiteral("libx264"), {source}, claimed), source);

    // Another folder that already holds the name: refused, no numbering.
    touch(QStringLiteral("keep/a.mov"));
    context.Options.OutputTemplate = m_root + QStringLiteral("/keep/{name}{f}");
    const QString conflict = QStringLiteral(
        "替换任务必须保持原文件名，但目标位置已有同名项目。请更换输出目录或开启覆盖同名文件。");
    EXPECT_EQ(
        refusal([&] { PrepareDestination(context, QStringLiteral("libx264"), {source}, claimed); }),
        conflict);
    EXPECT_EQ(refusal([&] {
                  // The CPU fallback refuses the taken name too, with its own message.
                  FallbackDestination(context, QStringLiteral("libx264"), {source}, claimed);
              }),
              QStringLiteral("CPU回退后的目标已有同名项目；替换任务不能添加序号。"));

    // With overwrite on the existing name is accepted, but not a name claimed in this run.
    context.Options.Overwrite = true;
    const QString kept = path(QStringLiteral("keep/a.mov"));
    // With overwrite on, the existing file there is accepted.
    EXPECT_EQ(PrepareDestination(context, QStringLiteral("libx264"), {source}, claimed), kept);
    // Claiming it makes the next fallback a conflict within this run.
    ClaimOutput(kept, claimed);
    EXPECT_EQ(refusal([&] {
                  FallbackDestination(context, QStringLiteral("libx264"), {source}, claimed);
              }),
              QStringLiteral("CPU回退后的输出目标冲突。"));
}

TEST_F(PathSafety, FallbackRecomputesTheCodecLabel)
{
    const QString source = touch(QStringLiteral("v/a.mov"));
    DestinationContext context = contextFor(source, QStringLiteral("{Source}/{name}*{ec}.{f}"));
    // H.264 chosen; the label then depends on the encoder's name.
    context.Options.Codec = VideoCodec::H264;
    ClaimedOutputs claimed;
    // h264_nvenc gives the h264 label.
    EXPECT_EQ(PrepareDestination(context, QStringLiteral("h264_nvenc"), {source}, claimed),
              path(QStringLiteral("v/a_h264.mp4")));
    // libx264 gives the x264 label; this file takes that name.
    touch(QStringLiteral("v/a_x264.mp4"));
    context.Trial = true;
    // A trial gets the trial suffix even though the name is taken.
    EXPECT_EQ(FallbackDestination(context, QStringLiteral("libx264"), {source}, claimed),
              path(QStringLiteral("v/a_x264 (试压).mp4")));
    context.Trial = false;
    // Outside a trial the taken name is numbered.
    EXPECT_EQ(FallbackDestination(context, QStringLiteral("libx264"), {source}, claimed),
              path(QStringLiteral("v/a_x264 (1).mp4")));
}

TEST_F(PathSafety, FinalDestinationByVerdict)
{
    const QString source = touch(QStringLiteral("v/a.mp4"));
    ClaimedOutputs claimed;
    DestinationContext context = contextFor(source, QStringLiteral("{Source}/{name}{f}"));
    context.Options.ReplaceSource = true;

    // Accepted replacement of the source itself goes to the replacement commit.
    EXPECT_EQ(FinalDestination(context, source, OutputVerdict::Accepted, {source}, claimed),
              (Placement {source, false, false}));
    // Larger output: set aside beside the source, numbered, moved without replacing.
    touch(QStringLiteral("v/a (文件变大不替换).mp4"));
    // The set-aside name already exists, so it is numbered.
    EXPECT_EQ(FinalDestination(context, source, OutputVerdict::KeptLarger, {source}, claimed),
              (Placement {path(QStringLiteral("v/a (文件变大不替换) (1).mp4")), true, false}));
    EXPECT_EQ(FinalDestination(context, source, OutputVerdict::NeedsReview, {source}, claimed),
              (Placement {path(QStringLiteral("v/a (画面检查未通过).mp4")), true, false}));

    // The source was queued a second time while encoding.
    EXPECT_EQ(
        refusal([&] {
            // The source appears twice in the queue, so the accepted replacement is refused.
            FinalDestination(context, source, OutputVerdict::Accepted, {source, source}, claimed);
        }),
        QStringLiteral("源文件重复入队，不能替换。"));
    // Set-aside outputs do not replace, so a duplicate entry does not matter for them.
    EXPECT_EQ(refusal([&] {
                  FinalDestination(context, source, OutputVerdict::NeedsReview, {source, source},
                                   claimed);
              }),
              QString());

    // A replacing task whose target appeared meanwhile in another folder.
    const QString elsewhere = touch(QStringLiteral("keep/a.mp4"));
    // The target now exists in another folder; a replacing task cannot number it and is refused.
    EXPECT_EQ(refusal([&] {
                  FinalDestination(context, elsewhere, OutputVerdict::Accepted, {source}, claimed);
              }),
              QStringLiteral("提交前发现同名目标；替换任务不能添加序号，原文件保持不变。"));

    // Overwrite without replacement: the existing target is replaced unless claimed.
    DestinationContext plain = contextFor(source, QStringLiteral("{Source}/{name}{f}"));
    plain.Options.Overwrite = true;
    // Overwrite without replacement: the existing target is used, with both flags set.
    EXPECT_EQ(FinalDestination(plain, elsewhere, OutputVerdict::Accepted, {source}, claimed),
              (Placement {elsewhere, true, true}));
    ClaimOutput(elsewhere, claimed);
    // Once claimed in this run, overwriting it is refused.
    EXPECT_EQ(refusal([&] {
                  FinalDestination(plain, elsewhere, OutputVerdict::Accepted, {source}, claimed);
              }),
              QStringLiteral("本批任务输出冲突，拒绝覆盖。"));
    // Without overwrite it is numbered instead.
    plain.Options.Overwrite = false;
    // Without overwrite the existing name is numbered.
    EXPECT_EQ(FinalDestination(plain, elsewhere, OutputVerdict::Accepted, {source}, claimed),
              (Placement {path(QStringLiteral("keep/a (1).mp4")), true, false}));
    // A target that became a source of the queue is refused.
    EXPECT_EQ(
        refusal([&] {
            // The numbered target is itself in the queue's source list, so it is refused.
            FinalDestination(plain, path(QStringLiteral("keep/a (1).mp4")), OutputVerdict::Accepted,
                             {source, path(QStringLiteral("keep/a (1).mp4"))}, claimed);
        }),
        QStringLiteral("输出路径指向源文件，禁止覆盖：") + path(QStringLiteral("keep/a (1).mp4")));
}

TEST_F(PathSafety, ASourceReachedThroughABindMountOrAHardLinkIsProtected)
{
    const QString source = touch(QStringLiteral("clips/a.mov"));
    const QString other = touch(QStringLiteral("clips/b.mov"));
    const QString hardLink = path(QStringLiteral("out/a.mov"));
    QDir().mkpath(path(QStringLiteral("out")));
    // out/a.mov is a second name for the source's file.
    ASSERT_EQ(
        ::link(QFile::encodeName(source).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString message = QStringLiteral("输出路径指向源文件，禁止覆盖：");
    EXPECT_EQ(refusal([&] {
                  // The source is the second entry in the list, so all entries are checked, not
                  // just the first.
                  PathTemplates::ProtectSources(hardLink, {other, source});
              }),
              message + hardLink);

    // Mounts the clips folder again at bind, which may be refused where mounting is not allowed.
    const tuk::test::BindMount bind(path(QStringLiteral("clips")), path(QStringLiteral("bind")));
    if (!bind.Mounted())
        GTEST_SKIP() << "mount refused: " << bind.Refusal().toStdString();
    const QString viaMount = path(QStringLiteral("bind/a.mov"));
    // Path comparison alone does not match the mounted name with the source, and that is what
    // makes the refusals below mean something.
    ASSERT_FALSE(SamePath(viaMount, source));
    EXPECT_EQ(refusal([&] {
                  PathTemplates::ProtectSources(viaMount, {other, source});
              }),
              message + viaMount);
    // A name through the mount that is no source's is free.
    EXPECT_EQ(refusal([&] {
                  // c.mov does not exist, so it is no source's file.
                  PathTemplates::ProtectSources(path(QStringLiteral("bind/c.mov")), {source});
              }),
              QString());
    EncodeOptions overwrite;
    overwrite.Overwrite = true;
    EXPECT_EQ(refusal([&] {
                  ValidateDestination(viaMount, sourceAt(other), overwrite, {other, source});
              }),
              message + viaMount);
    // Checked again just before the output moves.
    DestinationContext plain = contextFor(other, QStringLiteral("{Source}/{name}{f}"));
    plain.Options.Overwrite = true;
    // Nothing claimed, so only source protection can refuse this one.
    const ClaimedOutputs claimed;
    EXPECT_EQ(
        refusal([&] {
            FinalDestination(plain, viaMount, OutputVerdict::Accepted, {other, source}, claimed);
        }),
        message + viaMount);
    // A replacing task queued a second time through the mount is a duplicate.
    EncodeOptions replace;
    replace.ReplaceSource = true;
    EXPECT_EQ(refusal([&] {
                  // The same source reached through the mount counts as queued twice.
                  ValidateDestination(source, sourceAt(source), replace, {source, viaMount});
              }),
              QStringLiteral("源文件重复入队，不能替换。"));
}
