// The building blocks: grids read their column definitions, classes add up, glyphs draw.
#include "ui/Blocks.h"
#include "ui/GlyphButton.h"
#include "ui/Glyphs.h"

#include <QGridLayout>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace tuk::ui {
namespace {

TEST(Blocks, GridColumnsAreFixedStarOrAuto)
{
    // One column per comma-separated entry. A number is a fixed minimum width with no stretch, n*
    // a stretch of n, a bare * a stretch of 1, and Auto neither stretch nor minimum width.
    std::unique_ptr<QGridLayout> grid(Grid(QStringLiteral("80,3*,Auto,*")));
    EXPECT_EQ(grid->columnMinimumWidth(0), 80);
    EXPECT_EQ(grid->columnStretch(0), 0);
    EXPECT_EQ(grid->columnStretch(1), 3);
    EXPECT_EQ(grid->columnStretch(2), 0);
    EXPECT_EQ(grid->columnMinimumWidth(2), 0);
    EXPECT_EQ(grid->columnStretch(3), 1);
}

TEST(Blocks, ClassesAddAndRemoveWithoutRepeats)
{
    std::unique_ptr<GlyphButton> button(Button(QStringLiteral("设置")));
    Command(button.get(), QStringLiteral("设置"), QStringLiteral("settings"), true);
    // The expected property lists each class once, so adding a class that is already present does
    // not repeat it.
    AddClass(button.get(), QStringLiteral("command primary"));
    EXPECT_EQ(button->property("class").toString(), QStringLiteral("desktop command primary"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("设置"));
    // Removing one class leaves the others in place.
    RemoveClass(button.get(), QStringLiteral("command"));
    EXPECT_FALSE(HasClass(button.get(), QStringLiteral("command")));
    EXPECT_TRUE(HasClass(button.get(), QStringLiteral("primary")));
}

TEST(Glyphs, UnknownKeysDrawTheVideoGlyph)
{
    // Unknown keys fall back to the video path. Because matching is case-sensitive, an empty key
    // and "Play" both get it, while "play" has a path of its own.
    const QString video = GlyphPathData(QStringLiteral("video"));
    EXPECT_EQ(video, QStringLiteral("M2,3 L14,3 L14,13 L2,13 Z M6,6 L10,8 L6,10 Z"));
    EXPECT_EQ(GlyphPathData(QString()), video);
    EXPECT_EQ(GlyphPathData(QStringLiteral("Play")), video); // matching is case-sensitive
    EXPECT_NE(GlyphPathData(QStringLiteral("play")), video);
}

TEST(Glyphs, StrokeIsDrawnInTheGivenColour)
{
    // "remove" is one horizontal stroke through the middle of its square.
    const QImage image
        = GlyphPixmap(QStringLiteral("remove"), 32, QColor(0xC4, 0x2B, 0x1C), 1.0).toImage();
    EXPECT_EQ(image.pixelColor(16, 16).rgb(), QColor(0xC4, 0x2B, 0x1C).rgb());
    EXPECT_EQ(image.pixelColor(16, 4).alpha(), 0);
}

} // namespace
} // namespace tuk::ui
