// makemap IN OUT: turns an OpenStreetMap extract into a map file.

#include "addresswriter.h"
#include "boxedges.h"
#include "extract.h"
#include "featurewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>

#include <filesystem>
#include <iostream>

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

/// The map is made under another name, so that an earlier one is replaced whole or not at all.
static void makeMap(const QString &extract, const QString &fileName)
{
    QDir().mkpath(QFileInfo(fileName).path());
    QTemporaryFile draft(fileName + ".XXXXXX");
    if (!draft.open())
        throw std::runtime_error(("cannot write " + fileName + ": " + draft.errorString()).toStdString());
    draft.setPermissions(draft.permissions() | QFile::ReadGroup | QFile::ReadOther);
    writeMap(extract, draft.fileName());
    std::filesystem::rename(QFile::encodeName(draft.fileName()).data(), QFile::encodeName(fileName).data());
    draft.setAutoRemove(false);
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
