/*
 * Checks how one parameters document becomes one document per language. The first tests call
 * VornSettingsParser::localise and look at the map it returns, keyed by language code. The later
 * ones go through VornCodeProject::generateParameterInfo, which reads a source file and writes one
 * file per language. That call is given no parser, so initTestCase registers one with the
 * application services before the other slots run.
 */
#include "platform/plexium/applicationservices.h"
#include "tests/support/testmain.h"
#include "vornkit/apps/parameters/vornsettingsparser.h"
#include "vornkit/apps/project/vorncodeproject.h"

#include <QDomDocument>

using Texts = QMap<QString, QString>;

class SettingsParserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { PX::ApplicationServices::instance()->addObject(&m_parser); }
    void keepsTheTextsOfEachLanguage_data();
    void keepsTheTextsOfEachLanguage();
    void keepsTheStructure();
    void translationFilesAreUtf8_data();
    void translationFilesAreUtf8();
    void onlyLanguageCodesBecomeFiles();

private:
    // Registered by address in initTestCase, so it has to outlive that slot.
    VornSettingsParser m_parser;
};

// Each row expects the joined text of every language's document. In the first row the German one
// keeps D and the unmarked adaptor's plus sign, which gives "D+".
void SettingsParserTest::keepsTheTextsOfEachLanguage_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<Texts>("texts");
    QTest::newRow("unmarked is English")
        << "<m><s><description locale='de'>D</description><description>E</description><adaptor>+</adaptor></s></m>"
        << Texts{{"de", "D+"}, {"en", "E+"}};
    QTest::newRow("English is there even without a text")
        << "<m><s><displayName locale='de'>D</displayName><enum><item locale='de'>I</item></enum></s></m>"
        << Texts{{"de", "DI"}, {"en", ""}};
    // DE and de stay two languages, while Description and ITEM count like their lower-case forms.
    QTest::newRow("case counts in codes, not in names")
        << "<m><Description locale='DE'>A</Description><ITEM locale='de'>B</ITEM></m>"
        << Texts{{"DE", "A"}, {"de", "B"}, {"en", ""}};
    // The locale of the setting adds French but does not tie the text to it, so S appears in both
    // documents. The root's locale adds nothing.
    QTest::newRow("other elements add a language and stay")
        << "<m locale='it'><setting locale='fr'>S</setting></m>" << Texts{{"en", "S"}, {"fr", "S"}};
    QTest::newRow("empty root") << "<m/>" << Texts{};
    // A document that breaks off gives no languages at all, not those read so far.
    QTest::newRow("cut short") << "<m><description>E</description><setting" << Texts{};
    QTest::newRow("no XML") << "plain text" << Texts{};
}

void SettingsParserTest::keepsTheTextsOfEachLanguage()
{
    QFETCH(QString, document);
    Texts texts = m_parser.localise(document);
    // The reference overwrites each document with its bare text, so structure plays no part in the
    // comparison.
    for (QString &text : texts) {
        QDomDocument translation;
        QVERIFY(translation.setContent(text));
        text = translation.documentElement().text();
    }
    QTEST(texts, "texts");
}

void SettingsParserTest::keepsTheStructure()
{
    // The German item goes together with the comment inside it, and leaves an empty enum in the
    // English document.
    const Texts texts = m_parser.localise("<m><!--kept--><setting id='a'><enum>"
                                          "<item locale='de'><!--gone-->D</item></enum></setting></m>");
    QCOMPARE(texts["en"], "<m>\n <!--kept-->\n <setting id=\"a\">\n  <enum/>\n </setting>\n</m>\n");
}

void SettingsParserTest::translationFilesAreUtf8_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("text");
    const QByteArray latin1Declared = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    QTest::newRow("UTF-8") << QByteArray("<m><item>Höhe €</item></m>") << "Höhe €";
    QTest::newRow("beyond 16 bits") << QByteArray("<m><item>🚗</item></m>") << "🚗";
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF<m><item>Höhe</item></m>") << "Höhe";
    // The byte F6 cannot occur in UTF-8, so the text has to be taken as Latin-1 without any
    // declaration.
    QTest::newRow("Latin-1") << QByteArray("<m><item>H\xF6he</item></m>") << "Höhe";
    QTest::newRow("Latin-1, declared") << latin1Declared + "<m><item>H\xF6he</item></m>"
                                       << "Höhe";
    QTest::newRow("UTF-8, declared otherwise") << latin1Declared + "<m><item>Höhe</item></m>"
                                               << "Höhe";
    // The zero is appended as a character because a conversion from a literal would stop there.
    // What follows it would break the XML if it were read.
    QTest::newRow("a zero byte ends it") << QByteArray("<m><item>Höhe</item></m>") + '\0' + "\xFF<"
                                         << "Höhe";
}

void SettingsParserTest::translationFilesAreUtf8()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, text);
    const QTemporaryDir folder;
    QVERIFY(writeFile(folder.filePath("source"), source));

    QCOMPARE(VornCodeProject::generateParameterInfo(folder.path(), "app", folder.filePath("source")),
             QStringList{folder.filePath("app.en")});
    const QByteArray written = readFile(folder.filePath("app.en"));
    // The raw bytes prove the encoding. Parsing them again proves that the file declares no other
    // one.
    QVERIFY2(written.contains(text.toUtf8()), written);
    QDomDocument translation;
    QVERIFY(translation.setContent(written));
    QCOMPARE(translation.documentElement().text(), text);
}

void SettingsParserTest::onlyLanguageCodesBecomeFiles()
{
    const QTemporaryDir top;
    // With the existing folder app.x, the code "x/../../escaped" would lead from out/app.x up to a
    // file "escaped" beside "source".
    const QDir folder(top.filePath("out"));
    QVERIFY(folder.mkpath("app.x"));
    // The code "amx" would overwrite this file.
    QVERIFY(writeFile(folder.filePath("app.amx"), "program"));
    QByteArray source = "<m>";
    // The character reference puts a real line break into the code; a literal one would be read as
    // a space.
    for (const char *locale : {"de", "pt_BR", "x/../../escaped", "amx", "", "fr&#10;"})
        source += QByteArray("<item locale='") + locale + "'>text</item>";
    QVERIFY(writeFile(top.filePath("source"), source + "</m>"));

    QCOMPARE(VornCodeProject::generateParameterInfo(folder.path(), "app", top.filePath("source")),
             QStringList({folder.filePath("app.de"), folder.filePath("app.en"), folder.filePath("app.pt_BR")}));
    QCOMPARE(QDir(top.path()).entryList(QDir::Files), QStringList{"source"});
    QCOMPARE(readFile(folder.filePath("app.amx")), "program");
    QCOMPARE(VornCodeProject::generateParameterInfo(folder.path(), "app", top.filePath("missing")), QStringList());
}

WORKBENCH_TEST_MAIN(SettingsParserTest)
#include "settingsparsertest.moc"
