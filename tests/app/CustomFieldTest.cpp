// Custom-value fields: digits-only input, ranges, and which typed values reach which tasks.
#include "app/CustomField.h"
#include "AppParts.h"
#include "app/SelectionView.h"
#include "support/MediaJobBuilder.h"

#include "support/RecordHelpers.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

using namespace tuk;
using tuk::test::ProbedJob;
using tuk::testing::dec;
using Outcome = CustomCommit::Outcome;

namespace {

// The options a commit leaves in a fresh record, or nothing when it applies no change.
std::optional<EncodeOptions> Applied(const CustomCommit &commit)
{
    // Only an applied commit carries a change; it is run on a default record so the tests can read
    // the fields it sets.
    if (commit.Result != Outcome::Applied)
        return std::nullopt;
    EncodeOptions options;
    commit.Change(options);
    return options;
}

} // namespace

// Keys arrive one at a time and the text is replaced whenever the field returns a reduced form:
// "1a" becomes "1", and "12.3." becomes "12.3", so the second dot never stays and "12.34" is left.
TEST(CustomField, TypingKeepsDigitsAndTheFirstDot)
{
    CustomField field(CustomFieldKind::Crf);
    // Focus is taken first, as a user would, before any text changes.
    field.OnFocus({});
    QString text;
    for (QChar key : QStringLiteral("1a2.3.4")) {
        text += key;
        if (const std::optional<QString> reduced = field.OnTextChanged(text, true, false))
            text = *reduced;
    }
    EXPECT_EQ(text, QStringLiteral("12.34"));
    EXPECT_TRUE(field.Typed());

    const struct
    {
        const char16_t *in;
        const char16_t *out;
    } cases[] = {{u"-5", u"5"},   {u" 1 2 ", u"12"}, {u"..5.", u".5"},
                 {u"1e3", u"13"}, {u"１２", u""},    {u"", u""}};
    // Only ASCII digits and the first dot survive: "-5" loses the sign, "..5." becomes ".5", "1e3"
    // becomes "13", and full-width digits are dropped entirely.
    for (const auto &c : cases)
        EXPECT_EQ(NumericText(QString::fromUtf16(c.in)), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

// Values are checked against each field's range and at most three decimals by value, so "12.3450"
// passes while "12.3456" does not; a value far too large for any integer is refused too.
TEST(CustomField, RangesAndDecimalsOfEachField)
{
    const struct
    {
        CustomFieldKind kind;
        const char *text;
        bool accepted;
    } cases[] = {
        {CustomFieldKind::Crf, "12.5", true},
        {CustomFieldKind::Crf, "0", true},
        {CustomFieldKind::Crf, "51", true},
        {CustomFieldKind::Crf, "52", false},
        {CustomFieldKind::Crf, "12.3456", false},
        {CustomFieldKind::Crf, "12.3450", true}, // three decimals by value
        {CustomFieldKind::Crf, "", false},
        {CustomFieldKind::Crf, ".", false},
        {CustomFieldKind::Crf, "1.2.3", false},
        {CustomFieldKind::Crf, "-1", false},
        {CustomFieldKind::Bitrate, "0.1", true},
        {CustomFieldKind::Bitrate, "0.099", false},
        {CustomFieldKind::Bitrate, "1000", true},
        {CustomFieldKind::Bitrate, "1000.001", false},
        {CustomFieldKind::FrameRate, "1", true},
        {CustomFieldKind::FrameRate, "0.999", false},
        {CustomFieldKind::FrameRate, "23.976", true},
        {CustomFieldKind::FrameRate, "240.001", false},
        {CustomFieldKind::AudioBitrate, "8", true},
        {CustomFieldKind::AudioBitrate, "7.999", false},
        {CustomFieldKind::AudioBitrate, "1000", true},
        {CustomFieldKind::AudioBitrate, "99999999999999999999999999999999", false},
    };
    // A fresh field per case, committed as typed with an empty selection, so only the text
    // decides.
    for (const auto &c : cases) {
        CustomField field(c.kind);
        const CustomCommit commit = field.Commit(QString::fromLatin1(c.text), true, {});
        EXPECT_EQ(commit.Result, c.accepted ? Outcome::Applied : Outcome::Refused)
            << int(c.kind) << " " << c.text;
        // A refusal carries the same text as the field's tool tip, which states the range.
        if (!c.accepted)
            EXPECT_EQ(commit.Message, CustomValueToolTip(c.kind)) << c.text;
    }
}

TEST(CustomField, AcceptedValuesBecomeCustomEdits)
{
    CustomField crf(CustomFieldKind::Crf);
    const auto crfOptions = Applied(crf.Commit(QStringLiteral("12.5"), true, {}));
    ASSERT_TRUE(crfOptions);
    EXPECT_EQ(crfOptions->Quality, dec("12.5"));
    EXPECT_TRUE(crfOptions->CustomCrf);

    CustomField bitrate(CustomFieldKind::Bitrate);
    const auto rateOptions = Applied(bitrate.Commit(QStringLiteral("7.5"), true, {}));
    ASSERT_TRUE(rateOptions);
    EXPECT_EQ(rateOptions->Quality, dec("-7.5"));
    EXPECT_TRUE(rateOptions->CustomBitrate);

    CustomField frameRate(CustomFieldKind::FrameRate);
    const auto fpsOptions = Applied(frameRate.Commit(QStringLiteral("29.97"), true, {}));
    ASSERT_TRUE(fpsOptions);
    EXPECT_EQ(fpsOptions->FrameRate, dec("29.97"));
    EXPECT_TRUE(fpsOptions->CustomFrameRate);

    CustomField audio(CustomFieldKind::AudioBitrate);
    const auto audioOptions = Applied(audio.Commit(QStringLiteral("96"), true, {}));
    ASSERT_TRUE(audioOptions);
    EXPECT_EQ(audioOptions->AudioMode, AudioMode::Custom);
    EXPECT_EQ(audioOptions->CustomAudioBitrate, 96);
}

// The exact wording the user sees: each numeric field names its range, the three-decimal limit and
// that Enter or leaving the field applies it.
TEST(CustomField, TextsAsTheUserSeesThem)
{
    EXPECT_EQ(
        CustomValueToolTip(CustomFieldKind::Bitrate),
        QStringLiteral("自定码率：0.1～1000 Mbps，最多三位小数；输入后按Enter或移开焦点应用。"));
    EXPECT_EQ(CustomValueToolTip(CustomFieldKind::Crf),
              QStringLiteral("自定CRF：0～51，最多三位小数；输入后按Enter或移开焦点应用。"
                             "GPU使用对应硬件质量控制，数值不等价。"));
    EXPECT_EQ(CustomValueToolTip(CustomFieldKind::FrameRate),
              QStringLiteral("自定帧率：1～240 fps，最多三位小数；输入后按Enter或移开焦点应用。"));
    EXPECT_EQ(
        CustomValueToolTip(CustomFieldKind::AudioBitrate),
        QStringLiteral("自定音频码率：8～1000 kbps，最多三位小数；输入后按Enter或移开焦点应用。"));
    EXPECT_EQ(CustomValueToolTip(CustomFieldKind::Lut2Strength),
              QStringLiteral("输入0～200的整数，按Enter或移开焦点应用。"));
}

// Which combinations of typing, refreshes and extra commit flags leave the options untouched.
TEST(CustomField, WhenACommitDoesNothing)
{
    const JobList selection {ProbedJob(QStringLiteral("/media/a.mp4"))};
    CustomField field(CustomFieldKind::Crf);
    field.OnFocus(selection);
    // Leaving the field without typing applies nothing, even a valid text.
    EXPECT_EQ(field.Commit(QStringLiteral("20"), false, selection).Result, Outcome::Nothing);
    // A refresh writing the text is not typing.
    EXPECT_FALSE(field.OnTextChanged(QStringLiteral("20"), true, true));
    // Neither the refresh above nor a change with the second argument false counts as typing.
    EXPECT_FALSE(field.Typed());
    field.OnTextChanged(QStringLiteral("21"), false, false);
    EXPECT_FALSE(field.Typed());

    field.OnTextChanged(QStringLiteral("22"), true, false);
    // Even after typing, a valid value committed with these extra flags applies nothing.
    EXPECT_EQ(field.Commit(QStringLiteral("22"), true, selection, false).Result, Outcome::Nothing);
    EXPECT_EQ(field.Commit(QStringLiteral("22"), true, selection, true, true).Result,
              Outcome::Nothing);
    // A refused value keeps the typed flag, so leaving the field tries again.
    EXPECT_EQ(field.Commit(QStringLiteral("52"), false, selection).Result, Outcome::Refused);
    EXPECT_TRUE(field.Typed());
    // A successful commit clears the typed flag, so committing the same text again yields Nothing.
    EXPECT_EQ(field.Commit(QStringLiteral("22"), false, selection).Result, Outcome::Applied);
    EXPECT_FALSE(field.Typed());
    EXPECT_EQ(field.Commit(QStringLiteral("22"), false, selection).Result, Outcome::Nothing);
}

// The field remembers the selection it was focused with and refuses to apply to any other list.
TEST(CustomField, ValueTypedForOneSelectionIsNeverAppliedToAnother)
{
    tuk::test::AppParts app;
    const JobPtr a = ProbedJob(QStringLiteral("/media/a.mp4"));
    const JobPtr b = ProbedJob(QStringLiteral("/media/b.mp4"));
    const JobPtr c = ProbedJob(QStringLiteral("/media/c.mp4"));
    for (const JobPtr &job : {a, b, c})
        app.workspace.Tasks().Append(job);
    const EncodeOptions before = c->Options();

    CustomField field(CustomFieldKind::Crf);
    field.OnFocus({a, b});
    field.OnTextChanged(QStringLiteral("18"), true, false);
    // The user clicks task c in the list; the field then loses the focus.
    const CustomCommit lost = field.Commit(QStringLiteral("18"), false, {c});
    // Discarded also clears the typed flag, so the text cannot reach c on a later commit.
    EXPECT_EQ(lost.Result, Outcome::Discarded);
    EXPECT_FALSE(field.Typed());
    EXPECT_EQ(c->Options(), before);

    // The same tasks in another order are another selection too.
    field.OnFocus({a, b});
    field.OnTextChanged(QStringLiteral("18"), true, false);
    EXPECT_EQ(field.Commit(QStringLiteral("18"), true, {b, a}).Result, Outcome::Discarded);

    // Hidden while typed in: the text is dropped, and leaving the field later applies nothing.
    field.OnFocus({a, b});
    field.OnTextChanged(QStringLiteral("17"), true, false);
    // Dropping the typed text is what makes the later commit with the same selection yield
    // Nothing.
    field.DropTyped();
    field.OnFocus({a, b});
    EXPECT_EQ(field.Commit(QStringLiteral("17"), false, {a, b}).Result, Outcome::Nothing);

    field.OnFocus({a, b});
    field.OnTextChanged(QStringLiteral("18"), true, false);
    const CustomCommit enter = field.Commit(QStringLiteral("18"), true, {a, b});
    ASSERT_EQ(enter.Result, Outcome::Applied);
    // The change applies only to the tasks the editor is given; c keeps its earlier options.
    app.editor.Edit({{a, b}, nullptr}, enter.Change);
    EXPECT_EQ(a->Options().Quality, 18);
    EXPECT_EQ(b->Options().Quality, 18);
    EXPECT_EQ(c->Options(), before);
}

// Strength accepts whole numbers 0 to 200; leading zeros are read by value and the committed text
// is rewritten, so "050" becomes "50".
TEST(CustomField, LutStrength)
{
    const struct
    {
        const char16_t *text;
        std::optional<int> strength;
    } cases[] = {{u"150", 150},       {u"0", 0},
                 {u"200", 200},       {u"050", 50},
                 {u"201", {}},        {u"1.5", {}},
                 {u"-1", {}},         {u"", {}},
                 {u"1 0", {}},        {u"0000000000000000200", 200},
                 {u"99999999999", {}}};
    for (const auto &c : cases) {
        CustomField field(CustomFieldKind::Lut1Strength);
        const CustomCommit commit = field.Commit(QString::fromUtf16(c.text), true, {});
        const auto options = Applied(commit);
        ASSERT_EQ(options.has_value(), c.strength.has_value())
            << QString::fromUtf16(c.text).toStdString();
        if (c.strength) {
            EXPECT_EQ(options->Lut1Strength, *c.strength);
            // A commit to the first strength leaves the second at 100 in the fresh record.
            EXPECT_EQ(options->Lut2Strength, 100);
            EXPECT_EQ(commit.Text, QString::number(*c.strength));
        } else {
            EXPECT_EQ(commit.Result, Outcome::Refused);
        }
    }

    // No digits-only rewriting here, and losing the focus without typing applies nothing.
    CustomField field(CustomFieldKind::Lut2Strength);
    // Unlike the numeric fields, no rewritten text comes back, so "5%" stays as typed.
    EXPECT_FALSE(field.OnTextChanged(QStringLiteral("5%"), true, false));
    CustomField untouched(CustomFieldKind::Lut2Strength);
    EXPECT_EQ(untouched.Commit(QStringLiteral("80"), false, {}).Result, Outcome::Nothing);

    // Applying a strength directly yields an applied change and leaves the typed flag clear.
    const auto reset = Applied(field.ApplyStrength(100));
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->Lut2Strength, 100);
    EXPECT_FALSE(field.Typed());
    // Slider values are rounded, with halves going to the even neighbour here: 100.5 gives 100 and
    // 101.5 gives 102.
    EXPECT_EQ(SliderStrength(100.5), 100);
    EXPECT_EQ(SliderStrength(101.5), 102);
    EXPECT_EQ(SliderStrength(37.4), 37);
}
