// Driving dialogs as a user does: find the open one, press its buttons, wait for the answer.
#pragma once

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tuk::testing {

// The visible top-level window of type T, or null.
template<typename T>
T *OpenWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<T *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// The button whose accessible name is `name`, or null.
inline QPushButton *ButtonNamed(QWidget *window, const QString &name)
{
    for (QPushButton *button : window->findChildren<QPushButton *>())
        if (button->accessibleName() == name)
            return button;
    return nullptr;
}

inline void Click(QWidget *window, const QString &name)
{
    QPushButton *button = ButtonNamed(window, name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types the text key by key; unlike QTest::keyClicks this also types Chinese and other
// characters outside ASCII, as an input method would hand them over.
inline void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
}

// The window as drawn. With TUK_SCREENSHOT_DIR set it is also written there as `name`, for a
// person to look at.
inline QImage Grab(QWidget *window, const QString &name)
{
    const QImage image = window->grab().toImage();
    const QByteArray folder = qgetenv("TUK_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
    return image;
}

// The colour (#RRGGBB) at `point` of `child` in the grab of `window`.
inline QRgb PixelAt(const QImage &image, QWidget *window, QWidget *child, QPoint point)
{
    return image.pixel(child->mapTo(window, point)) & 0xFFFFFF;
}

// Runs an awaited operation and keeps its result once it completes.
template<typename T>
class Awaited
{
public:
    explicit Awaited(std::function<QCoro::Task<T>()> start)
        : m_task(Run(std::move(start)))
    { }
    // The running operation refers to this object.
    Awaited(const Awaited &) = delete;
    Awaited &operator=(const Awaited &) = delete;

    bool Wait()
    {
        return QTest::qWaitFor([this] { return m_result.has_value(); }, 10000);
    }
    bool Done() const { return m_result.has_value(); }
    const T &Result() const { return *m_result; }

private:
    QCoro::Task<> Run(std::function<QCoro::Task<T>()> start) { m_result = co_await start(); }

    std::optional<T> m_result;
    QCoro::Task<> m_task;
};

} // namespace tuk::testing
