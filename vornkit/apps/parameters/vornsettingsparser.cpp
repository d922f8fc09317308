#include "vornsettingsparser.h"

#include "vornkit/logging.h"
#include "xmltext.h"

#include <QDomDocument>
#include <QFile>
#include <QSet>
#include <QTextCodec>

namespace {

QString decode(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0 ? text : QString::fromLatin1(bytes);
}

QString languageOf(const QDomNode &node)
{
    return node.toElement().attribute("locale", "en");
}

bool isTranslated(const QDomNode &node)
{
    static const QStringList names = {"item", "description", "displayName"};
    return names.contains(node.nodeName(), Qt::CaseInsensitive);
}

QSet<QString> languagesBelow(const QDomNode &node)
{
    QSet<QString> languages;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        languages += languagesBelow(child) << languageOf(child);
    return languages;
}

void prune(QDomNode node, const QString &language)
{
    for (QDomNode child = node.firstChild(); !child.isNull();) {
        const QDomNode next = child.nextSibling();
        if (isTranslated(child) && languageOf(child) != language)
            node.removeChild(child);
        else
            prune(child, language);
        child = next;
    }
}

} // namespace

QMap<QString, QString> VornSettingsParser::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(vornkitLog) << "VornSettingsParser::load" << file.errorString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    return localise(decode(bytes.left(int(qstrlen(bytes.constData())))));
}

QMap<QString, QString> VornSettingsParser::localise(const QString &text)
{
    qCDebug(vornkitLog) << "doc:" << text;
    QDomDocument document;
    if (!document.setContent(text))
        return {};

    QMap<QString, QString> translations;
    for (const QString &language : languagesBelow(document.documentElement())) {
        const QDomDocument translation = document.cloneNode().toDocument();
        prune(translation.documentElement(), language);
        translations.insert(language, xmlTextForUtf8(translation));
    }
    return translations;
}
