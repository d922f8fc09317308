// File transfers with the bench radar, through the real channels, the serial-port adaptor, the engine and the dialog.

#include "tests/radar/benchfiles.h"
#include "tests/rig/radarrig.h"
#include "tests/support/randombytes.h"
#include "tests/support/testmain.h"
#include "vornkit/transfer/files/downloader.h"
#include "vornkit/transfer/files/runtransfer.h"
#include "vornkit/transfer/files/uploader.h"

#include <sys/resource.h>

namespace {

constexpr int mebibyte = 1024 * 1024;
constexpr int usbBytesPerMillisecond = 63;
constexpr int rounds = 2;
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

/// The milliseconds of the fastest of a few runs, each of which must leave a true copy in the empty folder.
double timeCopy(const QString &source, const QString &folder, const std::function<bool()> &copy)
{
    const QString target = folder + '/' + fileName;
    double fastest = qInf();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        require(copy(), "the transfer");
        fastest = qMin(fastest, clock.nsecsElapsed() / 1e6);
        require(hashOf(target) == hashOf(source) && QFile::remove(target), "comparing the copy");
    }
    return fastest;
}

struct Bench {
    Bench(RadarRig::Link link, int bytesPerMillisecond)
        : rig(link)
    {
        files.toComputer.quality.bytesPerMillisecond = bytesPerMillisecond;
        files.fromComputer.quality.bytesPerMillisecond = bytesPerMillisecond;
        require(channel && channel->claim("Measuring", &rig), "claiming the channel");
    }

    double timeDownload(int size)
    {
        return timeCopy(writePayload(files.logFolder(), size), folder.path(), [this] {
            channel->write("GETLOGS\r\n");
            Downloader downloader(channel, folder.path() + '/');
            return runTransfer(downloader).complete;
        });
    }

    double timeUpload(int size)
    {
        const QString source = writePayload(folder.path(), size);
        return timeCopy(source, files.receivedFolder(), [&] {
            Uploader uploader(channel, {source});
            return runTransfer(uploader).complete;
        });
    }

    RadarRig rig;
    BenchFiles &files = rig.radar.module<BenchFiles>();
    ICommsChannel *channel = rig.openChannel();
    QTemporaryDir folder;
};

double timeReference(const QString &source)
{
    const QTemporaryDir folder;
    return timeCopy(source, folder.path(), [&] {
        QProcess sender, receiver;
        sender.setStandardOutputProcess(&receiver);
        receiver.setStandardOutputProcess(&sender);
        receiver.setWorkingDirectory(folder.path());
        sender.start("sz", {"--binary", "--quiet", source});
        receiver.start("rz", {"--binary", "--quiet"});
        return receiver.waitForFinished(-1) && sender.waitForFinished(-1) && receiver.exitCode() == 0;
    });
}

double peakMemoryMib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void measureUnpaced()
{
    // The socket of the Bluetooth channel is the like of the pipes between the two reference programs.
    Bench bench(RadarRig::Bluetooth, 0);
    bench.timeDownload(mebibyte);
    const double peakBefore = peakMemoryMib();
    const double ours = bench.timeDownload(64 * mebibyte);
    printf("transfer_memory_mib %.2f\n", peakMemoryMib() - peakBefore);
    printf("transfer_vs_zmodem %.3f\n", timeReference(bench.files.logFolder() + '/' + fileName) / ours);
}

void measurePaced()
{
    constexpr int size = mebibyte / 2;
    constexpr double bareMilliseconds = double(size) / usbBytesPerMillisecond;
    Bench bench(RadarRig::Usb, usbBytesPerMillisecond);
    printf("download_link_share %.3f\n", bareMilliseconds / bench.timeDownload(size));
    printf("upload_link_share %.3f\n", bareMilliseconds / bench.timeUpload(size));
}

} // namespace

int main(int argc, char **argv)
{
    const Sandbox sandbox;
    const QApplication application(argc, argv);
    measureUnpaced();
    measurePaced();
}
