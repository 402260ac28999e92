// Outputs of completed replacements, read back from their journals.
#include "app/CompressedByTukPress.h"

#include "core/PathTemplates.h"
#include "core/ReplacementJournal.h"
#include "platform/FileIdentity.h"
#include "platform/TukError.h"

#include <algorithm>

#include <QCoreApplication>

namespace tuk {

ReplacedByTukPress::ReplacedByTukPress(const QString &settingsDirectory)
{
    for (const ReplacementJournal &journal : ReplacementJournal::ReadAll(settingsDirectory)) {
        // Only a replacement that finished vouches for its output. Device and inode alone cannot
        // tell it from a new file that was given the freed inode, so journals that recorded no
        // more vouch for nothing: when in doubt, the file is compressed.
        if (journal.State != u"complete" || journal.OutputStamp.isEmpty()
            || journal.Output.isEmpty())
            continue;
        try {
            m_outputs[PathTemplates::Canonical(journal.Output)].append(journal.OutputStamp);
        } catch (const TukError &) {
            // A path whose links no longer resolve names no file this run can be given.
        }
    }
}

bool ReplacedByTukPress::Contains(const QString &path) const
{
    if (m_outputs.isEmpty())
        return false;
    try {
        const auto found = m_outputs.constFind(PathTemplates::Canonical(path));
        if (found == m_outputs.cend())
            return false;
        const QString stamp = FileIdentity::Stamp(path);
        return std::any_of(found->cbegin(), found->cend(), [&stamp](const QString &recorded) {
            return StampMatches(recorded, stamp);
        });
    } catch (const TukError &) {
        return false;
    }
}

bool CompressedByTukPress(const QString &path, const QString &settingsDirectory)
{
    return ReplacedByTukPress(settingsDirectory).Contains(path);
}

QString CompressedByTukPressNote()
{
    return QCoreApplication::translate(
        "CompressedByTukPress",
        "此文件已由 TukPress 压缩并替换过原文件；再次压缩会进一步降低画质。");
}

} // namespace tuk
