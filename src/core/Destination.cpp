// The destination rules of an encode run, each check reading the file system as it is then.
#include "core/Destination.h"

#include "core/PathTemplates.h"
#include "core/StaleTemporaries.h"
#include "platform/FileIdentity.h"
#include "platform/PathLinks.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDir>

namespace tuk::EncoderService {

namespace {

// Every failed destination rule ends here as an input/output error; the function never returns, so
// the code after a call runs only when the rule held.
[[noreturn]] void refuse(const QString &message)
{
    throw TukError::io(message);
}

// Claimed outputs are stored in canonical form by ClaimOutput, so the candidate is canonicalised
// too; two spellings of one path then find the same claim.
bool isClaimed(const QString &path, const ClaimedOutputs &claimed)
{
    return claimed.Contains(PathTemplates::Canonical(path));
}

// PlannedTarget, PrepareDestination and FallbackDestination all start from this expansion, so a
// trial gets its " (试压)" name on every path, including after a software fallback.
QString expandTarget(const DestinationContext &context, const QString &encoder)
{
    QString target = PathTemplates::Expand(context.Source, context.Options, context.Variables,
                                           context.Instant, encoder);
    // untranslated: the suffixes of output names are data that later runs recognise
    if (context.Trial)
        target = PathTemplates::InsertBeforeExtension(target, QStringLiteral(" (试压)"));
    return target;
}

void createFolder(const QString &target)
{
    const QString folder = PathTemplates::FolderOf(target);
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made is
    // refused.
    if (!QDir().mkpath(folder))
        refuse(QCoreApplication::translate("Destination", "无法创建输出目录：") + folder);
}

// The queued names of the source file: its spellings and links, and paths through a bind mount,
// which only the device and inode tell.
int sameAsSourceCount(const QString &sourcePath, const QStringList &sourcePaths)
{
    // The source itself is normally in the queue, so a count of 1 is expected and only a count
    // above 1 means the same file was queued twice; e.g. "/v/a.mkv" and "/V/A.mkv" queued together
    // give 2.
    const QString canonicalSource = PathTemplates::Canonical(sourcePath);
    const QString identity = FileIdentity::DeviceAndInode(sourcePath);
    int count = 0;
    for (const QString &path : sourcePaths) {
        // An empty identity (not readable) disables the device-and-inode match, leaving only the
        // case-insensitive canonical comparison.
        if (PathTemplates::Canonical(path).compare(canonicalSource, Qt::CaseInsensitive) == 0
            || (!identity.isEmpty() && FileIdentity::DeviceAndInode(path) == identity))
            ++count;
    }
    return count;
}

} // namespace

bool SamePath(const QString &a, const QString &b)
{
    return PathTemplates::Canonical(a).compare(PathTemplates::Canonical(b), Qt::CaseInsensitive)
        == 0;
}

void ValidateDestination(const QString &outputPath, const MediaInfo &source,
                         const EncodeOptions &options, const QStringList &sourcePaths)
{
    // Writing onto its own source is allowed only for a replacing task, and only while that source
    // is queued once; ProtectSources is then skipped, since it would refuse the source path.
    if (options.ReplaceSource && SamePath(outputPath, source.Path)) {
        if (sameAsSourceCount(source.Path, sourcePaths) > 1)
            refuse(QCoreApplication::translate("Destination", "源文件重复入队，不能替换。"));
        return;
    }
    PathTemplates::ProtectSources(outputPath, sourcePaths);
}

QString PlannedTarget(const DestinationContext &context, const QString &encoder)
{
    return expandTarget(context, encoder);
}

QString PrepareDestination(const DestinationContext &context, const QString &encoder,
                           const QStringList &sourcePaths, const ClaimedOutputs &claimed)
{
    const EncodeOptions &options = context.Options;
    QString target = expandTarget(context, encoder);
    // The first check runs on the unnumbered name, before anything is created on disk, so a
    // forbidden target fails before mkpath makes its folder.
    ValidateDestination(target, context.Source, options, sourcePaths);
    // With overwriting on, a target another task of this batch already claimed would be
    // overwritten by a sibling's output, so it is refused instead of numbered.
    if (options.Overwrite && isClaimed(target, claimed))
        refuse(QCoreApplication::translate("Destination", "同批任务输出目标冲突：") + target);
    // A replacing task must keep the source's file name, so an existing or claimed entry at a
    // different target cannot be sidestepped with a number.
    if (!options.Overwrite && options.ReplaceSource && !SamePath(target, context.Source.Path)
        && (PathLinks::EntryExists(target) || isClaimed(target, claimed)))
        refuse(QCoreApplication::translate(
            "Destination",
            "替换任务必须保持原文件名，但目标位置已有同名项目。请更换输出目录或"
            "开启覆盖同名文件。"));
    if (!options.Overwrite && !options.ReplaceSource)
        target = PathTemplates::Unique(target, claimed);
    createFolder(target);
    // Checked again because Unique may have changed the name and folder creation changed the file
    // system since the first check.
    ValidateDestination(target, context.Source, options, sourcePaths);
    return target;
}

std::unique_ptr<TemporaryOutput> CreateTemporaryOutput(const QString &target,
                                                       const DestinationContext &context)
{
    const QString folder = PathTemplates::FolderOf(target);
    StaleTemporaries::Remove(folder);
    return std::make_unique<TemporaryOutput>(
        folder, PathTemplates::OutputExtension(context.Source, context.Options));
}

QString FallbackDestination(const DestinationContext &context, const QString &softwareEncoder,
                            const QStringList &sourcePaths, const ClaimedOutputs &claimed)
{
    const EncodeOptions &options = context.Options;
    QString target = expandTarget(context, softwareEncoder);
    ValidateDestination(target, context.Source, options, sourcePaths);
    // Same rule as in PrepareDestination, applied again because the software encoder can expand to
    // a different name.
    if (!options.Overwrite && options.ReplaceSource && !SamePath(target, context.Source.Path)
        && (PathLinks::EntryExists(target) || isClaimed(target, claimed)))
        refuse(QCoreApplication::translate("Destination",
                                           "CPU回退后的目标已有同名项目；替换任务不能添加序号。"));
    // Overwriting and replacing tasks get no number, so a claimed target cannot be avoided and is
    // refused.
    if ((options.Overwrite || options.ReplaceSource) && isClaimed(target, claimed))
        refuse(QCoreApplication::translate("Destination", "CPU回退后的输出目标冲突。"));
    if (!options.Overwrite && !options.ReplaceSource)
        target = PathTemplates::Unique(target, claimed);
    createFolder(target);
    return target;
}

Placement FinalDestination(const DestinationContext &context, const QString &planned,
                           OutputVerdict verdict, const QStringList &freshSourcePaths,
                           const ClaimedOutputs &claimed)
{
    const EncodeOptions &options = context.Options;
    // Every verdict but Accepted sets the output aside: it never replaces the source and is always
    // numbered.
    const bool setAside = verdict != OutputVerdict::Accepted;
    QString target = planned;
    // 10 and 11: a larger output or one that needs review never replaces anything.
    // untranslated: the suffixes are data that later runs recognise.
    if (verdict == OutputVerdict::KeptLarger)
        target = PathTemplates::Unique(
            PathTemplates::InsertBeforeExtension(target, QStringLiteral(" (文件变大不替换)")),
            claimed);
    else if (verdict == OutputVerdict::NeedsReview)
        target = PathTemplates::Unique(
            PathTemplates::InsertBeforeExtension(target, QStringLiteral(" (画面检查未通过)")),
            claimed);
    else if (verdict == OutputVerdict::LacksSourceStreams)
        target = PathTemplates::Unique(
            PathTemplates::InsertBeforeExtension(target, QStringLiteral(" (缺少轨道不替换)")),
            claimed);

    // 12. The queue may have changed while the encode ran.
    if (options.ReplaceSource && !setAside
        && sameAsSourceCount(context.Source.Path, freshSourcePaths) > 1)
        refuse(QCoreApplication::translate("Destination", "源文件重复入队，不能替换。"));

    // Set-aside outputs only need to avoid the queue's sources; an accepted output goes through
    // the full rule, which also permits writing onto its own source.
    const auto check = [&] {
        if (setAside)
            PathTemplates::ProtectSources(target, freshSourcePaths);
        else
            ValidateDestination(target, context.Source, options, freshSourcePaths);
    };
    check(); // 13
    // Numbering here takes claimed outputs into account; an overwriting or replacing accepted
    // output keeps its name, and the claim check below still guards it.
    if (setAside || (!options.Overwrite && !options.ReplaceSource)) {
        target = PathTemplates::Unique(target, claimed); // 14
    } else if (options.ReplaceSource && !SamePath(target, context.Source.Path)
               && PathLinks::EntryExists(target)) {
        refuse(QCoreApplication::translate(
            "Destination", "提交前发现同名目标；替换任务不能添加序号，原文件保持不变。"));
    }
    if (isClaimed(target, claimed)) // 15
        refuse(QCoreApplication::translate("Destination", "本批任务输出冲突，拒绝覆盖。"));
    // Repeated because numbering may have produced a different path from the one checked at step
    // 13.
    check(); // 16

    Placement placement;
    placement.Target = target;
    // Move is false only for an accepted replacing task, whose output goes to the source
    // replacement commit; e.g. ReplaceSource with KeptLarger gives Move true and ReplaceExisting
    // false, while Overwrite without ReplaceSource and Accepted gives both true.
    placement.Move = !options.ReplaceSource || setAside;
    placement.ReplaceExisting = placement.Move && options.Overwrite && !setAside;
    return placement;
}

void ClaimOutput(const QString &target, ClaimedOutputs &claimed)
{
    // Stored canonical, matching how isClaimed looks targets up.
    claimed.Add(PathTemplates::Canonical(target));
}

} // namespace tuk::EncoderService
