// POSIX child processes: started without copying this process (on Linux a clone that shares our
// memory and holds us until it has exec'd, elsewhere fork), into a new process group with a
// parent-death signal on Linux, which posix_spawn cannot set; close-on-exec pipes, signals to the
// whole group, and reaping that never races with a signal (the child is waited for without being
// reaped first, so its id cannot be reused while we may still signal it).
#include "platform/Process.h"

#include "platform/TukError.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#ifdef __linux__
#include <linux/close_range.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

extern char **environ;

namespace tuk::platform {

namespace {

void closeDescriptor(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

QString systemMessage(int error)
{
    return QString::fromStdString(std::error_code(error, std::generic_category()).message());
}

// Splits a byte stream into lines at "\n", "\r" or "\r\n", across read boundaries.
class LineSplitter
{
public:
    template<typename Deliver>
    void feed(const char *begin, const char *end, Deliver &&deliver)
    {
        const char *p = begin;
        if (m_afterCarriageReturn && p < end) {
            if (*p == '\n')
                ++p;
            m_afterCarriageReturn = false;
        }
        while (p < end) {
            const char *q = p;
            while (q < end && *q != '\n' && *q != '\r')
                ++q;
            if (q == end) {
                m_pending.append(p, std::size_t(q - p));
                emitLongPieces(deliver);
                return;
            }
            if (m_pending.empty() && !m_inLongLine) {
                deliver(p, q - p, true);
            } else {
                m_pending.append(p, std::size_t(q - p));
                deliver(m_pending.data(), qsizetype(m_pending.size()), true);
                m_pending.clear();
                m_inLongLine = false;
            }
            if (*q == '\r') {
                if (q + 1 < end) {
                    if (q[1] == '\n')
                        ++q;
                } else {
                    m_afterCarriageReturn = true;
                }
            }
            p = q + 1;
        }
    }

    template<typename Deliver>
    void finish(Deliver &&deliver)
    {
        if (!m_pending.empty() || m_inLongLine)
            deliver(m_pending.data(), qsizetype(m_pending.size()), true);
        m_pending.clear();
        m_inLongLine = false;
    }

private:
    template<typename Deliver>
    void emitLongPieces(Deliver &&deliver)
    {
        while (qsizetype(m_pending.size()) >= Process::MaxLineBytes) {
            // Cut before a UTF-8 continuation byte so no character is split.
            std::size_t cut = std::size_t(Process::MaxLineBytes);
            for (int i = 0; i < 3 && (static_cast<unsigned char>(m_pending[cut]) & 0xC0) == 0x80;
                 ++i)
                --cut;
            deliver(m_pending.data(), qsizetype(cut), false);
            m_pending.erase(0, cut);
            m_inLongLine = true;
        }
    }

    std::string m_pending;
    // Pieces of the current line were handed on already: its end is still to be told.
    bool m_inLongLine = false;
    bool m_afterCarriageReturn = false;
};

// Everything the child needs, prepared before it starts: until exec the child may only make
// system calls (no allocation, no locks: another thread may have held them). On Linux the child
// runs in our memory on a stack of its own, so it also writes nothing of ours but `failure`.
struct ChildSetup
{
    const char *program;
    char *const *argv;
    char *const *environment;
    int output;
    int error;
    pid_t parent;
    // Where a child that could not exec tells why: our memory on Linux, a pipe elsewhere.
    int report;
    volatile int failure;
};

__attribute__((no_sanitize("address"))) [[noreturn]] void childFailed(ChildSetup &setup, int error)
{
#ifdef __linux__
    setup.failure = error;
#else
    ssize_t written;
    do {
        written = ::write(setup.report, &error, sizeof error);
    } while (written < 0 && errno == EINTR);
#endif
    ::_exit(127);
}

// Puts `fd` at `target` without the close-on-exec flag.
__attribute__((no_sanitize("address"))) bool placeDescriptor(int fd, int target)
{
    if (fd == target)
        return ::fcntl(fd, F_SETFD, 0) == 0;
    return ::dup2(fd, target) == target;
}

// Not instrumented: the child runs on a stack the sanitizer does not know, in memory it shares
// with us, where it must leave no bookkeeping behind.
__attribute__((no_sanitize("address"))) __attribute__((no_sanitize("undefined"))) [[noreturn]] void
runChild(ChildSetup &setup)
{
    // Its own process group: pause, resume and kill reach whatever the tool starts too.
    if (::setpgid(0, 0) != 0)
        childFailed(setup, errno);
#ifdef __linux__
    // An encoder must not outlive the program that started it, even when that program is killed
    // outright. If the parent already died before this line, no signal would ever come.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        childFailed(setup, errno);
    if (::getppid() != setup.parent)
        ::_exit(127);
#endif
    // Every handler of ours goes before signals are let in: in shared memory it would act on our
    // state (a signal bridge would report a signal that never reached us). The listed ones also
    // lose an "ignore" the tool should not inherit.
    struct sigaction defaultAction
    { };
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction current
        { };
        if (sig == SIGKILL || sig == SIGSTOP || ::sigaction(sig, nullptr, &current) != 0)
            continue;
        if (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN)
            ::sigaction(sig, &defaultAction, nullptr);
    }
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU,
                    SIGUSR1, SIGUSR2, SIGALRM})
        ::sigaction(sig, &defaultAction, nullptr);

    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0 || !placeDescriptor(input, STDIN_FILENO)
        || !placeDescriptor(setup.output, STDOUT_FILENO)
        || !placeDescriptor(setup.error, STDERR_FILENO))
        childFailed(setup, errno);
        // Nothing else this process has open reaches the tool, whoever opened it without O_CLOEXEC.
