#pragma once

#include <QStringList>

namespace mapkit {

/// The words of a text as the address index holds them: in lower case, Latin letters without their marks ("Straße"
/// is "strasse"), and nothing but letters and digits. For one thread only.
QStringList searchWords(const QString &text);

/// As searchWords(), with "12 a" read as "12a".
QStringList buildingWords(const QString &text);

/// The other ways in which a word of searchWords() is commonly written: "st" for "street" and "saint", "strasse"
/// for "str", and so on. Empty for most words.
QStringList wordsLike(const QString &word);

/// The words of a name that is written apart, as they are written together: "klenze strasse" as "klenzestrasse".
/// Empty unless the last word is one that German names join to the word before it.
QStringList joinedCompound(const QStringList &words);

} // namespace mapkit
