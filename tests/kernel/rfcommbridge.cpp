// rfcomm-bridge: a radar's Bluetooth side. Listens on RFCOMM channel 1 of one adapter, publishes that adapter's Device
// ID record through the Bluetooth service's record socket, and joins each connection to a radar that listens on a TCP
// port of the loopback address.
//
//     rfcomm-bridge 00:AA:01:01:00:24 4683 control-fifo
//
// The radar starts afresh for each connection: the bridge connects to it anew, and drops it when the computer leaves.
//
// Lines written to the control FIFO change how the radar behaves:
//   refuse    stop reading what the computer sends, as a radar that has hung
//   accept    read it again
//   hold      pass nothing more to the computer after a few more bytes
//   release   pass everything again
//   flood N   answer the next connection with N bytes of filler, as fast as the computer takes them, then close it
//             and print "flood-done N" on stdout
//   echo      answer the next connection by sending back what it reads, until the computer closes it
//   turns     from now until the connection ends, time whose turn it was whenever nothing was on its way: the
//             computer's, from the bridge's last bytes to it until its next ones, and the radar's, the other way
//             round; printed as "turns: ..." when the connection ends

#include "bridgelink.h"

#include <arpa/inet.h>
#include <bluetooth/bluetooth.h>
#include <bluetooth/rfcomm.h>
#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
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

constexpr uint8_t channel = 1;
constexpr size_t bytesBeforeHold = 16;

void addUint16(sdp_record_t *record, uint16_t attribute, uint16_t value)
{
    sdp_attr_add_new(record, attribute, SDP_UINT16, &value);
}

/// The Device ID record of a radar: vendor 1F1E from the USB list, product 8000, revision 1.00. The session that
/// registered it must stay open, since the service drops a record when its session closes.
sdp_session_t *publishDeviceId(const bdaddr_t &adapter)
{
    sdp_session_t *session = nullptr;
    for (int tries = 0; tries < 300 && !session; ++tries) {
        const bdaddr_t any{}, local = {{0, 0, 0, 0xff, 0xff, 0xff}};
        session = sdp_connect(&any, &local, SDP_RETRY_IF_BUSY);
        if (!session)
            usleep(100 * 1000);
    }
    if (!session)
        return nullptr;
    sdp_record_t *record = sdp_record_alloc();
    uuid_t pnp, browse;
    sdp_uuid16_create(&pnp, PNP_INFO_SVCLASS_ID);
    sdp_uuid16_create(&browse, PUBLIC_BROWSE_GROUP);
    sdp_list_t *classes = sdp_list_append(nullptr, &pnp);
    sdp_list_t *groups = sdp_list_append(nullptr, &browse);
    sdp_set_service_classes(record, classes);
    sdp_set_browse_groups(record, groups);
    addUint16(record, SDP_ATTR_SPECIFICATION_ID, 0x0103);
    addUint16(record, SDP_ATTR_VENDOR_ID, 0x1f1e);
    addUint16(record, SDP_ATTR_PRODUCT_ID, 0x8000);
    addUint16(record, SDP_ATTR_VERSION, 0x0100);
    uint8_t primary = 1;
    sdp_attr_add_new(record, SDP_ATTR_PRIMARY_RECORD, SDP_BOOL, &primary);
    addUint16(record, SDP_ATTR_VENDOR_ID_SOURCE, 0x0002);
    bdaddr_t device = adapter;
    const int registered = sdp_device_record_register(session, &device, record, 0);
    sdp_list_free(classes, nullptr);
    sdp_list_free(groups, nullptr);
    if (registered < 0) {
        sdp_close(session);
        return nullptr;
    }
    return session;
}

/// Whose turn it was while the bridge had nothing on its way in either direction.
struct Turns {
    using Clock = std::chrono::steady_clock;
    enum class Last { None, ToComputer, ToRadar };

