// Interpreting the service's answer: versions, truth values, texts and notice links.
#include "online/TukServerData.h"

#include "support/DeepJson.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

using namespace tuk;

namespace {

// Parses a version text for a test and marks the test failed, naming the text, if TryVersion
// rejects it; the function still returns, so callers go on with whatever TryVersion left in the
// result.
NormalizedVersion version(const char *text)
{
    NormalizedVersion parsed;
    EXPECT_TRUE(TryVersion(QString::fromLatin1(text), parsed)) << text;
    return parsed;
}

// Runs LoadConfig4Json on the raw bytes as though the running program were at the given version,
// 1.9.0 unless stated; update and forced-update decisions are measured against that version.
std::optional<TukServerData> load(const char *json, const char *running = "1.9.0")
{
    return LoadConfig4Json(QByteArray(json), version(running));
}

} // namespace

TEST(TryVersion, ReadsTwoToFourPartsAfterAnyLeadingV)
{
    // Each case gives the text, whether TryVersion accepts it, and the four parts it should yield.
    // Missing parts are zeros, so "1.4" becomes 1.4.0.0. Spaces around the text and any run of
    // leading v or V are allowed. A space after the v, empty or signed parts, letters, one part,
    // five parts or a part too large for its field are refused.
    const struct
    {
        const char *text;
        bool ok;
        NormalizedVersion parsed;
    } cases[] = {
        {"1.4", true, {{1, 4, 0, 0}}},
        {" v1.10 ", true, {{1, 10, 0, 0}}},
        {"vV1.2.3", true, {{1, 2, 3, 0}}},
        {"10.0.19045.7", true, {{10, 0, 19045, 7}}},
        {"1", false, {}},
        {"1.2.3.4.5", false, {}},
        {"1..2", false, {}},
        {"1.-2", false, {}},
        {"1.2a", false, {}},
        {"v 1.2", false, {}},
        {"1.99999999999", false, {}},
        {"", false, {}},
    };
    for (const auto &c : cases) {
        NormalizedVersion parsed {{9, 9, 9, 9}};
        EXPECT_EQ(TryVersion(QString::fromLatin1(c.text), parsed), c.ok) << c.text;
        EXPECT_EQ(parsed, c.parsed) << c.text;
    }
    EXPECT_LT(version("1.9"), version("1.10"));
    EXPECT_EQ(version("1.9"), version("1.9.0.0"));
    EXPECT_LT(version("1.9.0.1"), version("1.10"));
    // ToString(3) writes the first three parts, so the leading v is gone and the zero third part
    // is written out.
    EXPECT_EQ(version("v1.10").ToString(3), QStringLiteral("1.10.0"));
}

TEST(LoadConfig4Json, DecidesUpdateAndForcedUpdateByVersion)
{
    // Each case holds the raw JSON text of ver.latest and ver.warn, the LatestVersion expected
    // while 1.9.0 runs, and whether the update is forced. Traced: latest 1.9 equals the running
    // version, so there is no update. Latest 2.0 with warn 1.9.0 forces because 1.9.0 is not above
    // the warn version, while warn 1.8.9 does not force. Unparsable texts such as "latest" or
    // "soon" give no update or no force. JSON numbers are read from their written text, so 1.10
    // stays 1.10, not 1.1.
    const struct
    {
        const char *latest;
        const char *warn;
        std::optional<NormalizedVersion> expected;
        bool force;
    } cases[] = {
        {"\"v1.10\"", "\"\"", NormalizedVersion {{1, 10, 0, 0}}, false},
        {"\"1.9\"", "\"9.9\"", std::nullopt, false},
        {"\"1.8.5\"", "\"9.9\"", std::nullopt, false},
        {"\"2.0\"", "\"1.9.0\"", NormalizedVersion {{2, 0, 0, 0}}, true},
        {"\"2.0\"", "\"v1.9\"", NormalizedVersion {{2, 0, 0, 0}}, true},
        {"\"2.0\"", "\"1.8.9\"", NormalizedVersion {{2, 0, 0, 0}}, false},
        {"\"2.0\"", "\"soon\"", NormalizedVersion {{2, 0, 0, 0}}, false},
        {"2.1", "null", NormalizedVersion {{2, 1, 0, 0}}, false},
        {"1.10", "1.9", NormalizedVersion {{1, 10, 0, 0}}, true},
        {"\"latest\"", "\"9.0\"", std::nullopt, false},
    };
    for (const auto &c : cases) {
        // The value texts are spliced in as written, so quoted cases become JSON strings and
        // unquoted ones become numbers or null.
        const QByteArray json = QByteArray(R"({"state":true,"config":{"ver.latest":)") + c.latest
            + R"(,"ver.warn":)" + c.warn + "}}";
        const auto data = LoadConfig4Json(json, version("1.9.0"));
        ASSERT_TRUE(data) << json.constData();
        EXPECT_EQ(data->LatestVersion, c.expected) << json.constData();
        // HasUpdate() is expected to be true exactly when LatestVersion holds a value.
        EXPECT_EQ(data->HasUpdate(), c.expected.has_value());
        EXPECT_EQ(data->ForceUpdate, c.force) << json.constData();
    }
}

