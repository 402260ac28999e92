// What the footer and the update dialog show for the service's answers, read from answer texts
// as the server sends them.
#include "app/UpdateNoticeView.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

using namespace tuk;

namespace {

// Parses a raw answer text against a running version of 1.9.0. The parse result, even for text
// that is not JSON, goes straight to From.
std::optional<TukServerData> answer(const char *json)
{
    NormalizedVersion running;
    // The running version must parse, or every case below would compare against an unset version.
    EXPECT_TRUE(TryVersion(u"1.9.0", running));
    return LoadConfig4Json(QByteArray(json), running);
}

} // namespace

TEST(UpdateNoticeView, FooterFromTheAnswer)
{
    const QString running = QStringLiteral("1.9.0");
    const struct
    {
        const char *label;
        const char *json;
        UpdateNoticeView view;
    } cases[] = {
        {"no answer", "not json", {{}, {}, "版本: 1.9.0", false, {}, false}},
        {"nothing new", R"({"state":true,"config":{}})", {{}, {}, "版本: 1.9.0", false, {}, false}},
        {"two notices, links only for web addresses",
         R"({"state":true,"config":{"push_1":" 新教程 ","url_1":"https://tuk.example/guide",
             "push_2":"调查","url_2":"ftp://tuk.example/x"}})",
         {{"新教程", "https://tuk.example/guide"}, {"调查", ""}, "版本: 1.9.0", false, {}, false}},
        {"relative link and empty second notice",
         R"({"state":true,"config":{"push_1":"公告","url_1":"/news","push_2":"","url_2":"https://a.example/"}})",
         {{"公告", ""}, {"", "https://a.example/"}, "版本: 1.9.0", false, {}, false}},
        {"newer version",
         R"({"state":true,"config":{"ver.latest":"v1.10","ver.warn":"1.8"}})",
         {{}, {}, "发现新版本！(1.10.0)", true, "点击查看更新内容", false}},
        {"forced when the running version is not above ver.warn",
         R"({"state":"TRUE","config":{"ver.latest":2.1,"ver.warn":"1.9.0"}})",
         {{}, {}, "发现新版本！(2.1.0)", true, "点击查看更新内容", true}},
        {"same version is no update even when warned",
         R"({"state":true,"config":{"ver.latest":"1.9","ver.warn":"2.0"}})",
         {{}, {}, "版本: 1.9.0", false, {}, false}},
    };
    // The cases show trimmed notice texts and links kept only for absolute web addresses: an ftp
    // scheme or a relative path is dropped. Versions are normalized to three parts, a state string
    // TRUE is accepted, and a newer version is forced when the running version equals ver.warn. It
    // is not forced when the running version is above ver.warn, and an equal latest version is no
    // update at all.
    for (const auto &c : cases) {
        const UpdateNoticeView view = UpdateNoticeView::From(answer(c.json), running);
        EXPECT_EQ(view, c.view) << c.label << ": " << view.VersionText.toStdString();
    }
    // cases[3] is the relative-link case. Notice 1 shows without a link, and notice 2 stays hidden
    // because its text is empty.
    const UpdateNoticeView notices = UpdateNoticeView::From(answer(cases[3].json), running);
    EXPECT_TRUE(notices.Notice1.Visible());
    EXPECT_FALSE(notices.Notice1.HasLink());
    EXPECT_FALSE(notices.Notice2.Visible()); // hidden although its link is good
}

TEST(UpdateNoticeView, DialogTextsAndPage)
{
    const auto withNote
        = answer(R"({"state":true,"config":{"ver.latest":"1.10.2","ver.msg":"修复若干问题"}})");
    ASSERT_TRUE(withNote);
    const UpdateDialogTexts texts = UpdateDialogTexts::From(*withNote, QStringLiteral("1.9.0"));
    EXPECT_EQ(texts.Title, QStringLiteral("发现新版本"));
    EXPECT_EQ(texts.Heading, QStringLiteral("发现新版本 1.10.2"));
    EXPECT_EQ(texts.Current, QStringLiteral("当前版本：1.9.0"));
    EXPECT_EQ(texts.Message, QStringLiteral("修复若干问题"));

    // A null update message falls back to a fixed text saying the server gave none.
    const auto bare = answer(R"({"state":true,"config":{"ver.latest":"2.0","ver.msg":null}})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(UpdateDialogTexts::From(*bare, QStringLiteral("1.9.0")).Message,
              QStringLiteral("服务器未提供本次更新说明。"));
    // The page address gets a trailing slash.
    EXPECT_EQ(UpdatePageUrl(QStringLiteral("https://tuk.example")),
              QStringLiteral("https://tuk.example/"));
}
