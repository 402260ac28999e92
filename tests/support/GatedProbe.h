// A stand-in ffprobe that holds back every file whose name starts with "late" until the test
// creates the release file, and passes everything else straight to the real ffprobe: the files
// probed late are still being read while the run takes the others.
#pragma once

#include "support/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace tuk::test {

struct GatedProbe
{
    QString Ffprobe; // the stand-in's path, for the settings or --ffprobe
    QString Release; // create this file to let the held files be probed

    // Writes the stand-in into `folder`; an empty Ffprobe when it could not be written.
    static GatedProbe In(const QString &folder)
    {
        GatedProbe gate {QDir(folder).filePath(QStringLiteral("gated-ffprobe")),
                         QDir(folder).filePath(QStringLiteral("release"))};
        QFile script(gate.Ffprobe);
        if (!script.open(QIODevice::WriteOnly))
            return {};
        script.write(QStringLiteral("#!/bin/bash\ncase \"$(basename \"${@: -1}\")\" in late*)\n"
                                    "  while [ ! -e '%1' ]; do sleep 0.05; done;;\nesac\n"
                                    "exec '%2' \"$@\"\n")
                         .arg(gate.Release, FfprobePath())
                         .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                              | QFileDevice::ExeOwner);
        return gate;
    }

    // Lets the held files go.
    bool Open() const
    {
        QFile file(Release);
        return file.open(QIODevice::WriteOnly);
    }
};

} // namespace tuk::test
