// Whether a hardware encoder family has a device it could run on. Testing an encoder whose device
// cannot exist costs a whole ffmpeg start for a foregone failure.
#pragma once

#include <QStringView>

namespace tuk {

// `family` is the encoder name's suffix: "nvenc", "qsv" or "amf". False only when the device the
// family needs is certainly absent; an unknown family may exist.
bool hardwareDeviceMayExist(QStringView family);

} // namespace tuk