TEST(LoadConfig4Json, IgnoresAnswersWithoutTrueStateOrConfigObject)
{
    // state counts only as boolean true or as a string that, trimmed and case-folded, reads true;
    // 1, "1" and "yes" do not. config must be an object, the root must be an object, and the whole
    // input must parse with nothing after it. The last case puts bytes before the opening brace
    // and is still expected to be read.
    const struct
    {
        const char *json;
        bool answered;
    } cases[] = {
        {R"({"state":true,"config":{}})", true},
        {R"({"state":"TRUE","config":{}})", true},
        {R"({"state":" true ","config":{}})", true},
        {R"({"state":1,"config":{}})", false},
        {R"({"state":"1","config":{}})", false},
        {R"({"state":"yes","config":{}})", false},
        {R"({"state":"False","config":{}})", false},
        {R"({"state":false,"config":{}})", false},
        {R"({"state":null,"config":{}})", false},
        {R"({"config":{}})", false},
        {R"({"state":true})", false},
        {R"({"state":true,"config":null})", false},
        {R"({"state":true,"config":[]})", false},
        {R"({"state":true,"config":"{}"})", false},
        {R"([{"state":true,"config":{}}])", false},
        {R"({"state":true,"config":{})", false},
        {R"({"state":true,"config":{}} x)", false},
        {"", false},
        {"\xEF\xBB\xBF{\"state\":true,\"config\":{}}", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(load(c.json).has_value(), c.answered) << c.json;

    // Nesting deep enough to exhaust a recursive parser is a bad answer, at the root and in a
    // config value read as its JSON text.
    const QByteArray deepRoot = tuk::testing::nestedArrays();
    // Here the deep nesting is the value of ver.latest. The answer as a whole must still load, and
    // only that value is lost: LatestVersion stays empty.
    const QByteArray deepText
        = R"({"state":true,"config":{"ver.latest":)" + tuk::testing::nestedArrays() + "}}";
    EXPECT_FALSE(load(deepRoot.constData()).has_value());
    const auto answer = load(deepText.constData());
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->LatestVersion);
}

TEST(LoadConfig4Json, ReadsEveryTextAsItsJsonText)
{
    // Non-string values stand where texts are expected: a boolean, an object and a number, next to
    // a null version and an unknown key that must not spoil the answer.
    const auto data = load(R"({"state":true,"config":{
        "ver.msg": "  修复了若干问题\n ",
        "push_1": true, "url_1": "ftp://host/x",
        "push_2": {"a": 1.50, "b": [1, 2]}, "url_2": 12.50,
        "ver.latest": null, "extra": 1}})");
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->HasUpdate());
    // The update message is trimmed of surrounding whitespace and newlines.
    EXPECT_EQ(data->UpdateMessage, QStringLiteral("修复了若干问题"));
    // Boolean true becomes the text "True". The URL is kept as sent even though its scheme is not
    // a web one.
    EXPECT_EQ(data->Push1, (ServerPush {QStringLiteral("True"), QStringLiteral("ftp://host/x")}));
    // An object is kept as its exact source text, with spacing and 1.50 unchanged rather than
    // written out again.
    EXPECT_EQ(data->Push2.Text, QStringLiteral(R"({"a": 1.50, "b": [1, 2]})"));
    // A number keeps its written form, trailing zero included.
    EXPECT_EQ(data->Push2.Url, QStringLiteral("12.50"));

    // An empty push text yields an all-default ServerPush, while false still yields the text
    // "False".
    const auto empty = load(R"({"state":true,"config":{"push_1":"","push_2":false}})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Push1, ServerPush {});
    EXPECT_EQ(empty->Push2.Text, QStringLiteral("False"));
    EXPECT_TRUE(empty->UpdateMessage.isEmpty());
}

TEST(IsWebUrl, AcceptsOnlyAbsoluteHttpAddresses)
{
    const struct
    {
        const char *text;
        bool web;
    } cases[] = {
        {"https://example.com/news?id=3", true},
        {"http://127.0.0.1:8080/", true},
        {"HTTPS://Example.com", true},
        {"ftp://host/x", false},
        {"/relative/path", false},
        {"news/today", false},
        {"http://", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsWebUrl(QString::fromLatin1(c.text)), c.web) << c.text;
}
