// Three letters naming the operating system family in installation identifiers.
#pragma once

#include <QString>

namespace tuk {

// "lin" on Linux, "win" on Windows, "mac" on macOS.
QString systemTag();

} // namespace tuk
