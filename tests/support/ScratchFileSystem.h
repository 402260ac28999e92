// A small file system of its own (tmpfs) mounted at a folder for the length of a test: a place
// whose top folder the test controls.
#pragma once

#include "support/ScopedMount.h"

namespace tuk::test {

class ScratchFileSystem : public ScopedMount
{
public:
    explicit ScratchFileSystem(const QString &at)
        : ScopedMount("tukpress-test", at, "tmpfs", 0, "size=64m,mode=0755")
    { }
};

} // namespace tuk::test
