#pragma once

#include <QStringList>

namespace mapkit {

/// The words of a text as the address index holds them: in lower case, Latin letters without their marks ("Straße"
/// is "strasse"), and nothing but letters and digits. For one thread only.
QStringList searchWords(const QString &text);

/// As searchWords(), with "12 a" read as "12a".
QStringList buildingWords(const QString &text);

} // namespace mapkit