#ifdef __linux__
    const bool marked = ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0;
#else
    const bool marked = false;
#endif
    if (!marked) {
        for (int fd = STDERR_FILENO + 1; fd < 65536; ++fd) {
            if (fd != setup.report)
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(setup.program, setup.argv, setup.environment);
    childFailed(setup, errno);
}

#ifdef __linux__
int cloneEntry(void *setup)
{
    runChild(*static_cast<ChildSetup *>(setup));
}

// Starts the child without copying this process: fork would copy the page tables of every
// mapping (tens of milliseconds of our CPU with a large heap and many threads). The child shares
// our memory and runs on its own stack; CLONE_VFORK holds this thread until it has exec'd or
// died, so the stack and `setup` outlive its use of them. Returns the id, or -1 with errno.
//
// The child's parent-death signal is tied to this thread: a child must be waited for on the
// thread that started it.
pid_t startChild(ChildSetup &setup)
{
    // The set-up above touches little stack, but the libc calls it makes may be intercepted.
    constexpr std::size_t stackSize = 256 * 1024;
    void *stack = ::mmap(nullptr, stackSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED)
        return -1;
    const pid_t pid = ::clone(cloneEntry, static_cast<char *>(stack) + stackSize,
                              CLONE_VM | CLONE_VFORK | SIGCHLD, &setup);
    const int error = errno;
    ::munmap(stack, stackSize);
    errno = error;
    return pid;
}
#else
pid_t startChild(ChildSetup &setup)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        runChild(setup);
    return pid;
}
#endif

} // namespace

struct Process::Impl
{
    pid_t pid = -1;
    int outputFd = -1;
    int errorFd = -1;
    Process::LineHandler onOutput;
    Process::LineHandler onError;
    std::thread outputReader;
    std::thread errorReader;

    // Guards the fields below and every signal sent, so no signal reaches a reaped id.
    mutable std::mutex lock;
    bool reaped = false;
    int exitCode = -1;
    std::exception_ptr handlerFailure;
    std::atomic<bool> handlersStopped = false;

    ~Impl()
    {
        closeDescriptor(outputFd);
        closeDescriptor(errorFd);
    }

    void killGroupLocked() noexcept
    {
        if (!reaped)
            ::kill(-pid, SIGKILL);
    }

    void read(int fd, const Process::LineHandler &handler)
    {
        LineSplitter splitter;
        auto deliver = [&](const char *data, qsizetype size, bool lineEnds) {
            if (handlersStopped.load(std::memory_order_relaxed) || !handler)
                return;
            try {
                handler(QString::fromUtf8(data, size), lineEnds);
            } catch (...) {
                std::lock_guard guard(lock);
                if (!handlerFailure)
                    handlerFailure = std::current_exception();
                handlersStopped = true;
                killGroupLocked();
            }
        };
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            splitter.feed(buffer.data(), buffer.data() + n, deliver);
        }
        splitter.finish(deliver);
    }

    void joinReaders()
    {
        if (outputReader.joinable())
            outputReader.join();
        if (errorReader.joinable())
            errorReader.join();
    }

    int waitForExit()
    {
        {
            std::lock_guard guard(lock);
            if (reaped)
                return exitCode;
        }
        // Wait without reaping: the id stays ours while other threads may still signal it.
        siginfo_t info {};
        while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0) {
            if (errno != EINTR)
                break;
        }
        std::lock_guard guard(lock);
        if (reaped)
            return exitCode;
        // Whatever the tool left running in its group would hold the pipes open.
        ::kill(-pid, SIGKILL);
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        reaped = true;
        if (r == pid && WIFEXITED(status))
            exitCode = WEXITSTATUS(status);
        else if (r == pid && WIFSIGNALED(status))
            exitCode = 128 + WTERMSIG(status);
        else
            exitCode = -1;
        return exitCode;
    }
};

