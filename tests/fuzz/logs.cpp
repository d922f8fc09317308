// The readers of the three log formats, each given the input as a log of its own, in each unit of speed.

#include "vornkit/transfer/logs/dravotrafficcountadaptor.h"
#include "vornkit/transfer/logs/vornatrafficcountadaptor.h"
#include "vornkit/transfer/logs/vornxtrafficcountadaptor.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// A QObject with a slot, because import() is given its receiver as an object and a slot signature.
class Consumer : public QObject
{
    Q_OBJECT

public slots:
    // The parameter type has to match the text in SLOT(onRecord(QVariantMap)), which Qt looks up
    // at run time.
    void onRecord(QVariantMap record)
    {
        if (record.isEmpty())
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_logs";
    static char *argv[] = {name, nullptr};
    static const QCoreApplication application(argc, argv);
    static const QTemporaryDir folder;

    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    VornXTrafficCountAdaptor vornx;
    DravoTrafficCountAdaptor dravo;
    VornATrafficCountAdaptor vorna;
    Consumer consumer;
    for (TrafficCountAdaptor *reader : std::initializer_list<TrafficCountAdaptor *>{&vornx, &dravo, &vorna}) {
        // The Dravo reader gets "TrafficLog-2020-03-29.txt" and the other two
        // "Log-2020-03-29.txt", so the third overwrites the first one's file with the same bytes.
        const QString path = folder.filePath((reader == &dravo ? "TrafficLog" : "Log") + QString("-2020-03-29.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
        // Closing writes out what is still buffered, before the reader opens the path itself.
        file.close();
        QDate from;
        QDate to;
        reader->dateRange(path, &from, &to);
        // The same file is imported three times, with units 0, 1 and 2.
        for (int units = 0; units < 3; ++units)
            reader->import(path, units, &consumer, SLOT(onRecord(QVariantMap)));
    }
    return 0;
}

#include "logs.moc"
