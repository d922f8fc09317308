#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

/// Hands out a fuzz input piece by piece. Past its end every number is 0 and every piece empty.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {}

    bool atEnd() const { return m_position >= m_size; }

    quint32 byte() { return atEnd() ? 0 : m_data[m_position++]; }
    quint32 word16() { return byte() | byte() << 8; }
    quint32 word32() { return word16() | word16() << 16; }
    /// Below the limit, which is at most 65536.
    quint32 below(quint32 limit) { return limit <= 256 ? byte() % limit : word16() % limit; }
    bool flag() { return byte() & 1; }

    QByteArray bytes(quint32 count)
    {
        const size_t taken = qMin<size_t>(count, m_size - qMin(m_position, m_size));
        const QByteArray piece(reinterpret_cast<const char *>(m_data + m_position), int(taken));
        m_position += taken;
        return piece;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_position = 0;
};

/// What a target finds wrong ends it the way a sanitizer would.
inline void require(bool condition)
{
    if (!condition)
        std::abort();
}
