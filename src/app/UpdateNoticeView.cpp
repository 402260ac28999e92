// The footer's and the update dialog's view of a service answer.
#include "app/UpdateNoticeView.h"

#include <QCoreApplication>

namespace tuk {

namespace {

NoticeLinkView Notice(const ServerPush &push)
{
    // The notice text is kept whatever the link is; only a web address survives as the link.
    return {push.Text, IsWebUrl(push.Url) ? push.Url : QString()};
}

} // namespace

UpdateNoticeView UpdateNoticeView::From(const std::optional<TukServerData> &answer,
                                        const QString &currentVersion)
{
    UpdateNoticeView view;
    // The running version is the default text, kept when there is no answer or no newer version.
    view.VersionText = QCoreApplication::translate("UpdateNoticeView", "版本: ") + currentVersion;
    if (!answer)
        return view;
    view.Notice1 = Notice(answer->Push1);
    view.Notice2 = Notice(answer->Push2);
    // ForceUpdate takes effect only together with a newer version; without one it is ignored.
    if (answer->LatestVersion) {
        view.UpdatePending = true;
        view.VersionText = QCoreApplication::translate("UpdateNoticeView", "发现新版本！(")
            + answer->LatestVersion->ToString(3) + QStringLiteral(")");
        view.VersionToolTip = QCoreApplication::translate("UpdateNoticeView", "点击查看更新内容");
        view.ForceUpdateDialog = answer->ForceUpdate;
    }
    return view;
}

UpdateDialogTexts UpdateDialogTexts::From(const TukServerData &answer,
                                          const QString &currentVersion)
{
    UpdateDialogTexts texts;
    texts.Title = QCoreApplication::translate("UpdateNoticeView", "发现新版本");
    texts.Heading = QCoreApplication::translate("UpdateNoticeView", "发现新版本 ")
        + (answer.LatestVersion ? answer.LatestVersion->ToString(3) : QString());
    texts.Current = QCoreApplication::translate("UpdateNoticeView", "当前版本：") + currentVersion;
    // An empty release note is replaced by a fixed sentence so the dialog never shows a blank
    // body.
    texts.Message = answer.UpdateMessage.isEmpty()
        ? QCoreApplication::translate("UpdateNoticeView", "服务器未提供本次更新说明。")
        : answer.UpdateMessage;
    return texts;
}

QString UpdatePageUrl(const QString &siteUrl)
{
    // One slash is appended to whatever address is given.
    return siteUrl + u'/';
}

} // namespace tuk
