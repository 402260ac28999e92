// Closing an owned file descriptor.
#include "platform/OwnedHandle.h"

#include <unistd.h>

namespace tuk {

void OwnedHandle::Close() noexcept
{
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
}

} // namespace tuk
