/*
 * Turns names and addresses into words that compare as equal strings, and finds other spellings of
 * them. Text is folded to plain lower-case letters and then split; buildingWords() only mends the
 * text before it takes that same path. wordsLike() and joinedCompound() fold nothing, so they
 * match only words already in that form.
 */
#include "searchwords.h"

#include <QRegularExpression>

#include <unicode/translit.h>

#include <QHash>
#include <memory>

namespace mapkit {

static QString folded(const QString &text)
{
    // Built on the first call and kept. If ICU cannot build it, only the case is folded, and
    // "Straße" becomes "straße" instead of "strasse".
    static const std::unique_ptr<icu::Transliterator> folder = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<icu::Transliterator>(
            icu::Transliterator::createInstance("Latin-ASCII; Lower", UTRANS_FORWARD, status));
    }();
    if (!folder)
        return text.toLower();
    icu::UnicodeString letters(text.utf16(), text.size());
    folder->transliterate(letters);
    return QString::fromUtf16(letters.getBuffer(), letters.length());
}

QStringList searchWords(const QString &text)
{
    // Combining marks belong to the word, or scripts that need them would be split inside their
    // words.
    static const QRegularExpression separators(R"([^\p{L}\p{M}\p{N}]+)");
    return folded(text).split(separators, Qt::SkipEmptyParts);
}

QStringList wordsLike(const QString &word)
{
    // Each group is one word and its common contractions, in the languages of the maps that are made.
    static const std::vector<QStringList> groups = {
        {"street", "st"},        {"saint", "st"},
        {"sainte", "ste"},       {"sankt", "st"},
        {"road", "rd"},          {"lane", "ln"},
        {"avenue", "ave", "av"}, {"boulevard", "bd", "blvd", "bvd", "boul"},
        {"drive", "dr"},         {"doctor", "dr"},
        {"court", "ct"},         {"place", "pl"},
        {"square", "sq"},        {"terrace", "tce", "terr"},
        {"crescent", "cres"},    {"mount", "mt"},
        {"highway", "hwy"},      {"parkway", "pkwy"},
        {"strasse", "str"},      {"platz", "pl"},
        {"chemin", "ch"},        {"route", "rte"},
        {"impasse", "imp"},      {"avenida", "av", "avda"},
        {"calle", "cl"},         {"rua", "r"},
        {"ulitsa", "ul"},        {"улица", "ул"},
        {"проспект", "пр"},      {"переулок", "пер"},
    };
    // Turned round once, so that a contraction shared by several groups leads to each full word:
    // "st" gives "street", "saint" and "sankt".
    static const auto byWord = [] {
        QHash<QString, QStringList> others;
        for (const QStringList &group : groups) {
            for (const QString &member : group) {
                for (const QString &other : group) {
                    if (other != member && !others[member].contains(other))
                        others[member].append(other);
                }
            }
        }
        return others;
    }();
    return byWord.value(word);
}

QStringList joinedCompound(const QStringList &words)
{
    static const QStringList endings = {"strasse", "str", "weg", "gasse", "platz", "allee"};
    // With two words or more, one is left to take the ending, as last() below requires.
    if (words.size() < 2 || !endings.contains(words.last()))
        return {};
    QStringList joined = words.mid(0, words.size() - 1);
    joined.last() += words.last();
    return joined;
}

QStringList buildingWords(const QString &text)
{
    // Only a letter standing alone is drawn to the number: "12 am" keeps its gap.
    static const QRegularExpression gapBeforeLetter(R"((?<=\d)\s+(?=\p{L}(?!\p{L})))");
    return searchWords(QString(text).remove(gapBeforeLetter));
}

} // namespace mapkit
