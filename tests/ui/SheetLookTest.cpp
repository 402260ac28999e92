// What the style sheet decides, measured on the drawn window: the heights of the controls it
// sizes, and the colours of texts and glyphs painted inside styled buttons.
#include "WindowTestSupport.h"

#include "app/UpdateNoticeView.h"
#include "ui/AppStyle.h"
#include "ui/Blocks.h"
#include "ui/Dialog.h"
#include "ui/GlyphButton.h"
#include "ui/SavePresetDialog.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"
#include "ui/TrialDialog.h"
#include "ui/UpdateDialog.h"
#include "ui_support/Settle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tuk::test {
namespace {

struct Look : WindowFixture
{
    JobPtr a = ProbedTask(Path(QStringLiteral("a.mp4")));

    Look()
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->setMinimumSize(0, 0);
        window->resize(1240, 820);
        EXPECT_TRUE(testing::AwaitSettled(*window, QSize(1240, 820)));
    }

    template<typename T = QWidget>
    T *Named(const QWidget *root, const char *name)
    {
        auto *found = root->findChild<T *>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void AddTask()
    {
        Work().Tasks().Append(a);
        window->RefreshSelection();
        window->Queue()->List()->SelectTasks({a});
        EXPECT_TRUE(testing::Settle());
    }
};

// The darkest pixel of what the widget draws: on the window's light backgrounds, the full ink of
// its text or glyph.
QColor Ink(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    QColor darkest = Qt::white;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() == 255
                && image.pixelColor(x, y).lightness() < darkest.lightness())
                darkest = image.pixelColor(x, y);
    return darkest;
}

QString Hex(const QColor &colour)
{
    return colour.name(QColor::HexRgb).toUpper();
}

TEST(SheetLook, ControlsAreAsHighAsTheSheetSays)
{
    Look f;
    f.AddTask();
    struct Case
    {
        const char *name;
        QSize size; // a width of 0 is not checked
    };
    const auto check = [](QWidget *root, std::initializer_list<Case> cases) {
        for (const Case &c : cases) {
            auto *widget = root->findChild<QWidget *>(QString::fromLatin1(c.name));
            ASSERT_NE(widget, nullptr) << c.name;
            EXPECT_EQ(widget->height(), c.size.height()) << c.name;
            if (c.size.width() > 0)
                EXPECT_EQ(widget->width(), c.size.width()) << c.name;
        }
    };
    check(f.window.get(), {{"start", {0, 36}}, {"stop", {0, 36}}});
    const QList<ui::GlyphButton *> helps = f.window->findChildren<ui::GlyphButton *>();
    int helpButtons = 0;
    for (ui::GlyphButton *button : helps) {
        if (button->accessibleName() != QStringLiteral("查看说明") || !button->isVisible())
            continue;
        ++helpButtons;
        EXPECT_EQ(button->size(), QSize(28, 28))
            << button->parentWidget()->objectName().toStdString();
    }
    EXPECT_GT(helpButtons, 0);

    ui::TrialDialog trial(f.window.get(), f.a->Path(), 62);
    trial.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&trial));
    check(&trial, {{"trial-start", {0, 36}}, {"trial-end", {0, 36}}});
    KeepScreenshot(trial.grab().toImage(), QStringLiteral("trial.png"));
    trial.close();

    ui::SavePresetDialog preset(f.window.get(), f.window->Session(), {{f.a}, f.a}, f.a);
    preset.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preset));
    check(&preset, {{"preset-name", {0, 36}}, {"preset-path-input", {0, 36}}});
    preset.close();
}

