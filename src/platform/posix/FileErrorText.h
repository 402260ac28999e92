// Short Chinese descriptions of the errno values file operations report.
#pragma once

#include <QString>

namespace tuk::posix {

// For example "没有访问权限" for EACCES; unknown codes keep the system's own text.
QString fileErrorText(int error);

} // namespace tuk::posix
