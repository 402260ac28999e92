// A child process for the replacement kill and error sweeps: locks a source, then commits one
// output over it between two marker writes on standard error, so a tracer can tell which system
// calls belong to the commit. Prints the outcome on standard output.
//
// Usage: tuk_replacement_child SOURCE TEMPORARY TARGET SETTINGS [--stop-on-usr1]
#include "core/SourceReplacement.h"
#include "platform/TukError.h"

#include <QString>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <stop_token>

#include <unistd.h>

namespace {

std::stop_source *stopOnSignal = nullptr;

void requestStop(int)
{
    if (stopOnSignal)
        stopOnSignal->request_stop();
}

void marker(const char *text)
{
    [[maybe_unused]] const auto written = ::write(2, text, std::strlen(text));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SOURCE TEMPORARY TARGET SETTINGS [--stop-on-usr1]\n",
                     argv[0]);
        return 64;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString temporary = QString::fromLocal8Bit(argv[2]);
    const QString target = QString::fromLocal8Bit(argv[3]);
    const QString settings = QString::fromLocal8Bit(argv[4]);
    std::stop_source stop;
    if (argc > 5 && std::strcmp(argv[5], "--stop-on-usr1") == 0) {
        stopOnSignal = &stop;
        std::signal(SIGUSR1, requestStop);
    }
    try {
        tuk::SourceReplacement replacement(source, {source});
        marker("COMMIT-BEGIN\n");
        const auto result
            = replacement.Commit(temporary, target, false, settings, stop.get_token());
        marker("COMMIT-END\n");
        std::printf("OK %d %s\n", result.SourceChanged ? 1 : 0, qPrintable(result.Warning));
        return 0;
    } catch (const tuk::OperationCanceled &) {
        marker("COMMIT-END\n");
        std::printf("CANCELED\n");
        return 2;
    } catch (const tuk::TukError &error) {
        marker("COMMIT-END\n");
        std::printf("ERROR %s\n", qPrintable(error.message()));
        return 1;
    }
}
