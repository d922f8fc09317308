#pragma once

#include <QByteArray>
#include <QDate>

/// A day of a village street as a VornX log, with rush hours on working days and a line for each stretch of the given
/// minutes. The same day always gives the same log.
QByteArray madeUpLog(QDate day, int minutesPerLine = 15);