Process::Process(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{ }

Process::~Process()
{
    {
        std::lock_guard guard(d->lock);
        d->killGroupLocked();
    }
    d->waitForExit();
    d->joinReaders();
}

std::unique_ptr<Process> Process::start(const QString &program, const QStringList &arguments,
                                        LineHandler onOutput, LineHandler onError)
{
    auto impl = std::make_unique<Impl>();
    impl->onOutput = std::move(onOutput);
    impl->onError = std::move(onError);

    int outputPipe[2] = {-1, -1};
    int errorPipe[2] = {-1, -1};
    auto closeAll = [&] {
        for (int *fd : {&outputPipe[0], &outputPipe[1], &errorPipe[0], &errorPipe[1]})
            closeDescriptor(*fd);
    };
    auto fail = [&](int error) {
        closeAll();
        return TukError::io(
            QCoreApplication::translate("ProcessPosix", "无法启动外部程序：%1（%2）")
                .arg(program, systemMessage(error)));
    };
    if (::pipe2(outputPipe, O_CLOEXEC) != 0 || ::pipe2(errorPipe, O_CLOEXEC) != 0)
        throw fail(errno);

    std::vector<QByteArray> encoded;
    encoded.reserve(std::size_t(arguments.size()) + 1);
    encoded.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &item : encoded)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    ChildSetup setup {encoded.front().constData(),
                      argv.data(),
                      environ,
                      outputPipe[1],
                      errorPipe[1],
                      ::getpid(),
                      -1,
                      0};
#ifndef __linux__
    // The child reports a failed set-up or exec through this pipe; a successful exec closes it.
    int reportPipe[2] = {-1, -1};
    if (::pipe2(reportPipe, O_CLOEXEC) != 0)
        throw fail(errno);
    setup.report = reportPipe[1];
#endif

    // No handler of this process may run in the child before it has put them all back to the
    // default. The system call itself, since the C library's masks leave out the signals it
    // keeps for itself.
    sigset_t all;
    sigset_t previous;
    std::memset(&all, 0xff, sizeof all);
#ifdef __linux__
    ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &all, &previous, NSIG / 8);
#else
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
#endif
    const pid_t pid = startChild(setup);
    const int startError = errno;
#ifdef __linux__
    ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &previous, nullptr, NSIG / 8);
#else
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
#endif
    if (pid < 0) {
#ifndef __linux__
        closeDescriptor(reportPipe[0]);
        closeDescriptor(reportPipe[1]);
#endif
        throw fail(startError);
    }
    // Also set here, so a signal to the group cannot miss a child that has not run yet.
    ::setpgid(pid, pid);

#ifdef __linux__
    // The child has exec'd or ended by now: it wrote its error before ending.
    const int childError = setup.failure;
#else
    closeDescriptor(reportPipe[1]);
    int childError = 0;
    ssize_t got;
    do {
        got = ::read(reportPipe[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    closeDescriptor(reportPipe[0]);
    if (got <= 0)
        childError = 0;
#endif
    if (childError != 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        throw fail(childError);
    }

    closeDescriptor(outputPipe[1]);
    closeDescriptor(errorPipe[1]);
    impl->pid = pid;
    impl->outputFd = outputPipe[0];
    impl->errorFd = errorPipe[0];
    outputPipe[0] = errorPipe[0] = -1;

    // From here the destructor kills and reaps the child whatever happens next.
    std::unique_ptr<Process> process(new Process(std::move(impl)));
    Impl *p = process->d.get();
    p->outputReader = std::thread([p] { p->read(p->outputFd, p->onOutput); });
    p->errorReader = std::thread([p] { p->read(p->errorFd, p->onError); });
    return process;
}

qint64 Process::id() const
{
    return d->pid;
}

int Process::waitForExit()
{
    return d->waitForExit();
}

void Process::waitForStreams()
{
    d->joinReaders();
}

bool Process::hasExited() const
{
    std::lock_guard guard(d->lock);
    if (d->reaped)
        return true;
    siginfo_t info {};
    info.si_pid = 0;
    if (::waitid(P_PID, id_t(d->pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return true;
    return info.si_pid != 0;
}

void Process::kill() noexcept
{
    std::lock_guard guard(d->lock);
    d->killGroupLocked();
}

int Process::suspend() noexcept
{
    std::lock_guard guard(d->lock);
    if (d->reaped)
        return 0;
    return ::kill(-d->pid, SIGSTOP) == 0 ? 0 : errno;
}

int Process::resume() noexcept
{
    std::lock_guard guard(d->lock);
    if (d->reaped)
        return 0;
    return ::kill(-d->pid, SIGCONT) == 0 ? 0 : errno;
}

std::exception_ptr Process::handlerFailure() const
{
    std::lock_guard guard(d->lock);
    return d->handlerFailure;
}

QString Process::executableSuffix()
{
    return {};
}

} // namespace tuk::platform
