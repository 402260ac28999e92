// The CPU a child start costs this program when it is as large as a long session makes it: a
// heap of many touched pages and a pool of threads. Compares the platform runner's start
// (Process::start + reap of /bin/true) with fork + exec + reap of the same program in the same
// process; both are this process's own CPU (getrusage of the process, so the kernel's copying
// of page tables on our side counts and the child's own work does not).
//
//   bench_spawn [HEAP_MIB] [THREADS] [STARTS]
#include "platform/Process.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

double OwnCpuMs()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// CPU per start in milliseconds, the median of rounds of `perRound` starts.
double CpuPerStart(int starts, const std::function<void()> &startOne)
{
    constexpr int rounds = 5;
    const int perRound = std::max(1, starts / rounds);
    std::vector<double> values;
    for (int round = 0; round < rounds; ++round) {
        const double before = OwnCpuMs();
        for (int i = 0; i < perRound; ++i)
            startOne();
        values.push_back((OwnCpuMs() - before) / perRound);
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const long heapMib = argc > 1 ? std::atol(argv[1]) : 2048;
    const int threadCount = argc > 2 ? std::atoi(argv[2]) : 32;
    const int starts = argc > 3 ? std::atoi(argv[3]) : 50;

    // Touched in small blocks, as a session's many small objects are.
    std::vector<std::unique_ptr<char[]>> heap;
    constexpr std::size_t block = 64 * 1024;
    for (long i = 0; i < heapMib * 16; ++i) {
        heap.emplace_back(new char[block]);
        std::memset(heap.back().get(), int(i), block);
    }
    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back([&] {
            std::unique_lock guard(lock);
            wake.wait(guard, [&] { return done; });
        });

    const QString program = QStringLiteral("/bin/true");
    const double runner = CpuPerStart(starts, [&] {
        auto child = tuk::platform::Process::start(program, {}, {}, {});
        child->waitForExit();
        child->waitForStreams();
    });
    const double forked = CpuPerStart(starts, [] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            char *const args[] = {const_cast<char *>("/bin/true"), nullptr};
            ::execv(args[0], args);
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    });

    {
        std::lock_guard guard(lock);
        done = true;
    }
    wake.notify_all();
    for (std::thread &thread : threads)
        thread.join();

    std::printf("heap: %ld MiB, threads: %d\n", heapMib, threadCount);
    std::printf("child start CPU: %.3f ms (Process::start + reap of /bin/true, own CPU)\n", runner);
    std::printf("child start CPU with fork: %.3f ms (fork + exec + reap of the same, own CPU)\n",
                forked);
    std::printf("child start vs fork: %.3f (runner / fork)\n", forked > 0 ? runner / forked : 0);
    return 0;
}
