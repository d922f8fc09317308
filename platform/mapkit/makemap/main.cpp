// makemap IN OUT: turns an OpenStreetMap extract into a map file.

#include "addresswriter.h"
#include "boxedges.h"
#include "extract.h"
#include "featurewriter.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <signal.h>
#include <unistd.h>

using namespace mapkit;

static void showProgress(int percent)
{
    constexpr int step = 10;
    static int shown = -1;
    if (std::exchange(shown, percent / step) != percent / step)
        std::cout << "Reading the extract: " << shown * step << " %" << std::endl;
}

static void writeMap(const QString &extract, const QString &fileName)
{
    sqlite::Database database(fileName, sqlite::Database::Mode::Write);
    // An unfinished file is thrown away, so there is nothing to roll back.
    database.execute("PRAGMA journal_mode = OFF; BEGIN;" + format::schema());
    FeatureWriter features(database);
    AddressWriter addresses(database);

    QVector<QPolygonF> coastlines;
    const auto take = [&](const Element &element) {
        features.add(element);
        addresses.add(element);
        if (element.shape == Shape::Line && element.tags.value("natural") == "coastline")
            coastlines += element.parts.first();
    };
    const QRectF extent = readExtract(extract, take, showProgress);
    // The sea has no outline of its own: the coastlines and the edge of the extract make it.
    if (extent.isValid()) {
        for (const QVector<QPolygonF> &sea : seaWithin(coastlines, BoxEdge(extent)))
            features.add({Shape::Area, Tags{{"natural", "sea"}}, {sea}});
    }
    features.finish();
    if (features.count() == 0)
        throw std::runtime_error("the extract holds nothing to draw");

    std::cout << "Indexing the addresses" << std::endl;
    addresses.finish();
    sqlite::Statement(database, "INSERT INTO extent VALUES (?, ?, ?, ?)")
        .run({extent.left(), extent.top(), extent.right(), extent.bottom()});
    database.execute("INSERT INTO address_words (address_words) VALUES ('optimize'); COMMIT");
}

/// The draft's name, for the signal handler, which may only use what is safe there.
static char draftPath[4096];

static void removeDraftAndEnd(int signal)
{
    unlink(draftPath);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

/// Drafts carry the number of the process that writes them. One whose process is gone was left by a run that was
/// killed, which no handler sees.
static void removeOldDrafts(const QString &fileName)
{
    const QFileInfo map(fileName);
    const QString prefix = map.fileName() + ".draft-";
    for (const QFileInfo &draft : QDir(map.path()).entryInfoList({prefix + "*"}, QDir::Files)) {
        bool isNumber = false;
        const pid_t writer = draft.fileName().mid(prefix.size()).toInt(&isNumber);
        if (isNumber && writer > 0 && kill(writer, 0) != 0 && errno == ESRCH)
            QFile::remove(draft.filePath());
    }
}

/// The map is made under another name, so that an earlier one is replaced whole or not at all.
static void makeMap(const QString &extract, const QString &fileName)
{
    QDir().mkpath(QFileInfo(fileName).path());
    removeOldDrafts(fileName);
    const QString draftName = QString("%1.draft-%2").arg(fileName).arg(getpid());
    const QByteArray encoded = QFile::encodeName(draftName);
    if (size_t(encoded.size()) >= sizeof draftPath)
        throw std::runtime_error("the name of the map is too long");
    std::strcpy(draftPath, encoded.constData());
    QFile draft(draftName);
    if (!draft.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw std::runtime_error(("cannot write " + fileName + ": " + draft.errorString()).toStdString());
    draft.close();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, removeDraftAndEnd);
    try {
        writeMap(extract, draftName);
        std::filesystem::rename(encoded.constData(), QFile::encodeName(fileName).data());
    } catch (...) {
        QFile::remove(draftName);
        throw;
    }
}

int main(int argc, char **argv)
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 2 || !arguments.last().endsWith(".ctm1")) {
        std::cerr << "Usage: makemap IN OUT\n"
                     "Turns the OpenStreetMap extract IN (*.osm.pbf or *.osm) into the map file OUT (*.ctm1).\n";
        return 2;
    }

    try {
        makeMap(arguments.first(), arguments.last());
    } catch (const std::exception &error) {
        std::cerr << "makemap: " << error.what() << '\n';
        return 1;
    }
    std::cout << "Wrote " << qPrintable(arguments.last()) << '\n';
    return 0;
}
