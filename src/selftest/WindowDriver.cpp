// Driving the window with real input events.
#include "selftest/WindowDriver.h"

#include "platform/TukError.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCoroTimer>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <QWindow>

#include <chrono>

namespace tuk::selftest {

namespace {

// 96 dots per inch as the PNG's physical resolution.
constexpr int dotsPerMeter = 3780;

bool NameMatches(const QAbstractButton *button, const QString &name)
{
    if (!button->accessibleName().isEmpty())
        return button->accessibleName() == name;
    return button->text() == name;
}

// The first visible button under `parent` with that accessible name or text.
QAbstractButton *VisibleButton(const QWidget *parent, const QString &name)
{
    for (QAbstractButton *button : parent->findChildren<QAbstractButton *>())
        if (button->isVisible() && NameMatches(button, name))
            return button;
    return nullptr;
}

} // namespace

void Check(bool condition, const QString &message)
{
    if (!condition)
        throw TukError::invalidOperation(message);
}

WindowDriver::WindowDriver(QWidget &window)
    : m_window(window)
{ }

QAbstractButton *WindowDriver::Button(const QString &name, QWidget *root) const
{
    return VisibleButton(root ? root : &m_window, name);
}

QAbstractButton *WindowDriver::RequireButton(const QString &name, const QString &missing,
                                             QWidget *root) const
{
    QAbstractButton *button = Button(name, root);
    Check(button != nullptr, missing);
    return button;
}

QAbstractButton *WindowDriver::NearestButton(QWidget *control, const QString &name)
{
    for (QWidget *level = control ? control->parentWidget() : nullptr; level;
         level = level->isWindow() ? nullptr : level->parentWidget())
        if (QAbstractButton *button = VisibleButton(level, name))
            return button;
    return nullptr;
}

QLineEdit *WindowDriver::RequireField(const QString &objectName, const QString &missing,
                                      QWidget *root) const
{
    QLineEdit *field = Named<QLineEdit>(objectName, root);
    Check(field != nullptr, missing);
    return field;
}

QString WindowDriver::VisibleTexts(QWidget *root)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().isEmpty())
            texts.append(label->text());
    return texts.join(u'\n');
}

void WindowDriver::Click(QWidget *control, QPoint at)
{
    if (at.isNull()) {
        // A check box reacts on its box and caption, which sit at its left end.
        at = qobject_cast<QCheckBox *>(control)
            ? QPoint(qMin(8, control->width() / 2), control->height() / 2)
            : control->rect().center();
    }
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
}

void WindowDriver::RightClick(QWidget *control, QPoint at)
{
    QTest::mouseClick(control, Qt::RightButton, Qt::NoModifier, at);
}

void WindowDriver::TypeInto(QLineEdit *field, const QString &text, bool pressEnter)
{
    Click(field);
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
    if (pressEnter)
        QTest::keyClick(field, Qt::Key_Return);
}

void WindowDriver::PressKey(QWidget *control, int key)
{
    QTest::keyClick(control, Qt::Key(key));
}

QCoro::Task<> WindowDriver::ChooseItem(QComboBox *combo, QString item, QString failure)
{
    const int row = combo->findText(item);
    Check(row >= 0, failure + QStringLiteral("：列表中没有“") + item + QStringLiteral("”"));
    Click(combo);
    QAbstractItemView *list = combo->view();
    auto pending1 = WaitUntil([list] { return list->isVisible(); },
                              failure + QStringLiteral("：列表没有打开"), 5000);
    co_await pending1;
    // A list opened by a press ignores releases for a double-click interval (the release of
    // the same click), unless the pointer has moved away first; the pointer's move comes back
    // through the display server and may arrive after a quick click. A hand is not that quick:
    // wait the interval out, so the click counts on a loaded machine too.
    auto pending2 = Pause(QApplication::doubleClickInterval() + 100);
    co_await pending2;
    const QModelIndex index = combo->model()->index(row, combo->modelColumn());
    list->scrollTo(index);
    const QPoint centre = list->visualRect(index).center();
    QTest::mouseMove(list->viewport(), centre);
    Click(list->viewport(), centre);
    auto pending3 = WaitUntil(
        [list] { return !list->isVisible(); },
        failure + QStringLiteral("：点击“") + item + QStringLiteral("”后列表没有关闭"), 5000);
    co_await pending3;
}

