// The TukError a failed system call becomes: what failed and the system's reason for the user,
// the errno as its cause.
#pragma once

#include "platform/TukError.h"

#include <QCoreApplication>
#include <QString>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tuk::posix {

// FileNotFound for ENOENT, else Io.
[[noreturn]] inline void throwSystemFailure(int error, const QString &what, const char *call)
{
    const auto kind = error == ENOENT ? TukError::Kind::FileNotFound : TukError::Kind::Io;
    throw TukError(
        kind,
        QCoreApplication::translate("ReplacementOps", "%1（%2）")
            .arg(what, QString::fromLocal8Bit(std::strerror(error))),
        std::make_exception_ptr(std::system_error(error, std::generic_category(), call)));
}

} // namespace tuk::posix
