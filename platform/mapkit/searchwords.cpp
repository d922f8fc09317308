#include "searchwords.h"

#include <QRegularExpression>

#include <unicode/translit.h>

#include <memory>

namespace mapkit {

static QString folded(const QString &text)
{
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
    static const QRegularExpression separators(R"([^\p{L}\p{M}\p{N}]+)");
    return folded(text).split(separators, Qt::SkipEmptyParts);
}

QStringList buildingWords(const QString &text)
{
    static const QRegularExpression gapBeforeLetter(R"((?<=\d)\s+(?=\p{L}(?!\p{L})))");
    return searchWords(QString(text).remove(gapBeforeLetter));
}

} // namespace mapkit
