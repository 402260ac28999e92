// A self-pipe: the handlers only write one byte; the event loop reads and dispatches it.
#include "cli/SignalBridge.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tuk::cli {

namespace {

// Both ends of the pipe are shared at namespace scope because a signal handler can reach only
// global state, so one pipe serves the whole process. OnSignal writes to end 1 and the notifier
// reads end 0. Both stay -1 until pipe2 succeeds, and the destructor sets them back to -1 after
// closing them.
int pipeFds[2] = {-1, -1};

void OnSignal(int signal)
{
    // The handler's write may change errno, and the code it interrupted could be about to read
    // errno, so the value is put back before returning.
    const int saved = errno;
    const char byte = char(signal);
    // The pipe is non-blocking, so when it is full the byte is dropped instead of the handler
    // blocking. The result is ignored because a handler has nothing useful to do on failure.
    [[maybe_unused]] const auto written = write(pipeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

SignalBridge::SignalBridge()
{
    // If the pipe cannot be made, no notifier and no handlers are installed, and these signals
    // keep their previous dispositions.
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // One activation may follow several signals, so the pipe is drained until read fails on
        // the empty non-blocking pipe. Bytes for any other signal are read and ignored.
        while (read(pipeFds[0], &byte, 1) == 1) {
            if (byte == SIGINT || byte == SIGTERM)
                emit Interrupted();
            else if (byte == SIGHUP)
                emit HungUp();
            else if (byte == SIGTSTP)
                emit SuspendRequested();
            else if (byte == SIGCONT)
                emit Continued();
        }
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted by these signals are restarted instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT})
        sigaction(signal, &action, nullptr);
}

SignalBridge::~SignalBridge()
{
    // Default dispositions are restored before the pipe is closed, so no handler writes into a
    // closed or reused descriptor. The notifier is also dropped before its descriptor is closed.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT})
        sigaction(signal, &action, nullptr);
    m_notifier.reset();
    for (int &fd : pipeFds) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

DefaultTerminalSignals::DefaultTerminalSignals()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // The previous actions, such as SignalBridge's handler, are saved so that the destructor can
    // put them back.
    sigaction(SIGINT, &action, &m_interrupt);
    sigaction(SIGTSTP, &action, &m_suspend);
}

DefaultTerminalSignals::~DefaultTerminalSignals()
{
    sigaction(SIGINT, &m_interrupt, nullptr);
    sigaction(SIGTSTP, &m_suspend, nullptr);
}

} // namespace tuk::cli
