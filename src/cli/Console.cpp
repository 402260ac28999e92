// Terminal output helpers.
#include "cli/Console.h"

#include "cli/TerminalText.h"

#include <cstdio>
#include <unistd.h>

namespace tuk::cli {

// Whether stdout and stdin are terminals is decided once, at construction.
Console::Console()
    : m_out(stdout)
    , m_err(stderr)
    , m_outTerminal(isatty(STDOUT_FILENO) == 1)
    , m_inTerminal(isatty(STDIN_FILENO) == 1)
{ }

void Console::EndStatus()
{
    if (m_statusShown) {
        // A carriage return followed by erase-to-end-of-line wipes the progress line, so the next
        // output starts on a clean line.
        m_out << "\r\033[K";
        m_out.flush();
        m_statusShown = false;
    }
}

void Console::Out(const QString &line)
{
    EndStatus();
    m_out << TerminalLines(line) << '\n';
    m_out.flush();
}

void Console::Err(const QString &line)
{
    EndStatus();
    m_err << TerminalLines(line) << '\n';
    m_err.flush();
}

void Console::Status(const QString &line)
{
    // Each status erases the previous one; because no newline is written, m_statusShown records
    // that it still has to be cleared.
    m_out << "\r\033[K" << TerminalText(line);
    m_out.flush();
    m_statusShown = true;
}

QString Console::ReadLine()
{
    EndStatus();
    // The status is ended first so typed input does not follow a progress line.
    QTextStream in(stdin);
    return in.readLine();
}

} // namespace tuk::cli
