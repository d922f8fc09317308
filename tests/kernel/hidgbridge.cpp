// hidg-bridge: joins the gadget side of a USB HID radar to a radar that listens on a TCP port of the loopback address.
//
//     hidg-bridge /dev/hidg0 4681 control-fifo
//
// A report from the computer is 64 bytes: its first byte is the payload's length, the payload follows. A report to the
// computer is built the same way. The gadget's node goes away while the radar is unplugged; the bridge then drops its
// connection to the radar, so that the radar starts afresh, and waits for the node to come back.
//
// Reports to the computer go out from a thread of their own, each with a blocking write as soon as the gadget takes
// it, as "flood" sends them: what the bridge does with the other direction, or with the radar's socket, never keeps
// the link waiting.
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
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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

/// How long the writes of reports to the computer took, in a few ranges: whether the link was slower throughout or
/// stalled now and then.
struct WriteTimes {
    static constexpr double bounds[] = {0.5, 1, 2, 5};
    long counts[std::size(bounds) + 1] = {};
    double sums[std::size(bounds) + 1] = {};

    void add(double ms)
    {
        size_t range = 0;
        while (range < std::size(bounds) && ms >= bounds[range])
            ++range;
        ++counts[range], sums[range] += ms;
    }
    std::string text() const
    {
        std::string text;
        char part[80];
        for (size_t range = 0; range <= std::size(bounds); ++range) {
            if (range < std::size(bounds))
                std::snprintf(part, sizeof part, "%s%ld under %g ms (%.0f ms)", range ? ", " : "", counts[range],
                              bounds[range], sums[range]);
            else
                std::snprintf(part, sizeof part, ", %ld longer (%.0f ms)", counts[range], sums[range]);
            text += part;
        }
        return text;
    }
};

/// What the bridge has passed since the last "counts", and how long its reports to the computer waited: in writes that
/// the gadget had yet to take (the link is the bound), or for bytes to pass. A turn is a wait with nothing in hand that
/// one side ends: the computer by a report, once it has had everything; the radar by bytes, once it has had the
/// computer's.
struct Counts {
    long reportsToComputer = 0, bytesToComputer = 0, reportsFromComputer = 0, bytesFromComputer = 0;
    double waitedWithBytes = 0, waitedWithout = 0;
    double computerTurnsMs = 0, radarTurnsMs = 0;
    long computerTurns = 0, radarTurns = 0;
    WriteTimes writes;
    std::optional<Clock::time_point> computerTurn, radarTurn;
    /// A wait that began before the counts did is counted from here.
    Clock::time_point since = Clock::now();

    void addWait(double &waited, Clock::time_point start) { waited += millisecondsSince(std::max(start, since)); }

    void print() const
    {
        std::printf("to the computer %ld reports of %ld bytes, from it %ld of %ld; waited %.0f ms with bytes for the "
                    "computer, %.0f ms without; the computer's turns %.0f ms in %ld, the radar's %.0f ms in %ld; "
                    "writes %s\n",
                    reportsToComputer, bytesToComputer, reportsFromComputer, bytesFromComputer, waitedWithBytes,
                    waitedWithout, computerTurnsMs, computerTurns, radarTurnsMs, radarTurns, writes.text().c_str());
        std::fflush(stdout);
    }
};

/// The reports to the computer: the radar's bytes that it has not been given yet, and the thread that gives them.
class ToComputer
{
public:
    /// Starts writing reports to the gadget's node, opened for blocking writes.
    ToComputer(int gadget, Counts &counts, std::mutex &mutex)
        : m_gadget(gadget)
        , m_counts(counts)
        , m_mutex(mutex)
        , m_thread([this] { run(); })
    {}

