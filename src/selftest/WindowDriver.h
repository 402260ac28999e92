// Drives the real window as a user does: controls are found by object name or accessible name,
// clicked and typed into with real mouse and key events, dialogs and menus are waited for as
// they open, and what is on screen is saved as a picture.
#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QComboBox;
class QDialog;
class QLineEdit;
class QMenu;

namespace tuk::selftest {

// Every check and every wait that fails throws TukError with its own message.
//
// Callers start an operation in one statement and co_await it in the next ("auto pending1 =
// …; co_await pending1;"): GCC 12 destroys the temporaries of a co_await expression (texts,
// closures) twice, so no co_await in the self-test has any.
void Check(bool condition, const QString &message);

class WindowDriver
{
public:
    explicit WindowDriver(QWidget &window);

    QWidget &Window() const { return m_window; }

    // A visible control below `root` (default: the window) with this object name, or null.
    template<typename T>
    T *Named(const QString &objectName, QWidget *root = nullptr) const;
    // The visible button below `root` whose accessible name, or else text, is `name`; null
    // when there is none.
    QAbstractButton *Button(const QString &name, QWidget *root = nullptr) const;
    // The same, failing with `missing` when there is none.
    QAbstractButton *RequireButton(const QString &name, const QString &missing,
                                   QWidget *root = nullptr) const;
    // The visible button named `name` nearest to `control`: below its parent, else below its
    // grandparent, and so on up to the window.
    static QAbstractButton *NearestButton(QWidget *control, const QString &name);
    // The control with this object name below the window, shown or not, or null.
    template<typename T>
    T *AnyNamed(const QString &objectName) const
    {
        return m_window.findChild<T *>(objectName);
    }
    QLineEdit *RequireField(const QString &objectName, const QString &missing,
                            QWidget *root = nullptr) const;
    // Every visible text label below `root`, joined by line breaks.
    static QString VisibleTexts(QWidget *root);

    // A left click in the middle of the control (or at `at`), as the pointer gives it.
    static void Click(QWidget *control, QPoint at = {});
    static void RightClick(QWidget *control, QPoint at);
    // Focuses the field with a click, selects its text with Ctrl+A, types `text` key by key
    // (characters outside ASCII too, as an input method hands them over) and presses Enter.
    static void TypeInto(QLineEdit *field, const QString &text, bool pressEnter = true);
    static void PressKey(QWidget *control, int key);
    // Opens the combo box with a click and clicks the item whose text is `item` in its list;
    // fails with `failure` and what went wrong.
    QCoro::Task<> ChooseItem(QComboBox *combo, QString item, QString failure);
    // Clicks the menu entry whose text is `text`.
    static void ChooseMenuEntry(QMenu *menu, const QString &text, const QString &missing);

    // The visible dialog titled `title`, or null.
    static QDialog *OpenDialog(const QString &title);
    // The visible pop-up menu with this object name, or null.
    static QMenu *OpenMenu(const QString &objectName);
    // Waits until the dialog titled `title` is shown on screen and laid out; fails with `missing`
    // when it does not open within `limitMs` milliseconds.
    static QCoro::Task<QDialog *> WaitForDialog(QString title, QString missing, int limitMs);
    // Waits until `done` holds, checking every 50 ms; fails with `timeout` after `limitMs`.
    // (The predicate becomes a named function first: a closure converted into a coroutine's
    // parameter is destroyed twice by GCC 12.)
    template<typename Predicate>
    static QCoro::Task<> WaitUntil(Predicate done, QString timeout, int limitMs)
    {
        std::function<bool()> predicate = std::move(done);
        return WaitUntilAsync(std::move(predicate), std::move(timeout), limitMs);
    }
    static QCoro::Task<> Pause(int milliseconds);
    // Whether the top-level window of `control` is shown on screen.
    static bool OnScreen(const QWidget *control);
    // Runs the event loop until a round delivers nothing new: the layouts a change set off (one
    // nested level per posted event) have then taken their final places, and whatever a click
    // or a queued call could still set off has happened. True when that came within a thousand
    // rounds. The self-test's own settling leaves user input to the steps that make it.
    static bool Settle(QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents);
    // Closes every open dialog and menu, as the test's end leaves nothing open.
    static void CloseOpenWindows();

    // Saves the control as it is drawn once settled, at 96 dpi, as the PNG `path`.
    static void Render(QWidget *control, const QString &path);

private:
    static QCoro::Task<> WaitUntilAsync(std::function<bool()> done, QString timeout, int limitMs);

    QWidget &m_window;
};

template<typename T>
T *WindowDriver::Named(const QString &objectName, QWidget *root) const
{
    QWidget *parent = root ? root : &m_window;
    for (T *control : parent->findChildren<T *>(objectName))
        if (control->isVisible())
            return control;
    return nullptr;
}

} // namespace tuk::selftest
