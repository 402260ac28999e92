// The message an action fails with, for tests that compare the user's text.
#pragma once

#include "platform/TukError.h"

#include <QString>

#include <functional>

namespace tuk::testing {

// The TukError message `action` fails with, or "(no error)" when it returns normally.
inline QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const TukError &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace tuk::testing
