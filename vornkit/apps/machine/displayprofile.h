#pragma once

#include <QList>
#include <QPointF>

#include <optional>

/// Points of a light level (x) and the brightness for it (y), used in the order given.
using DisplayProfile = QList<QPointF>;

/// Reads a program's "x,y,x,y,...": at most 16 complete pairs, with 0 for what is not a number.
DisplayProfile parseDisplayProfile(const QByteArray &text);

/// Interpolates between the points. Empty for an empty profile and up to the first point's light level.
std::optional<double> brightnessAt(const DisplayProfile &profile, double lightLevel);
