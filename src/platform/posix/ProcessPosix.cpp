// POSIX child processes: posix_spawn into a new process group, close-on-exec pipes, signals to
// the whole group, and reaping that never races with a signal (the child is waited for without
// being reaped first, so its id cannot be reused while we may still signal it).
#include "platform/Process.h"

#include "platform/TukError.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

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
            if (m_pending.empty()) {
                deliver(p, q - p);
            } else {
                m_pending.append(p, std::size_t(q - p));
                deliver(m_pending.data(), qsizetype(m_pending.size()));
                m_pending.clear();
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
        if (!m_pending.empty())
            deliver(m_pending.data(), qsizetype(m_pending.size()));
        m_pending.clear();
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
            deliver(m_pending.data(), qsizetype(cut));
            m_pending.erase(0, cut);
        }
    }

    std::string m_pending;
    bool m_afterCarriageReturn = false;
};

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
        auto deliver = [&](const char *data, qsizetype size) {
            if (handlersStopped.load(std::memory_order_relaxed) || !handler)
                return;
            try {
                handler(QString::fromUtf8(data, size));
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
            QStringLiteral("无法启动外部程序：%1（%2）").arg(program, systemMessage(error)));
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

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
    // Nothing else this process has open reaches the child, whoever opened it without O_CLOEXEC.
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU,
                    SIGUSR1, SIGUSR2, SIGALRM})
        sigaddset(&defaults, sig);
    ::posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setsigmask(&attributes, &noSignals);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, encoded.front().constData(), &actions, &attributes,
                                      argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        throw fail(spawned);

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
