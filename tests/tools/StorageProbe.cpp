// tuk_storage_probe: runs settings-store operations in a process of its own, so the tests can
// run several at once, kill one at any moment, or hold the lock from outside.
//
//   tuk_storage_probe DIR open COUNT [PAUSE_MS]  COUNT × RegisterOpen, "done N" after each
//   tuk_storage_probe DIR marked-open            opens the store and makes one RegisterOpen
//                                                between two marker calls
//   tuk_storage_probe DIR snapshot               prints the state's JSON
//   tuk_storage_probe DIR put-state FILE         replaces the state with the JSON in FILE
//   tuk_storage_probe DIR hold-lock SECONDS      takes the lock, prints "locked", waits
#include "platform/FileLock.h"
#include "platform/TukError.h"
#include "storage/AppStateJson.h"
#include "storage/UsageStore.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    return 3;
}

// A system call with a recognisable argument, so a trace shows where the operation starts.
void marker(const char *name)
{
    ::access(name, F_OK);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return fail(QStringLiteral("usage: tuk_storage_probe DIR COMMAND [ARGS]"));
    const QString directory = QString::fromLocal8Bit(argv[1]);
    const QByteArray command = argv[2];
    try {
        if (command == "hold-lock") {
            const auto lock
                = tuk::FileLock::acquire(directory + QStringLiteral("/AppSetting.lock"));
            std::printf("locked\n");
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::seconds(argc > 3 ? std::atoi(argv[3]) : 10));
            return 0;
        }
        if (command == "marked-open") {
            marker("/tuk-probe-begin");
            tuk::UsageStore store(directory);
            store.RegisterOpen();
            marker("/tuk-probe-end");
            return 0;
        }
        tuk::UsageStore store(directory);
        if (command == "open") {
            const int count = argc > 3 ? std::atoi(argv[3]) : 1;
            const int pauseMs = argc > 4 ? std::atoi(argv[4]) : 0;
            std::printf("ready\n");
            std::fflush(stdout);
            for (int i = 1; i <= count; ++i) {
                store.RegisterOpen();
                std::printf("done %d\n", i);
                std::fflush(stdout);
                if (pauseMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            }
            return 0;
        }
        if (command == "snapshot") {
            const QByteArray json = tuk::AppStateJson::write(store.Snapshot());
            std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
            return 0;
        }
        if (command == "put-state" && argc > 3) {
            QFile file(QString::fromLocal8Bit(argv[3]));
            if (!file.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("cannot read ") + file.fileName());
            const auto parsed = tuk::AppStateJson::read(file.readAll());
            if (!parsed.State)
                return fail(QStringLiteral("null state"));
            store.Change([&](tuk::AppState &state) { state = *parsed.State; });
            return 0;
        }
        return fail(QStringLiteral("unknown command"));
    } catch (const tuk::TukError &e) {
        return fail(e.message());
    }
}
