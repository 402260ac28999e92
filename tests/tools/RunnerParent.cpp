// A program that runs one tool the way the queue does (on a worker thread that waits for it)
// and forwards the tool's output lines, so a test can kill this program outright and see what
// becomes of the tool.
//
// Usage: tuk_runner_parent TOOL [ARGUMENT...]
#include "core/ProcessRunner.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <thread>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString tool = QString::fromLocal8Bit(argv[1]);
    int exitCode = -1;
    std::thread worker([&] {
        exitCode
            = tuk::ProcessRunner::Run(tool, arguments, tuk::RunContext {}, [](const QString &line) {
                  std::printf("%s\n", qPrintable(line));
                  std::fflush(stdout);
              }).ExitCode;
    });
    worker.join();
    return exitCode;
}