    void sentToComputer(size_t bytes, bool drained)
    {
        sinceComputerSpoke += bytes;
        mark(drained ? Last::ToComputer : Last::None);
    }
    void sentToRadar()
    {
        // After a short message the computer's turn is its answer alone; after blocks of data it is also the time that
        // the link takes to carry those still on their way.
        settle(Last::ToComputer, sinceComputerSpoke <= shortMessage ? computerAnswering : computerAfterData);
        sinceComputerSpoke = 0;
        mark(Last::ToRadar);
    }
    void heardFromRadar() { settle(Last::ToRadar, radar), last = Last::None; }

    void print() const
    {
        std::printf("turns: the computer's after a short message %s, after data %s; the radar's %s\n",
                    summary(computerAnswering).c_str(), summary(computerAfterData).c_str(), summary(radar).c_str());
        std::fflush(stdout);
    }

private:
    static constexpr size_t shortMessage = 512;

    static std::string summary(const std::vector<double> &turns)
    {
        char text[120];
        std::snprintf(text, sizeof text, "%zu, %.1f ms in all, median %.2f ms, longest %.1f ms", turns.size(),
                      sum(turns), median(turns), turns.empty() ? 0 : *std::max_element(turns.begin(), turns.end()));
        return text;
    }

    void mark(Last what) { last = what, since = Clock::now(); }
    void settle(Last expected, std::vector<double> &turns)
    {
        if (last == expected)
            turns.push_back(std::chrono::duration<double, std::milli>(Clock::now() - since).count());
    }
    static double sum(const std::vector<double> &turns)
    {
        double total = 0;
        for (const double turn : turns)
            total += turn;
        return total;
    }
    static double median(std::vector<double> turns)
    {
        if (turns.empty())
            return 0;
        std::nth_element(turns.begin(), turns.begin() + turns.size() / 2, turns.end());
        return turns[turns.size() / 2];
    }

    Last last = Last::None;
    Clock::time_point since;
    size_t sinceComputerSpoke = 0;
    std::vector<double> computerAnswering;
    std::vector<double> computerAfterData;
    std::vector<double> radar;
};

struct Bridge {
    int port = 0;
    int control = -1;
    bool refusing = false;
    bool holding = false;
    size_t allowance = 0;
    int floodPending = 0;
    bool echoPending = false;
    std::optional<Turns> turns;
    std::string controlLine;
    std::vector<unsigned char> toComputer;

    void readControl()
    {
        readControlLines(control, controlLine, [this](const std::string &line) {
            if (line == "refuse")
                refusing = true;
            else if (line == "accept")
                refusing = false;
            else if (line == "hold")
                holding = true, allowance = bytesBeforeHold;
            else if (line == "release")
                holding = false;
            else if (line.rfind("flood ", 0) == 0)
                floodPending = std::atoi(line.c_str() + 6);
            else if (line == "echo")
                echoPending = true;
            else if (line == "turns")
                turns.emplace();
        });
    }

    void flood(int computer)
    {
        std::vector<unsigned char> filler(4096, 'f');
        int sent = 0;
        while (sent < floodPending) {
            const size_t size = std::min<size_t>(filler.size(), size_t(floodPending - sent));
            if (!writeAll(computer, filler.data(), size))
                break;
            sent += int(size);
        }
        // The computer closes once it has all; closing first could drop what is still on its way.
        pollfd fd{computer, POLLIN, 0};
        poll(&fd, 1, 60000);
        std::printf("flood-done %d\n", sent);
        std::fflush(stdout);
        floodPending = 0;
    }

    void echo(int computer)
    {
        unsigned char buffer[4096];
        for (ssize_t size; (size = recv(computer, buffer, sizeof buffer, 0)) > 0;) {
            if (!writeAll(computer, buffer, size_t(size)))
                break;
        }
        echoPending = false;
    }

    /// Runs until either side closes or fails.
    void serve(int computer, int radar)
    {
        serveUntilClosed(computer, radar);
        if (turns)
            turns->print();
        turns.reset();
    }

