// The temporary output of one encode run: created in the target's folder before the encoder
// starts (so an unwritable folder fails at once, in one clear line) and held until the run ends,
// so that no other TukPress takes it for a leftover.
#pragma once

#include "platform/HeldFile.h"

#include <QString>

#include <optional>

namespace tuk {

class TemporaryOutput
{
public:
    // Creates ".tuk-" + 32 lower-case hexadecimal digits + `extension` in `folder` and holds it.
    // Throws TukError (Io) "无法写入输出文件夹：" + folder + "（" + reason + "）".
    TemporaryOutput(const QString &folder, const QString &extension);
    // Deletes the file when it is still at its path (not moved into place), then lets go of it.
    ~TemporaryOutput();
    TemporaryOutput(const TemporaryOutput &) = delete;
    TemporaryOutput &operator=(const TemporaryOutput &) = delete;

    const QString &Path() const { return m_path; }

private:
    QString m_path;
    std::optional<HeldFile> m_hold;
};

} // namespace tuk
