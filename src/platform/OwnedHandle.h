// A system handle (a file descriptor here) owned by one object: moved, never copied, closed when
// its owner goes.
#pragma once

namespace tuk {

class OwnedHandle
{
public:
    OwnedHandle() = default;
    explicit OwnedHandle(int handle)
        : m_handle(handle)
    { }
    OwnedHandle(OwnedHandle &&other) noexcept
        : m_handle(other.m_handle)
    {
        other.m_handle = -1;
    }
    OwnedHandle &operator=(OwnedHandle &&other) noexcept
    {
        if (this != &other) {
            Close();
            m_handle = other.m_handle;
            other.m_handle = -1;
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle &) = delete;
    OwnedHandle &operator=(const OwnedHandle &) = delete;
    ~OwnedHandle() { Close(); }

    int Get() const { return m_handle; }

private:
    void Close() noexcept;
    int m_handle = -1;
};

} // namespace tuk
