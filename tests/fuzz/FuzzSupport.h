// Shared pieces of the fuzz targets: the input as text, and the way a broken property is
// reported (an abort, which libFuzzer records as a finding with its input).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tuk::fuzz {

inline QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString text(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input's lines without their line ends; a missing line reads as empty.
inline QStringList lines(const std::uint8_t *data, std::size_t size)
{
    QStringList result = text(data, size).split(u'\n');
    for (QString &line : result) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return result;
}

inline QString lineAt(const QStringList &lines, qsizetype index)
{
    return index < lines.size() ? lines.at(index) : QString();
}

[[noreturn]] inline void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "fuzz property broken: %s %s\n", what, qUtf8Printable(detail));
    std::abort();
}

inline void require(bool condition, const char *what, const QString &detail = {})
{
    if (!condition)
        fail(what, detail);
}

} // namespace tuk::fuzz
