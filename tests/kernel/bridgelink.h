#pragma once

// What the two bridges of the guest share: the radar's side, a TCP connection on the loopback address, and the
// control FIFO, whose lines each bridge reads in its own way.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

/// -1 when nothing listens there.
inline int connectToRadar(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

/// False once the peer has gone. A socket that has lost its peer says so rather than raise SIGPIPE; a device node,
/// such as the gadget's, is written plainly.
inline bool writeAll(int fd, const unsigned char *data, size_t size)
{
    while (size > 0) {
        ssize_t written = send(fd, data, size, MSG_NOSIGNAL);
        if (written < 0 && errno == ENOTSOCK)
            written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

/// Reads what waits in the control FIFO, and hands each whole line to the handler.
template <typename Handler>
void readControlLines(int control, std::string &pending, Handler handler)
{
    char buffer[256];
    const ssize_t size = read(control, buffer, sizeof buffer);
    if (size <= 0)
        return;
    pending.append(buffer, size_t(size));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        handler(line);
    }
}