    /// Returns once the thread has ended, also when it is caught in a write that the gadget does not take.
    ~ToComputer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        while (!m_ended.load()) {
            pthread_kill(m_thread.native_handle(), SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_thread.join();
    }

    /// Called with the mutex held, as are the others.
    void add(const unsigned char *bytes, size_t size)
    {
        // What has gone is dropped once it is the greater part, rather than moved for every report.
        if (m_next > m_bytes.size() / 2) {
            m_bytes.erase(m_bytes.begin(), m_bytes.begin() + long(m_next));
            m_next = 0;
        }
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
        m_changed.notify_all();
    }
    bool isEmpty() const { return m_next == m_bytes.size(); }
    void hold() { m_holding = true, m_reportsBeforeHold = 1; }
    void release()
    {
        m_holding = false;
        m_changed.notify_all();
    }
    /// The node has gone, or the write failed otherwise.
    bool hasFailed() const { return m_failed; }

private:
    bool mayPass() const { return !isEmpty() && (!m_holding || m_reportsBeforeHold > 0); }

    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            auto waited = Clock::now();
            m_changed.wait(lock, [this] { return m_stopping || mayPass(); });
            m_counts.addWait(m_counts.waitedWithout, waited);
            if (m_stopping)
                break;
            unsigned char report[reportSize] = {};
            const size_t length = std::min<size_t>(payloadSize, m_bytes.size() - m_next);
            report[0] = static_cast<unsigned char>(length);
            std::memcpy(report + 1, m_bytes.data() + m_next, length);
            lock.unlock();
            waited = Clock::now();
            const ssize_t written = write(m_gadget, report, sizeof report);
            const int error = errno;
            lock.lock();
            m_counts.writes.add(millisecondsSince(waited));
            m_counts.addWait(m_counts.waitedWithBytes, waited);
            if (written < 0 && error == EINTR)
                continue;
            if (written != sizeof report) {
                m_failed = true;
                break;
            }
            m_next += length;
            ++m_counts.reportsToComputer, m_counts.bytesToComputer += long(length);
            if (isEmpty())
                m_counts.computerTurn = Clock::now();
            if (m_holding)
                --m_reportsBeforeHold;
        }
        m_ended = true;
    }

    const int m_gadget;
    Counts &m_counts;
    std::mutex &m_mutex;
    std::condition_variable m_changed;
    std::vector<unsigned char> m_bytes;
    /// The first byte that has not gone.
    size_t m_next = 0;
    bool m_holding = false;
    int m_reportsBeforeHold = 0;
    bool m_stopping = false;
    bool m_failed = false;
    std::atomic<bool> m_ended = false;
    std::thread m_thread;
};

struct Bridge {
    const char *node = nullptr;
    int port = 0;
    int control = -1;
    bool refusing = false;
    std::string controlLine;
    /// Guards the counts and the reports to the computer, while they are written.
    std::mutex mutex;
    Counts counts;
    ToComputer *toComputer = nullptr;

    void readControl()
    {
        readControlLines(control, controlLine, [this](const std::string &line) {
            if (line.rfind("flood ", 0) == 0)
                return flood(std::atoi(line.c_str() + 6));
            const std::lock_guard lock(mutex);
            if (line == "refuse")
                refusing = true;
            else if (line == "accept")
                refusing = false;
            else if (line == "hold" && toComputer)
                toComputer->hold();
            else if (line == "release" && toComputer)
                toComputer->release();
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
        WriteTimes writes;
        for (auto started = Clock::now(); gadget >= 0 && sent < reports && writeAll(gadget, report, sizeof report);
             started = Clock::now())
            ++sent, writes.add(millisecondsSince(started));
        if (gadget >= 0)
            close(gadget);
        std::printf("flood-done %d; writes %s\n", sent, writes.text().c_str());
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
        const int writable = open(node, O_RDWR | O_CLOEXEC);
        if (writable < 0)
            return;
        {
            ToComputer reports(writable, counts, mutex);
            toComputer = &reports;
            pass(gadget, radar);
            const std::lock_guard lock(mutex);
            toComputer = nullptr;
        }
        close(writable);
    }

    void pass(int gadget, int radar)
    {
        auto lastCheck = Clock::now();
        for (;;) {
            if (const auto now = Clock::now(); now - lastCheck >= plugCheckInterval) {
                if (!stillPlugged(gadget))
                    return;
                lastCheck = now;
            }
            pollfd fds[3] = {
                {control, POLLIN, 0}, {radar, short(POLLIN), 0}, {gadget, short(refusing ? 0 : POLLIN), 0}};
            if (poll(fds, 3, int(plugCheckInterval.count())) < 0 && errno != EINTR)
                return;
            if (fds[0].revents & POLLIN)
                readControl();
            if (const std::lock_guard lock(mutex); toComputer->hasFailed())
                return;
            if (fds[2].revents & (POLLERR | POLLHUP | POLLNVAL))
                return;
            if (fds[1].revents & (POLLIN | POLLHUP)) {
                unsigned char buffer[4096];
                const ssize_t size = read(radar, buffer, sizeof buffer);
                if (size <= 0)
                    return;
                const std::lock_guard lock(mutex);
                if (counts.radarTurn && toComputer->isEmpty())
                    counts.radarTurnsMs += millisecondsSince(*counts.radarTurn), ++counts.radarTurns;
                counts.radarTurn.reset();
                counts.computerTurn.reset();
                toComputer->add(buffer, size_t(size));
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
                const std::lock_guard lock(mutex);
                ++counts.reportsFromComputer, counts.bytesFromComputer += length;
                if (counts.computerTurn)
                    counts.computerTurnsMs += millisecondsSince(*counts.computerTurn), ++counts.computerTurns;
                counts.computerTurn.reset();
                if (toComputer->isEmpty() && !counts.radarTurn)
                    counts.radarTurn = Clock::now();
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
    // Only to interrupt a blocking write: a handler without SA_RESTART lets the write return.
    struct sigaction interrupt {
    };
    interrupt.sa_handler = [](int) {};
    sigaction(SIGUSR1, &interrupt, nullptr);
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
        std::printf("unbridged %s\n", bridge.node);
        std::fflush(stdout);
        usleep(200 * 1000);
    }
}
