// The system family tag of the POSIX build.
#include "platform/SystemTag.h"

namespace tuk {

QString systemTag()
{
    return QStringLiteral("lin");
}

} // namespace tuk
