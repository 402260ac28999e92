// A folder mounted a second time at another path for the length of a test: a second way into
// the same files that no link resolution reveals.
#pragma once

#include "support/ScopedMount.h"

namespace tuk::test {

class BindMount : public ScopedMount
{
public:
    BindMount(const QString &folder, const QString &at)
        : ScopedMount(QFile::encodeName(folder), at, nullptr, MS_BIND, nullptr)
    { }
};

} // namespace tuk::test
