// Waiting for widgets to settle instead of for a time: a size the window system has applied, and
// every event a change set off delivered.
#pragma once

#include "selftest/WindowDriver.h"

#include <QSize>
#include <QTest>
#include <QWidget>

namespace tuk::testing {

// Runs rounds of the event loop, user input included, until a round delivers nothing but timer
// and socket ticks; true when that came within a thousand rounds. Layout requests climb from a
// changed widget to the window one posted event per level, and an item view lays out its rows on
// a zero timer; what a click or a queued call could still set off is posted too. Afterwards the
// layout is final and a thing that did not happen will not happen from what was done so far.
inline bool Settle()
{
    return selftest::WindowDriver::Settle(QEventLoop::AllEvents);
}

// Waits until the shown `window` has the size it was last given (the window system applies a
// resize on its own time) and its layouts have settled.
inline bool AwaitSettled(QWidget &window, QSize size)
{
    return QTest::qWaitFor([&] { return window.size() == size; }) && Settle();
}

} // namespace tuk::testing
