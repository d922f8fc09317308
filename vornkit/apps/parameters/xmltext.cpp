#include "xmltext.h"

#include <QDomDocument>
#include <QRegularExpression>

QString xmlTextForUtf8(const QDomDocument &document)
{
    static const QRegularExpression encoding(R"(encoding\s*=\s*("[^"]*"|'[^']*'))");

    const QDomDocument copy = document.cloneNode().toDocument();
    QDomProcessingInstruction declaration = copy.firstChild().toProcessingInstruction();
    if (declaration.target() == "xml")
        declaration.setData(declaration.data().replace(encoding, "encoding='UTF-8'"));
    return copy.toString(1);
}
