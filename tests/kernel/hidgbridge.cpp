// hidg-bridge: joins the gadget side of a USB HID radar to a radar that listens on a TCP port of the loopback address.
//
//     hidg-bridge /dev/hidg0 4681 control-fifo
//
// A report from the computer is 64 bytes: its first byte is the payload's length, the payload follows. A report to the
// computer is built the same way. The gadget's node goes away while the radar is unplugged; the bridge then drops its
// connection to the radar, so that the radar starts afresh, and waits for the node to come back.
//
// Lines written to the control FIFO change how the radar behaves:
//   refuse    stop reading reports from the computer, as a radar that has hung
//   accept    read them again
//   hold      pass nothing more to the computer after the next report
//   release   pass everything again
//   flood N   send N full reports of filler to the computer as fast as it takes them, then "flood-done N" on stdout
//   counts    print what has gone each way since the last "counts", and where the time went, on stdout

#include "bridgelink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int reportSize = 64;
constexpr int payloadSize = 63;
/// How often the bridge looks whether the node is still the one it opened. Looking costs two calls to the system,
/// which for every report would slow the link down.
constexpr auto plugCheckInterval = std::chrono::milliseconds(50);

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// What the bridge has passed since the last "counts", and how long it waited: with bytes for the computer in hand
/// (the link is the bound), or without. A turn is a wait with nothing in hand that one side ends: the computer by a
/// report, once it has had everything; the radar by bytes, once it has had the computer's.
struct Counts {
    long reportsToComputer = 0, bytesToComputer = 0, reportsFromComputer = 0, bytesFromComputer = 0;
    double waitedWithBytes = 0, waitedWithout = 0;
    double computerTurnsMs = 0, radarTurnsMs = 0;
    long computerTurns = 0, radarTurns = 0;
    std::optional<Clock::time_point> computerTurn, radarTurn;

    void print() const
    {
        std::printf("to the computer %ld reports of %ld bytes, from it %ld of %ld; waited %.0f ms with bytes for the "
                    "computer, %.0f ms without; the computer's turns %.0f ms in %ld, the radar's %.0f ms in %ld\n",
                    reportsToComputer, bytesToComputer, reportsFromComputer, bytesFromComputer, waitedWithBytes,
                    waitedWithout, computerTurnsMs, computerTurns, radarTurnsMs, radarTurns);
        std::fflush(stdout);
    }
};

struct Bridge {
    const char *node = nullptr;
    int port = 0;
    int control = -1;
    bool refusing = false;
    bool holding = false;
    int reportsBeforeHold = 0;
    std::string controlLine;
    /// Bytes from the radar that the computer has not been given yet.
    std::vector<unsigned char> toComputer;
    Counts counts;

    void readControl()
    {
        readControlLines(control, controlLine, [this](const std::string &line) {
            if (line == "refuse")
                refusing = true;
            else if (line == "accept")
                refusing = false;
            else if (line == "hold")
                holding = true, reportsBeforeHold = 1;
            else if (line == "release")
                holding = false;
            else if (line.rfind("flood ", 0) == 0)
                flood(std::atoi(line.c_str() + 6));
            else if (line == "counts")
                counts.print(), counts = {};
        });
    }

    void flood(int reports)
    {
        const int gadget = open(node, O_RDWR | O_CLOEXEC);
        unsigned char report[reportSize];
        std::memset(report, 'f', sizeof report);
        report[0] = payloadSize;
        int sent = 0;
        while (gadget >= 0 && sent < reports && writeAll(gadget, report, sizeof report))
            ++sent;
        if (gadget >= 0)
            close(gadget);
        std::printf("flood-done %d\n", sent);
        std::fflush(stdout);
    }

    /// Whether the node that was opened is still the node of that name: a replugged radar has a new one.
    bool stillPlugged(int gadget) const
    {
        struct stat opened {
        }, named{};
        return fstat(gadget, &opened) == 0 && stat(node, &named) == 0 && opened.st_ino == named.st_ino;
    }

