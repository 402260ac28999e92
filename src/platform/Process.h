// A child process started from an argument vector, in its own process group, whose standard
// output and error are read line by line on two reader threads; the whole group can be killed,
// suspended and resumed. The operating-system code lives in platform/<os>/Process*.cpp.
#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

namespace tuk::platform {

class Process
{
public:
    // Receives one decoded line (without its terminator) on a reader thread, or one piece of a
    // longer line; `lineEnds` is false for every piece but the line's last.
    using LineHandler = std::function<void(const QString &text, bool lineEnds)>;

    // A line longer than this many bytes is handed on in pieces, so a tool that never ends its
    // line cannot make the reader hold an unbounded buffer.
    static constexpr qsizetype MaxLineBytes = 1 << 20;

    // Starts `program` (a path, never looked up on the search path, no shell) with `arguments`.
    // Standard input is the null device; lines end at "\n", "\r" or "\r\n" and are decoded as
    // UTF-8. Throws TukError (Io) when the child cannot be started; nothing is left behind then.
    // On Linux the child is killed when the thread that started it ends (this process killed
    // outright included), so start a child on the thread that waits for it.
    static std::unique_ptr<Process> start(const QString &program, const QStringList &arguments,
                                          LineHandler onOutput, LineHandler onError);

    // Kills the group if the child still runs, reaps it, waits for the readers and closes every
    // descriptor.
    ~Process();
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    qint64 id() const;

    // Blocks until the child has ended and returns its exit code (128 + signal number when a
    // signal ended it). The child is reaped here; anything it left running in its group is
    // killed, since it would hold the output pipes open. Does not wait for the readers.
    int waitForExit();
    // Blocks until both streams are read to their end and the handlers have returned.
    void waitForStreams();
    // True once the child has ended (reaped or not).
    bool hasExited() const;

    // Kills the whole group; does nothing once the child has been reaped. Never fails.
    void kill() noexcept;
    // Stops or continues the whole group. Returns 0, or the system's error number.
    int suspend() noexcept;
    int resume() noexcept;

    // The first exception a line handler threw, if any. The child is killed when that happens
    // and no further lines are handed on.
    std::exception_ptr handlerFailure() const;

    // What executables end with on this platform ("" here, ".exe" on Windows).
    static QString executableSuffix();

    struct Impl;

private:
    explicit Process(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace tuk::platform