    void serveUntilClosed(int computer, int radar)
    {
        for (;;) {
            const bool mayPass = !toComputer.empty() && (!holding || allowance > 0);
            pollfd fds[3] = {{control, POLLIN, 0},
                             {radar, POLLIN, 0},
                             {computer, short((refusing ? 0 : POLLIN) | (mayPass ? POLLOUT : 0)), 0}};
            if (poll(fds, 3, 1000) < 0 && errno != EINTR)
                return;
            if (fds[0].revents & POLLIN)
                readControl();
            if (fds[2].revents & (POLLERR | POLLHUP | POLLNVAL))
                return;
            if (fds[1].revents & (POLLIN | POLLHUP)) {
                unsigned char buffer[4096];
                const ssize_t size = read(radar, buffer, sizeof buffer);
                if (size <= 0)
                    return;
                toComputer.insert(toComputer.end(), buffer, buffer + size);
                if (turns)
                    turns->heardFromRadar();
            }
            if ((fds[2].revents & POLLIN) && !refusing) {
                unsigned char buffer[4096];
                const ssize_t size = recv(computer, buffer, sizeof buffer, MSG_DONTWAIT);
                if (size < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                if (size <= 0 || !writeAll(radar, buffer, size_t(size)))
                    return;
                if (turns)
                    turns->sentToRadar();
            }
            if ((fds[2].revents & POLLOUT) && mayPass) {
                const size_t length = holding ? std::min(allowance, toComputer.size()) : toComputer.size();
                const ssize_t written = send(computer, toComputer.data(), length, MSG_DONTWAIT | MSG_NOSIGNAL);
                if (written < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                if (written <= 0)
                    return;
                toComputer.erase(toComputer.begin(), toComputer.begin() + written);
                if (turns)
                    turns->sentToComputer(size_t(written), toComputer.empty());
                if (holding)
                    allowance -= size_t(written);
            }
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ADAPTER-ADDRESS RADAR-PORT CONTROL-FIFO\n", argv[0]);
        return 2;
    }
    sockaddr_rc local{};
    local.rc_family = AF_BLUETOOTH;
    local.rc_channel = channel;
    if (str2ba(argv[1], &local.rc_bdaddr) < 0) {
        std::fprintf(stderr, "not an address: %s\n", argv[1]);
        return 2;
    }
    Bridge bridge;
    bridge.port = std::atoi(argv[2]);
    bridge.control = open(argv[3], O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (bridge.control < 0) {
        std::perror(argv[3]);
        return 2;
    }
    sdp_session_t *record = publishDeviceId(local.rc_bdaddr);
    if (!record) {
        std::perror("the Device ID record cannot be published");
        return 1;
    }
    const int listener = socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC, BTPROTO_RFCOMM);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0
        || listen(listener, 1) != 0) {
        std::perror("RFCOMM channel 1");
        return 1;
    }
    std::printf("listening on %s channel %d\n", argv[1], channel);
    std::fflush(stdout);
    for (;;) {
        pollfd fds[2] = {{bridge.control, POLLIN, 0}, {listener, POLLIN, 0}};
        if (poll(fds, 2, 1000) < 0 && errno != EINTR)
            return 1;
        if (fds[0].revents & POLLIN)
            bridge.readControl();
        if (!(fds[1].revents & POLLIN))
            continue;
        const int computer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (computer < 0)
            continue;
        if (bridge.floodPending > 0) {
            bridge.flood(computer);
        } else if (bridge.echoPending) {
            bridge.echo(computer);
        } else if (const int radar = connectToRadar(bridge.port); radar >= 0) {
            std::printf("bridged\n");
            std::fflush(stdout);
            bridge.serve(computer, radar);
            close(radar);
            std::printf("unbridged\n");
            std::fflush(stdout);
        }
        close(computer);
        bridge.toComputer.clear();
        bridge.holding = false;
    }
}
