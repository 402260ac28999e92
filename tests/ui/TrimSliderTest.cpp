// The trial range slider on its own: how Move clamps and rounds, what SetRange leaves quiet,
// and the colours it paints.
#include "ui/TrimSlider.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tuk {
// Lets gtest print a TrialRange as "[start, end]" when this file's checks fail.
inline void PrintTo(const TrialRange &range, std::ostream *os)
{
    *os << "[" << range.Start << ", " << range.End << "]";
}
} // namespace tuk

namespace tuk::ui {
namespace {

// 1,000 usable pixels between the margins.
constexpr int width = 1024;

// Each case maps x to seconds as (x − 12) / 1000 × media; for example, 12 + 250 on a 100 s clip
// gives 25 s. The moved thumb then stays inside 0..media and at least 1 ms from the other thumb,
// and is rounded to whole milliseconds with ties going to even.
TEST(TrimSlider, MoveClampsRoundsAndKeepsTheGap)
{
    const struct
    {
        const char *label;
        double media;
        TrialRange before;
        bool end;
        // Pixels on the 1024-wide slider, counted from its left edge, so the 12-pixel margin is
        // included.
        double x;
        TrialRange after;
    } cases[] = {
        {"start to the pointer", 100, {10, 50}, false, 12 + 250, {25, 50}},
        {"start onto the end stops 1 ms short", 100, {10, 50}, false, 12 + 800, {49.999, 50}},
        {"start left of the track", 100, {10, 50}, false, -300, {0, 50}},
        {"end right of the track", 100, {10, 50}, true, 5000, {10, 100}},
        {"end onto the start stops 1 ms short", 100, {10, 50}, true, 12, {10, 10.001}},
        {"half a millisecond rounds to even (down)", 1, {0.1, 1}, false, 12.5, {0, 1}},
        {"half a millisecond rounds to even (up)", 1, {0.1, 1}, false, 13.5, {0.002, 1}},
        {"two and a half milliseconds round to two", 1, {0.1, 1}, false, 14.5, {0.002, 1}},
        {"a sub-millisecond clip keeps its whole length as the gap",
         0.0004,
         {0, 0.0004},
         true,
         12,
         {0, 0.0004}},
        {"crossed limits: the end stays at the media's end",
         100,
         {99.9995, 100},
         true,
         12,
         {99.9995, 100}},
        {"crossed limits: the start stays at 0", 100, {0, 0.0005}, false, 500, {0, 0.0005}},
    };
    // Each case gets a fresh slider, so no state carries over between cases. Every Move must emit
    // Changed exactly once, even when the range ends up as it was.
    for (const auto &c : cases) {
        TrimSlider slider(c.media);
        slider.resize(width, slider.height());
        slider.SetRange(c.before);
        slider.SetEndSelected(c.end);
        QSignalSpy changed(&slider, &TrimSlider::Changed);
        // Worked through: 12.5 px on a 1 s clip is 0.0005 s, a tie that rounds to even 0.
        // Likewise, 13.5 px gives 0.0015 s and 14.5 px gives 0.0025 s, and both round to 0.002.
        slider.Move(c.x);
        // When the 1 ms gap cannot fit inside the limits, as with end 100 and start 99.9995, the
        // thumb keeps its place.
        EXPECT_EQ(slider.Range(), c.after) << c.label;
        ASSERT_EQ(changed.count(), 1) << c.label;
        EXPECT_EQ(changed[0][0].toDouble(), c.after.Start) << c.label;
        EXPECT_EQ(changed[0][1].toDouble(), c.after.End) << c.label;
    }
}

TEST(TrimSlider, SetRangeIsQuietAndTheLookIsTheTrialSliders)
{
    TrimSlider slider(100);
    slider.resize(width, slider.height());
    QSignalSpy changed(&slider, &TrimSlider::Changed);
    slider.SetRange({20, 60});
    // SetRange changes the range without emitting Changed.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(slider.height(), 44);
    EXPECT_EQ(slider.minimumWidth(), 240);
    EXPECT_EQ(slider.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(slider.accessibleName(), QStringLiteral("试压范围"));
    // 12 + 20 / 100 × 1000 = 212, so the start thumb is centred at x 212, and by the same sum the
    // end thumb at 60 s is centred at 612.
    EXPECT_EQ(slider.X(20), 212);

    const QImage image = slider.grab().toImage();
    const auto rgb = [&image](int x, int y) {
        return image.pixelColor(x, y).rgb();
    };
    EXPECT_EQ(rgb(100, 22), QColor(0xD8, 0xD8, 0xD8).rgb()) << "track before the span";
    EXPECT_EQ(rgb(400, 22), QColor(0x00, 0x67, 0xC0).rgb()) << "selected span";
    EXPECT_EQ(rgb(800, 22), QColor(0xD8, 0xD8, 0xD8).rgb()) << "track after the span";
    // The thumb's centre at x 212 is white, its outline 6 pixels to the left is blue, and its top
    // edge reaches y 8, while y 4 lies above it.
    EXPECT_EQ(rgb(212, 22), QColor(Qt::white).rgb()) << "inside the start thumb";
    EXPECT_EQ(rgb(612, 30), QColor(Qt::white).rgb()) << "inside the end thumb";
    EXPECT_EQ(rgb(206, 22), QColor(0x00, 0x67, 0xC0).rgb()) << "start thumb's outline";
    EXPECT_EQ(rgb(212, 8), QColor(0x00, 0x67, 0xC0).rgb()) << "start thumb's top edge";
    EXPECT_NE(rgb(212, 4), QColor(0x00, 0x67, 0xC0).rgb()) << "above the thumb";
}

TEST(TrimSlider, PressPicksTheNearerThumbATiePicksTheStartAndTheDragFollows)
{
    TrimSlider slider(100);
    slider.resize(width, slider.height());
    // The slider is shown and activated so that the press can give it focus.
    slider.show();
    slider.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&slider));
    slider.SetRange({20, 40});
    // X(30) = 312 is exactly 100 pixels from both thumbs, at 212 and 412.
    const QPoint between(int(slider.X(30)), 22);

