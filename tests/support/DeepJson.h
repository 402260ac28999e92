// JSON nested deeper than a recursive parser's stack allows: the shape hostile answers and files
// use to crash a reader.
#pragma once

#include <QByteArray>

namespace tuk::testing {

// Enough levels to exhaust an 8 MiB stack in a recursive descent, even without sanitizers.
constexpr int hostileDepth = 200000;

// `depth` arrays around `inner`, e.g. "[[[1]]]".
inline QByteArray nestedArrays(const QByteArray &inner = "1", int depth = hostileDepth)
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

} // namespace tuk::testing
