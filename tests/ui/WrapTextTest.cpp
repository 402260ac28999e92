// Wrapped texts: a word wider than the line breaks inside, and a selection copies the text as
// written, line breaks included.
#include "ui/WrapText.h"
#include "support/TestPrinters.h"
#include "ui/Blocks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace tuk::ui {
namespace {

TEST(WrapText, AWordWiderThanTheLineBreaksInside)
{
    WrapText text(QString(120, u'x'), 14, colors::AppSecondary);
    // At 10'000 pixels the 120 characters fit on one line, so this height is one line's height,
    // the unit for the check below.
    const int oneLine = text.heightForWidth(10'000);
    EXPECT_GT(text.heightForWidth(200), 2 * oneLine);
    // The hint stays under 200, so the widget never asks for the unbroken word's full width.
    EXPECT_LT(text.minimumSizeHint().width(), 200);
}

TEST(WrapText, DraggingOrDoubleClickingSelectsAndCtrlCCopies)
{
    const QString message = QStringLiteral("文件不存在或已经被移动：\n/home/user/video.mp4");
    WrapText text(message, 14, colors::AppSecondary);
    text.SetSelectable(true);
    text.resize(400, text.heightForWidth(400));
    text.show();
    // Three pixels above the bottom edge lies inside the last line, the one holding the path.
    const int lastLine = text.height() - 3;

    // Dragging across the whole last line must select only the path, without the line before it or
    // the line break.
    QTest::mousePress(&text, Qt::LeftButton, Qt::NoModifier, QPoint(1, lastLine));
    QTest::mouseMove(&text, QPoint(399, lastLine));
    QTest::mouseRelease(&text, Qt::LeftButton, Qt::NoModifier, QPoint(399, lastLine));
    EXPECT_EQ(text.SelectedText(), QStringLiteral("/home/user/video.mp4"));

    // A double-click in the first line and then Ctrl+C are expected to put the whole message, line
    // break included, on the clipboard.
    QTest::mouseDClick(&text, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    QTest::keyClick(&text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), message);
}

} // namespace
} // namespace tuk::ui