TEST(SheetLook, TextsInsideStyledButtonsKeepTheirColours)
{
    Look f;
    // Nothing selected: the empty-list hint's glyph has the text colour, and the disabled LUT
    // file links are drawn as links (no box), in the disabled text colour.
    auto *hint = f.Named(f.window.get(), "empty-hint");
    QWidget *glyph = nullptr;
    for (QWidget *child : hint->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QPushButton *>(child))
            glyph = child;
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(Hex(Ink(glyph)), QStringLiteral("#242424"));

    auto *lut = f.Named<QPushButton>(f.window.get(), "lut1-file");
    ASSERT_FALSE(lut->isEnabled());
    for (QWidget *up = lut->parentWidget(); up; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up))
            area->ensureWidgetVisible(lut);
    ASSERT_TRUE(testing::Settle());
    const QImage window = f.window->grab().toImage();
    const QRect link(lut->mapTo(f.window.get(), QPoint()), lut->size());
    const QColor card = window.pixelColor(link.left() - 1, link.center().y());
    EXPECT_EQ(Hex(card), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(Hex(window.pixelColor(link.left(), link.center().y())), Hex(card)); // no border
    EXPECT_EQ(Hex(window.pixelColor(link.right() - 3, link.top() + 3)), Hex(card)); // no fill
    EXPECT_EQ(Hex(Ink(lut)), QStringLiteral("#9D9D9D"));
    KeepScreenshot(f.Named(f.window.get(), "other-panel")->grab().toImage(),
                   QStringLiteral("lut-links-disabled.png"));

    // The fold toggle's text.
    f.AddTask();
    auto *fold = f.Named(f.window.get(), "fold-其他");
    ASSERT_NE(fold, nullptr);
    auto *foldText = fold->findChild<QLabel *>();
    ASSERT_NE(foldText, nullptr);
    EXPECT_EQ(Hex(Ink(foldText)), QStringLiteral("#424242"));

    // A link under the pointer turns darker.
    ASSERT_TRUE(lut->isEnabled());
    EXPECT_EQ(Hex(Ink(lut)), QStringLiteral("#0067C0"));
    QTest::mouseMove(lut, lut->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lut->underMouse(); }));
    EXPECT_EQ(Hex(Ink(lut)), QStringLiteral("#004578"));
    QTest::mouseMove(f.window.get(), QPoint(2, 2));

    // The template popup: the template in the secondary colour, its preview muted.
    QTest::mouseClick(f.Named<QPushButton>(f.window.get(), "path-templates"), Qt::LeftButton);
    QWidget *popup = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (popup = QApplication::activePopupWidget()); }));
    auto *choice = popup->findChild<QPushButton *>(QStringLiteral("path-template"));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(Hex(Ink(f.Named(choice, "template-text"))), QStringLiteral("#616161"));
    EXPECT_EQ(Hex(Ink(f.Named(choice, "template-preview"))), QStringLiteral("#757575"));
    KeepScreenshot(popup->grab().toImage(), QStringLiteral("template-popup.png"));
    popup->close();
}

// The cards' strips reach the border (no white seam inside it) and give way to the rounded
// corners, where the window's background shows.
TEST(SheetLook, CardsClipTheirStripsToTheRoundedBorder)
{
    Look f;
    f.AddTask();
    QWidget *window = f.window.get();
    QWidget *card = f.Named(window, "task-card");
    QWidget *columns = f.Named(window, "column-header");
    QWidget *info = f.Named(window, "info-area");
    const QImage image = window->grab().toImage();
    KeepScreenshot(image.copy(QRect(card->mapTo(window, QPoint()), card->size())),
                   QStringLiteral("task-card.png"));
    const QRect c(card->mapTo(window, QPoint()), card->size());
    const auto at = [&](int x, int y) {
        return Hex(image.pixelColor(x, y));
    };
    const int columnsMiddle = columns->mapTo(window, columns->rect().center()).y();
    const int infoMiddle = info->mapTo(window, info->rect().center()).y();
    const QString strip = QStringLiteral("#FAFAFA");
    // Right inside the 1-pixel border.
    EXPECT_EQ(at(c.left() + 1, columnsMiddle), strip);
    EXPECT_EQ(at(c.right() - 1, columnsMiddle), strip);
    EXPECT_EQ(at(c.left() + 1, infoMiddle), strip);
    EXPECT_EQ(at(c.right() - 1, infoMiddle), strip);
    EXPECT_EQ(at(c.center().x(), c.bottom() - 1), strip);
    EXPECT_EQ(at(c.center().x(), c.bottom()), QStringLiteral("#DFDFDF"));
    // The bottom corners: the window outside the arc, the border on it, never the strip.
    for (const int x : {c.left(), c.right()}) {
        const int inward = x == c.left() ? 1 : -1;
        EXPECT_EQ(at(x, c.bottom()), QStringLiteral("#F3F3F3")) << x;
        EXPECT_EQ(at(x + inward, c.bottom() - 1), QStringLiteral("#F3F3F3")) << x;
        EXPECT_NE(at(x + 2 * inward, c.bottom() - 2), strip) << x;
        EXPECT_EQ(at(x + 8 * inward, c.bottom() - 8), strip) << x;
    }
}

