#pragma once

#include "benchradar.h"

#include <QMap>

/// The bench radar's GETCAL and SETCAL. It starts with the calendar of a speed sign near a school.
class BenchCalendar
{
public:
    explicit BenchCalendar(BenchRadar &radar);

    /// By schedule identifier.
    QMap<int, QString> names;
    /// The calendar's text.
    QByteArray file;
    /// Takes in an upload, but does not keep it. The radar's own faults would read the upload as a command.
    bool refusesUploads = false;

private:
    QStringList lines() const;
};
