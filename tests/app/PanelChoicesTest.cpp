// The parameters panel's choice tables: every toggle's key puts into the options the value the
// tasks have always stored, and the same options light that toggle again.
#include "app/PanelChoices.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tuk;

TEST(PanelChoices, EachToggleStoresItsValueAndLightsItselfAgain)
{
    // Each row finds a toggle by its visible label in one table and checks what Apply writes into
    // fresh options. "1/2" and "75%" both clear HeightMode and store 2 and 75; "CRF" stores 25,
    // and "CRF 30" stores 30 with CustomCrf clear.
    const struct
    {
        const ChoiceTable &table;
        const char *label;
        std::function<bool(const EncodeOptions &)> stored;
    } cases[] = {
        {choices::Codecs(), "x264",
         [](const EncodeOptions &o) {
             return o.Codec == VideoCodec::H264 && o.Engine == Engine::Cpu;
         }},
        {choices::Sizes(), "1/2",
         [](const EncodeOptions &o) {
             return !o.HeightMode && o.Size == 2;
         }},
        {choices::Sizes(), "75%",
         [](const EncodeOptions &o) {
             return !o.HeightMode && o.Size == 75;
         }},
        {choices::Sizes(), "1080p",
         [](const EncodeOptions &o) {
             return o.HeightMode && o.Size == 1080;
         }},
        {choices::RateModes(), "CRF",
         [](const EncodeOptions &o) {
             return o.Quality == 25;
         }},
        {choices::Bitrates(), "5 Mbps",
         [](const EncodeOptions &o) {
             return o.Quality == -5 && !o.CustomBitrate;
         }},
        {choices::Crfs(), "CRF 30",
         [](const EncodeOptions &o) {
             return o.Quality == 30 && !o.CustomCrf;
         }},
        {choices::FrameRates(), "原帧率",
         [](const EncodeOptions &o) {
             return o.FrameRate == 0 && !o.CustomFrameRate;
         }},
        {choices::AudioModes(), "MP3 128",
         [](const EncodeOptions &o) {
             return o.AudioMode == AudioMode::Mp3128;
         }},
        {choices::Transforms(), "左右镜像",
         [](const EncodeOptions &o) {
             return o.Transform == VideoTransform::MirrorHorizontal;
         }},
    };
    for (const auto &c : cases) {
        // Labels are compared as UTF-8 text so the non-ASCII ones match. If a label appeared
        // twice, the last match would be kept.
        const PanelChoice *found = nullptr;
        for (const QList<PanelChoice> &row : c.table.Rows)
            for (const PanelChoice &choice : row)
                if (choice.Text() == QString::fromUtf8(c.label))
                    found = &choice;
        ASSERT_NE(found, nullptr) << c.label;
        // Options start at their defaults for each row, so the check sees only what Apply wrote
        // for this key.
        EncodeOptions options;
        choices::Apply(c.table.Group, found->Key, options);
        EXPECT_TRUE(c.stored(options)) << c.label;
        // KeyOf must map those options back to the same key, which is how the toggle lights again.
        EXPECT_EQ(choices::KeyOf(c.table.Group, options), found->Key) << c.label;
    }

    // Every toggle of every table comes back as itself.
    for (const ChoiceTable *table : {&choices::Codecs(), &choices::Sizes(), &choices::RateModes(),
                                     &choices::Bitrates(), &choices::Crfs(), &choices::FrameRates(),
                                     &choices::AudioModes(), &choices::Transforms()}) {
        // Every toggle of all eight tables must round-trip through Apply and KeyOf, and must count
        // as a toggle value for HoldsToggleValue.
        for (const QList<PanelChoice> &row : table->Rows) {
            for (const PanelChoice &choice : row) {
                EncodeOptions options;
                choices::Apply(table->Group, choice.Key, options);
                EXPECT_EQ(choices::KeyOf(table->Group, options), choice.Key) << choice.Label;
                EXPECT_TRUE(choices::HoldsToggleValue(table->Group, options)) << choice.Label;
            }
        }
    }
}

// SetQuality(-12, true) lights no toggle. Neither does a CRF of 23 or a frame rate of 50 set with
// false, so HoldsToggleValue depends on the value itself and not only on that flag.
TEST(PanelChoices, CustomValuesLightNoToggle)
{
    EncodeOptions options;
    options.SetQuality(-12, true);
    EXPECT_FALSE(choices::HoldsToggleValue(ChoiceGroup::Quality, options));
    options.SetQuality(23, false);
    EXPECT_FALSE(choices::HoldsToggleValue(ChoiceGroup::Quality, options));
    options.SetFrameRate(50, false);
    EXPECT_FALSE(choices::HoldsToggleValue(ChoiceGroup::FrameRate, options));
    // For a frame rate no toggle holds, KeyOf yields std::nullopt rather than some other key.
    EXPECT_EQ(choices::KeyOf(ChoiceGroup::FrameRate, options), std::nullopt);
}
