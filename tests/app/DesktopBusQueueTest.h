// A queue test on private session and system buses with the desktop's stand-in services: one set
// of buses for the whole suite, since Qt connects to each bus once per process.
#pragma once

#include "ClipQueueTest.h"

#include "support/DesktopServices.h"

#include <QTemporaryDir>

#include <memory>

namespace tuk::test {

class DesktopBusQueueTest : public ClipQueueTest
{
protected:
    static void SetUpTestSuite()
    {
        ClipQueueTest::SetUpTestSuite();
        watched = std::make_unique<QTemporaryDir>();
        services = std::make_unique<DesktopServices>(watched->path());
        const QProcessEnvironment environment = services->Environment({});
        for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS"})
            qputenv(name, environment.value(QString::fromLatin1(name)).toUtf8());
    }
    static void TearDownTestSuite()
    {
        services.reset();
        watched.reset();
        ClipQueueTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        ClipQueueTest::SetUp();
        ASSERT_TRUE(services->Ready());
        UseRealTools();
    }

    static inline std::unique_ptr<QTemporaryDir> watched;
    static inline std::unique_ptr<DesktopServices> services;
};

} // namespace tuk::test
