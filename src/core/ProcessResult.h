// What a finished child process gave back: its exit code and the collected output texts.
#pragma once

#include <QString>

namespace tuk {

struct ProcessResult
{
    int ExitCode = 0;
    // Standard output, every line followed by "\n".
    QString Output;
    // Standard error, collected the same way.
    QString Error;

    friend bool operator==(const ProcessResult &, const ProcessResult &) = default;
};

} // namespace tuk
