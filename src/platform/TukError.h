// The program's error model: one exception with a kind and a Chinese message for the user,
// and a separate cancellation outcome that is never a failure. Lives in the lowest layer so
// every layer can raise it.
#pragma once

#include <QString>

#include <exception>
#include <stdexcept>
#include <string>

namespace tuk {

class TukError : public std::exception
{
public:
    enum class Kind { InvalidOperation, Io, FileNotFound, Data, UnsupportedFormat, Overflow };

    TukError(Kind kind, QString message, std::exception_ptr cause = nullptr)
        : m_kind(kind)
        , m_message(std::move(message))
        , m_cause(std::move(cause))
        , m_utf8(m_message.toStdString())
    { }

    Kind kind() const noexcept { return m_kind; }
    // The text shown to the user unchanged.
    const QString &message() const noexcept { return m_message; }
    const std::exception_ptr &cause() const noexcept { return m_cause; }
    // FileNotFound is an input/output flavour: callers that handle Io handle it too.
    bool isIo() const noexcept { return m_kind == Kind::Io || m_kind == Kind::FileNotFound; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

    static TukError invalidOperation(QString message)
    {
        return {Kind::InvalidOperation, std::move(message)};
    }
    static TukError io(QString message, std::exception_ptr cause = nullptr)
    {
        return {Kind::Io, std::move(message), std::move(cause)};
    }
    static TukError data(QString message, std::exception_ptr cause = nullptr)
    {
        return {Kind::Data, std::move(message), std::move(cause)};
    }

private:
    Kind m_kind;
    QString m_message;
    std::exception_ptr m_cause;
    std::string m_utf8;
};

// The outcome of an operation stopped by the user or by a time-out; never counted as a failure.
class OperationCanceled : public std::exception
{
public:
    const char *what() const noexcept override { return "operation canceled"; }
};

} // namespace tuk
