// File transfers with the bench radar, through the real channels, the serial-port adaptor, the engine and the dialog.

#include "tests/radar/benchfiles.h"
#include "tests/rig/radarrig.h"
#include "tests/support/randombytes.h"
#include "tests/support/testmain.h"
#include "vornkit/transfer/files/downloader.h"
#include "vornkit/transfer/files/runtransfer.h"
#include "vornkit/transfer/files/uploader.h"

#include <sys/resource.h>

#include <algorithm>

namespace {

constexpr int mebibyte = 1024 * 1024;
constexpr int usbBytesPerMillisecond = 63;
/// Of the paced links, whose times hardly vary: the fastest counts.
constexpr int pacedRounds = 2;
/// Of the unpaced ones, whose ratios are taken side by side in each round: the median counts.
constexpr int unpacedRounds = 5;
constexpr int unpacedSize = 64 * mebibyte;
const QString fileName = "payload";

void require(bool condition, const char *what)
{
    if (!condition)
        qFatal("%s failed", what);
}

/// Written piece by piece, so that the file leaves no mark on the peak memory.
QString writePayload(const QString &folder, int size)
{
    constexpr int pieceSize = 64 * 1024;
    QFile file(folder + '/' + fileName);
    require(file.open(QIODevice::WriteOnly), "creating the payload");
    for (int piece = 0; piece < size / pieceSize; ++piece)
        file.write(randomBytes(pieceSize, piece));
    return file.fileName();
}

QByteArray hashOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    require(file.open(QIODevice::ReadOnly) && hash.addData(&file), "reading a file");
    return hash.result();
}

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Copy {
    double seconds = 0;
    /// Of this process, or of the programs that it ran.
    double cpuSeconds = 0;
};

/// One run, which must leave a true copy in the empty folder.
Copy timeCopy(const QString &source, const QString &folder, const std::function<bool()> &copy, int cpuOf = RUSAGE_SELF)
{
    const QString target = folder + '/' + fileName;
    const double cpuBefore = cpuSeconds(cpuOf);
    QElapsedTimer clock;
    clock.start();
    require(copy(), "the transfer");
    const Copy result{double(clock.nsecsElapsed()) / 1e9, cpuSeconds(cpuOf) - cpuBefore};
    require(hashOf(target) == hashOf(source) && QFile::remove(target), "comparing the copy");
    return result;
}

double fastest(int rounds, const std::function<Copy()> &copy)
{
    double best = qInf();
    for (int round = 0; round < rounds; ++round)
        best = qMin(best, copy().seconds);
    return best;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Bench {
    Bench(RadarRig::Link link, int bytesPerMillisecond)
        : rig(link)
    {
        files.toComputer.quality.bytesPerMillisecond = bytesPerMillisecond;
        files.fromComputer.quality.bytesPerMillisecond = bytesPerMillisecond;
        require(channel && channel->claim("Measuring", &rig), "claiming the channel");
    }

    /// The radar's copy of the file.
    QString downloadSource(int size) { return writePayload(files.logFolder(), size); }
    QString uploadSource(int size) { return writePayload(sources.path(), size); }

    Copy download(const QString &source)
    {
        return timeCopy(source, folder.path(), [this] {
            channel->write("GETLOGS\r\n");
            Downloader downloader(channel, folder.path() + '/');
            return runTransfer(downloader).complete;
        });
    }

    Copy upload(const QString &source)
    {
        return timeCopy(source, files.receivedFolder(), [&] {
            Uploader uploader(channel, {source});
            return runTransfer(uploader).complete;
        });
    }

    RadarRig rig;
    BenchFiles &files = rig.radar.module<BenchFiles>();
    ICommsChannel *channel = rig.openChannel();
    /// Where downloads go.
    QTemporaryDir folder;
    QTemporaryDir sources;
};

/// The two programs of the reference, one sending and one receiving, joined by pipes.
Copy copyByReference(const QString &source)
{
    const QTemporaryDir folder;
    return timeCopy(
        source, folder.path(),
        [&] {
            QProcess sender, receiver;
            sender.setStandardOutputProcess(&receiver);
            receiver.setStandardOutputProcess(&sender);
            receiver.setWorkingDirectory(folder.path());
            sender.start("sz", {"--binary", "--quiet", source});
            receiver.start("rz", {"--binary", "--quiet"});
            return receiver.waitForFinished(-1) && sender.waitForFinished(-1) && receiver.exitCode() == 0;
        },
        RUSAGE_CHILDREN);
}

double peakMemoryMib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void measureUnpaced()
{
    // The socket of the Bluetooth channel is the like of the pipes between the two reference programs. Our CPU time
    // is that of the whole process, the radar's side included, as the reference's is that of both its programs.
    Bench bench(RadarRig::Bluetooth, 0);
    bench.download(bench.downloadSource(mebibyte));
    bench.upload(bench.uploadSource(mebibyte));
    const QString downloadSource = bench.downloadSource(unpacedSize);
    const QString uploadSource = bench.uploadSource(unpacedSize);

    std::vector<double> downloadRatios, uploadRatios, cpuRatios;
    double memoryGrowth = 0;
    for (int round = 0; round < unpacedRounds; ++round) {
        const Copy referenceDown = copyByReference(downloadSource);
        const double peakBefore = peakMemoryMib();
        const Copy down = bench.download(downloadSource);
        if (round == 0)
            memoryGrowth = peakMemoryMib() - peakBefore;
        const Copy referenceUp = copyByReference(uploadSource);
        const Copy up = bench.upload(uploadSource);

        downloadRatios.push_back(referenceDown.seconds / down.seconds);
        cpuRatios.push_back(referenceDown.cpuSeconds / down.cpuSeconds);
        uploadRatios.push_back(referenceUp.seconds / up.seconds);
        if (qEnvironmentVariableIsSet("TRANSFER_BENCH_DETAIL"))
            fprintf(stderr, "round %d: reference %.3f s %.3f cpu, down %.3f s %.3f cpu; reference %.3f s, up %.3f s\n",
                    round, referenceDown.seconds, referenceDown.cpuSeconds, down.seconds, down.cpuSeconds,
                    referenceUp.seconds, up.seconds);
    }
    printf("transfer_memory_mib %.2f\n", memoryGrowth);
    printf("transfer_vs_zmodem %.3f\n", median(downloadRatios));
    printf("upload_vs_zmodem %.3f\n", median(uploadRatios));
    printf("transfer_cpu_vs_zmodem %.3f\n", median(cpuRatios));
    fflush(stdout);
}

void measurePaced()
{
    constexpr int size = mebibyte / 2;
    constexpr double bareSeconds = double(size) / usbBytesPerMillisecond / 1000;
    Bench bench(RadarRig::Usb, usbBytesPerMillisecond);
    const QString downloadSource = bench.downloadSource(size);
    const QString uploadSource = bench.uploadSource(size);
    printf("download_link_share %.3f\n",
           bareSeconds / fastest(pacedRounds, [&] { return bench.download(downloadSource); }));
    printf("upload_link_share %.3f\n", bareSeconds / fastest(pacedRounds, [&] { return bench.upload(uploadSource); }));
}

} // namespace

int main(int argc, char **argv)
{
    const Sandbox sandbox;
    const QApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    // Either part alone, when it is named: "unpaced" or "paced".
    if (arguments.isEmpty() || arguments.contains("unpaced"))
        measureUnpaced();
    if (arguments.isEmpty() || arguments.contains("paced"))
        measurePaced();
}
