// Standard output and error for the commands, flushed line by line, and whether a person is
// at the terminal. Every control character in a line except its line breaks is shown as an
// escape (see TerminalText); data whose line breaks are not the program's own is passed
// through TerminalText before it is put into a line.
#pragma once

#include <QString>
#include <QTextStream>

namespace tuk::cli {

class Console
{
public:
    Console();

    void Out(const QString &line);
    void Err(const QString &line);
    // Rewrites the current terminal line (progress); ended by the next Out/Err.
    void Status(const QString &line);
    bool OutIsTerminal() const { return m_outTerminal; }
    bool InIsTerminal() const { return m_inTerminal; }
    // Reads one line typed at the terminal; empty at end of input.
    QString ReadLine();

private:
    void EndStatus();

    QTextStream m_out;
    QTextStream m_err;
    bool m_outTerminal = false;
    bool m_inTerminal = false;
    bool m_statusShown = false;
};

} // namespace tuk::cli
