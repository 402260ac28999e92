// Text from outside (file names, preset names, server texts) made safe for a terminal: a
// control character in it could clear the screen, retitle the window or write a fake line, so
// each one is shown as an escape ("\e", "\n", "\t", "\x7f") instead.
#pragma once

#include <QString>

namespace tuk::cli {

// `text` with every control character (C0, DEL, C1) shown as an escape; other characters,
// the backslash included, stay as they are.
QString TerminalText(const QString &text);
// The same, keeping the line breaks: for text whose lines are meant as lines.
QString TerminalLines(const QString &text);

} // namespace tuk::cli
