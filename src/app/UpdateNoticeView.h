// What the window's footer and update dialog show for an answer of the update and notice
// service: the two notices with their links, the version text, whether the update dialog opens
// by itself, and the dialog's texts.
#pragma once

#include "online/TukServerData.h"

#include <QString>

namespace tuk {

struct NoticeLinkView
{
    QString Text;
    // Empty unless the server's link is an absolute http or https address: only such a link
    // is ever opened, shown as the tool tip and given the hand cursor.
    QString Url;

    bool Visible() const { return !Text.isEmpty(); }
    bool HasLink() const { return !Url.isEmpty(); }

    friend bool operator==(const NoticeLinkView &, const NoticeLinkView &) = default;
};

struct UpdateNoticeView
{
    NoticeLinkView Notice1;
    NoticeLinkView Notice2;
    // "版本: 1.0.0", or "发现新版本！(1.4.0)" while an update is pending.
    QString VersionText;
    // The version text then turns #C42B1C and bold, shows the hand cursor and the tool tip, and
    // a click on it opens the update dialog.
    bool UpdatePending = false;
    QString VersionToolTip;
    // The update dialog opens by itself once the answer is applied.
    bool ForceUpdateDialog = false;

    // Without an answer: no notices and the running version.
    static UpdateNoticeView From(const std::optional<TukServerData> &answer,
                                 const QString &currentVersion);

    friend bool operator==(const UpdateNoticeView &, const UpdateNoticeView &) = default;
};

// The update dialog's texts for an answer that names a newer version.
struct UpdateDialogTexts
{
    QString Title; // "发现新版本"
    QString Heading; // "发现新版本 1.4.0"
    QString Current; // "当前版本：1.0.0"
    // The release note, or "服务器未提供本次更新说明。".
    QString Message;

    static UpdateDialogTexts From(const TukServerData &answer, const QString &currentVersion);
};

// The page "立即更新" opens: the site address + "/".
QString UpdatePageUrl(const QString &siteUrl);

} // namespace tuk
