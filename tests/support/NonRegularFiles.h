// Things that are not regular files, put where a program expects one of its files: a FIFO
// (opening it waits for a writer) and a link to /dev/zero (reading it never ends).
#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace tuk::testing {

struct SpecialFile
{
    const char *what;
    std::function<bool(const QString &path)> make;
};

inline const SpecialFile nonRegularFiles[] = {
    {"FIFO",
     [](const QString &path) {
         return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
     }},
    {"link to /dev/zero",
     [](const QString &path) {
         return ::symlink("/dev/zero", QFile::encodeName(path).constData()) == 0;
     }},
};

} // namespace tuk::testing
