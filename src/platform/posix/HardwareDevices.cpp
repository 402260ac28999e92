// Linux device nodes of the hardware encoders: the NVIDIA driver's /dev/nvidia0…, and the DRM
// render nodes that Quick Sync (through VA-API) and AMF open.
#include "platform/HardwareDevices.h"

#include <QDir>

namespace tuk {

namespace {

bool anyDevice(const QString &folder, const QString &pattern)
{
    return !QDir(folder).entryList({pattern}, QDir::System | QDir::Files | QDir::Hidden).isEmpty();
}

} // namespace

bool hardwareDeviceMayExist(QStringView family)
{
    if (family == u"nvenc")
        return anyDevice(QStringLiteral("/dev"), QStringLiteral("nvidia[0-9]*"));
    if (family == u"qsv" || family == u"amf")
        return anyDevice(QStringLiteral("/dev/dri"), QStringLiteral("renderD*"));
    return true;
}

} // namespace tuk