void WindowDriver::ChooseMenuEntry(QMenu *menu, const QString &text, const QString &missing)
{
    QAction *entry = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == text)
            entry = action;
    Check(entry != nullptr && entry->isEnabled() && entry->isVisible(), missing);
    const QPoint centre = menu->actionGeometry(entry).center();
    // The pointer travels onto the entry first: a menu ignores a release that did not move.
    for (int step = 8; step >= 0; --step)
        QTest::mouseMove(menu, centre + QPoint(0, step % 2));
    Click(menu, centre);
}

QDialog *WindowDriver::OpenDialog(const QString &title)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(widget);
            dialog && dialog->isVisible() && dialog->windowTitle() == title)
            return dialog;
    return nullptr;
}

QMenu *WindowDriver::OpenMenu(const QString &objectName)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(widget);
            menu && menu->isVisible() && menu->objectName() == objectName)
            return menu;
    return nullptr;
}

QCoro::Task<QDialog *> WindowDriver::WaitForDialog(QString title, QString missing, int limitMs)
{
    auto pending3 = WaitUntil(
        [title] {
            const QDialog *dialog = OpenDialog(title);
            return dialog != nullptr && OnScreen(dialog);
        },
        missing, limitMs);
    co_await pending3;
    // The dialog is laid out before it is looked at.
    Settle();
    QDialog *dialog = OpenDialog(title);
    Check(dialog != nullptr, missing);
    co_return dialog;
}

QCoro::Task<> WindowDriver::WaitUntilAsync(std::function<bool()> done, QString timeout, int limitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        Check(std::chrono::steady_clock::now() < end, timeout);
        auto pending5 = QCoro::sleepFor(std::chrono::milliseconds(50));
        co_await pending5;
    }
}

QCoro::Task<> WindowDriver::Pause(int milliseconds)
{
    auto pending6 = QCoro::sleepFor(std::chrono::milliseconds(milliseconds));
    co_await pending6;
}

bool WindowDriver::OnScreen(const QWidget *control)
{
    const QWindow *window = control->window()->windowHandle();
    return control->isVisible() && window != nullptr && window->isExposed();
}

bool WindowDriver::Settle(QEventLoop::ProcessEventsFlags flags)
{
    // A round that delivers nothing but timer and socket ticks found nothing left to do: what
    // those set off is posted, and counted, in the round after.
    struct Counter : QObject
    {
        int delivered = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != QEvent::Timer && event->type() != QEvent::SockAct)
                ++delivered;
            return false;
        }
    } counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    bool settled = false;
    for (int round = 0; round < 1000 && !settled; ++round) {
        counter.delivered = 0;
        QCoreApplication::processEvents(flags);
        QCoreApplication::sendPostedEvents();
        settled = counter.delivered == 0;
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    return settled;
}

void WindowDriver::CloseOpenWindows()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        if (auto *menu = qobject_cast<QMenu *>(widget))
            menu->close();
        else if (auto *dialog = qobject_cast<QDialog *>(widget))
            dialog->reject();
    }
}

void WindowDriver::Render(QWidget *control, const QString &path)
{
    // A picture taken before the layouts the last click changed have settled would show rows
    // just hidden still holding their room.
    Settle();
    // One image pixel per device-independent pixel, whatever the screen's scaling.
    QImage image(control->size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(Qt::transparent);
    control->render(&image);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    Check(!image.isNull() && image.save(path, "PNG"), QStringLiteral("无法保存截图：") + path);
}

} // namespace tuk::selftest