TEST(SheetLook, SmallSizesOfTheParametersAndTheCheckBoxes)
{
    Look f;
    f.AddTask();
    QWidget *window = f.window.get();
    // The rate tabs fill their frame: 32 high inside its 1-pixel border.
    QWidget *tabs = f.Named(window, "rate-tabs");
    for (const char *name : {"rate-bitrate", "rate-crf"}) {
        QWidget *tab = f.Named(window, name);
        EXPECT_EQ(tab->height(), 32) << name;
        EXPECT_EQ(tab->mapTo(tabs, QPoint()).y(), 1) << name;
    }
    EXPECT_EQ(tabs->height(), 34);

    // The custom audio codec box has its column's width.
    QPushButton *custom = nullptr;
    for (QPushButton *button : window->findChildren<QPushButton *>())
        if (button->accessibleName() == QStringLiteral("音频 自定"))
            custom = button;
    ASSERT_NE(custom, nullptr);
    QTest::mouseClick(custom, Qt::LeftButton);
    ASSERT_TRUE(testing::Settle());
    auto *codec = f.Named<QComboBox>(window, "custom-audio-codec");
    ASSERT_TRUE(codec->isVisible());
    EXPECT_EQ(codec->width(), 104);

    // A check box: the box at its left edge, 8 pixels, then the text.
    auto *overwrite = f.Named<QCheckBox>(window, "overwrite");
    QStyleOptionButton option;
    option.initFrom(overwrite);
    option.text = overwrite->text();
    const QRect box
        = overwrite->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, overwrite);
    const QRect text
        = overwrite->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, overwrite);
    EXPECT_EQ(box.left(), 0);
    EXPECT_EQ(text.left() - box.right() - 1, 8);
}

// The rows of ink of a drawn text, as (first row, last row) pairs.
QList<std::pair<int, int>> InkRows(const QImage &image)
{
    QList<std::pair<int, int>> rows;
    bool inside = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = image.pixelColor(x, y).lightness() < 160;
        if (ink && !inside)
            rows.append({y, y});
        if (ink)
            rows.last().second = y;
        inside = ink;
    }
    return rows;
}

TEST(SheetLook, WrappedTextsKeepTheirLineHeights)
{
    for (const auto &[size, pitch] : {std::pair {12, 16}, std::pair {14, 20}}) {
        SCOPED_TRACE(size);
        std::unique_ptr<QLabel> text(ui::Text(QStringLiteral("中国\n中国\n中国"), size, Qt::black));
        text->setAutoFillBackground(true);
        text->resize(200, text->heightForWidth(200));
        EXPECT_EQ(text->height(), 3 * pitch);
        const QList<std::pair<int, int>> rows = InkRows(text->grab().toImage());
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[1].first - rows[0].first, pitch);
        EXPECT_EQ(rows[2].first - rows[1].first, pitch);
    }
}

// A dialog's window frame is centred on the owner's frame, also when it was resized after it was
// made; the update dialog is 420 wide.
TEST(SheetLook, DialogsAreCentredOnTheirOwner)
{
    // Small enough that every dialog fits inside the test screen around it.
    QWidget ownerWindow;
    QWidget *window = &ownerWindow;
    window->resize(700, 560);
    window->move(20, 10);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(testing::AwaitSettled(*window, QSize(700, 560)));
    const QRect owner = window->frameGeometry();
    const auto expectCentred = [&](QDialog *dialog, const char *name) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog)) << name;
        const QRect frame = dialog->frameGeometry();
        EXPECT_NEAR(2 * frame.x() + frame.width(), 2 * owner.x() + owner.width(), 1) << name;
        EXPECT_NEAR(2 * frame.y() + frame.height(), 2 * owner.y() + owner.height(), 1) << name;
    };

    std::unique_ptr<ui::Dialog> message(ui::MessageDialog(window, QStringLiteral("任务信息"),
                                                          QStringLiteral("当前任务尚无日志。")));
    message->show();
    expectCentred(message.get(), "message");
    message->close();

    NormalizedVersion running;
    ASSERT_TRUE(TryVersion(u"1.0.0", running));
    const std::optional<TukServerData> answer
        = LoadConfig4Json(QByteArray(R"({"state":true,"config":{"ver.latest":"1.2"}})"), running);
    ASSERT_TRUE(answer);
    ui::UpdateDialog update(window, *answer, QStringLiteral("1.0.0"));
    update.show();
    expectCentred(&update, "update");
    EXPECT_EQ(update.width(), 420);
    KeepScreenshot(update.grab().toImage(), QStringLiteral("update.png"));
    update.close();
}

// The sheet names its colours and the table gives them: no name the table lacks, and no colour
// written into the sheet beside the table.
TEST(SheetLook, TheSheetsColoursComeFromTheColourTable)
{
    QStringList unknown;
    const QString sheet = ui::StyleSheet(&unknown);
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(u' ').toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("color: #242424;")));

    QFile raw(QStringLiteral(":/ui/Styles/tukpress.qss"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(raw.readAll());
    const QRegularExpressionMatch literal
        = QRegularExpression(QStringLiteral("#[0-9A-Fa-f]{3,8}\\b")).match(text);
    EXPECT_FALSE(literal.hasMatch()) << literal.captured().toStdString();
}

} // namespace
} // namespace tuk::test