    // Equally near both thumbs: the start thumb takes the press.
    QTest::mousePress(&slider, Qt::LeftButton, {}, between);
    EXPECT_TRUE(slider.IsDragging());
    EXPECT_FALSE(slider.EndSelected());
    EXPECT_TRUE(slider.hasFocus());
    // The press itself moves the start thumb to the pointer, before any drag.
    EXPECT_EQ(slider.Range(), (TrialRange {30, 40}));
    QTest::mouseMove(&slider, QPoint(int(slider.X(35)), 40));
    // The drag follows x only; the y of 40, below the middle, makes no difference.
    EXPECT_EQ(slider.Range(), (TrialRange {35, 40}));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(int(slider.X(35)), 40));
    EXPECT_FALSE(slider.IsDragging());
    QTest::mouseMove(&slider, QPoint(int(slider.X(10)), 22));
    EXPECT_EQ(slider.Range(), (TrialRange {35, 40})) << "moves after the release change nothing";

    // One pixel nearer the end thumb: the end thumb moves.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(int(slider.X(37.5)) + 1, 22));
    EXPECT_TRUE(slider.EndSelected());
    EXPECT_EQ(slider.Range(), (TrialRange {35, 37.6}));

    // Down selects the start thumb, Up the end thumb; Left and Right move by one second.
    QTest::keyClick(&slider, Qt::Key_Down);
    QTest::keyClick(&slider, Qt::Key_Left);
    EXPECT_EQ(slider.Range(), (TrialRange {34, 37.6}));
    QTest::keyClick(&slider, Qt::Key_Up);
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(slider.Range(), (TrialRange {34, 38.6}));
}

} // namespace
} // namespace tuk::ui