    /// Runs while the node is there. Returns when it has gone.
    void serve(int gadget, int radar)
    {
        auto lastCheck = std::chrono::steady_clock::now();
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastCheck >= plugCheckInterval) {
                if (!stillPlugged(gadget))
                    return;
                lastCheck = now;
            }
            const bool mayPass = !toComputer.empty() && (!holding || reportsBeforeHold > 0);
            pollfd fds[3] = {{control, POLLIN, 0},
                             {radar, short(POLLIN), 0},
                             {gadget, short((refusing ? 0 : POLLIN) | (mayPass ? POLLOUT : 0)), 0}};
            const auto polled = Clock::now();
            if (poll(fds, 3, int(plugCheckInterval.count())) < 0 && errno != EINTR)
                return;
            (toComputer.empty() ? counts.waitedWithout : counts.waitedWithBytes) += millisecondsSince(polled);
            if (fds[0].revents & POLLIN)
                readControl();
            if (fds[2].revents & (POLLERR | POLLHUP | POLLNVAL))
                return;
            if (fds[1].revents & (POLLIN | POLLHUP)) {
                unsigned char buffer[4096];
                const ssize_t size = read(radar, buffer, sizeof buffer);
                if (size <= 0)
                    return;
                if (counts.radarTurn && toComputer.empty())
                    counts.radarTurnsMs += millisecondsSince(*counts.radarTurn), ++counts.radarTurns;
                counts.radarTurn.reset();
                counts.computerTurn.reset();
                toComputer.insert(toComputer.end(), buffer, buffer + size);
            }
            if ((fds[2].revents & POLLIN) && !refusing) {
                unsigned char report[reportSize];
                const ssize_t size = read(gadget, report, sizeof report);
                if (size < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                if (size <= 0)
                    return;
                const int length = std::min<int>(report[0], std::min<int>(payloadSize, int(size) - 1));
                if (!writeAll(radar, report + 1, size_t(length)))
                    return;
                ++counts.reportsFromComputer, counts.bytesFromComputer += length;
                if (counts.computerTurn)
                    counts.computerTurnsMs += millisecondsSince(*counts.computerTurn), ++counts.computerTurns;
                counts.computerTurn.reset();
                if (toComputer.empty() && !counts.radarTurn)
                    counts.radarTurn = Clock::now();
            }
            if ((fds[2].revents & POLLOUT) && mayPass) {
                unsigned char report[reportSize] = {};
                const size_t length = std::min<size_t>(payloadSize, toComputer.size());
                report[0] = static_cast<unsigned char>(length);
                std::memcpy(report + 1, toComputer.data(), length);
                const ssize_t written = write(gadget, report, sizeof report);
                if (written < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                if (written != sizeof report)
                    return;
                toComputer.erase(toComputer.begin(), toComputer.begin() + long(length));
                ++counts.reportsToComputer, counts.bytesToComputer += long(length);
                if (toComputer.empty())
                    counts.computerTurn = Clock::now();
                if (holding)
                    --reportsBeforeHold;
            }
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s GADGET-NODE RADAR-PORT CONTROL-FIFO\n", argv[0]);
        return 2;
    }
    Bridge bridge;
    bridge.node = argv[1];
    bridge.port = std::atoi(argv[2]);
    bridge.control = open(argv[3], O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (bridge.control < 0) {
        std::perror(argv[3]);
        return 2;
    }
    for (;;) {
        const int gadget = open(bridge.node, O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (gadget < 0) {
            pollfd fd{bridge.control, POLLIN, 0};
            if (poll(&fd, 1, 200) > 0)
                bridge.readControl();
            continue;
        }
        const int radar = connectToRadar(bridge.port);
        if (radar >= 0) {
            std::printf("bridged %s\n", bridge.node);
            std::fflush(stdout);
            bridge.serve(gadget, radar);
            close(radar);
        }
        close(gadget);
        bridge.toComputer.clear();
        bridge.holding = false;
        std::printf("unbridged %s\n", bridge.node);
        std::fflush(stdout);
        usleep(200 * 1000);
    }
}
