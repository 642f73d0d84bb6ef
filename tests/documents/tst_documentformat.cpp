// The table of document formats: suffixes, the dialogs' filters, which
// bytes are of which format and which are no document at all.
#include "documents/DocumentFile.h"
#include "documents/DocumentFormat.h"
#include "platform/AppError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QtEndian>

// Checks the format table by its lookups (suffix, dialog filter, leading bytes) and then by whole
// files saved and loaded through DocumentFile. Each _data method fills a table of rows, and Qt
// Test runs the method it is named after once per row, which fetches its columns by name and type.
// Format ids travel through those tables as QVariants, hence the declaration below. The tests
// share no state: those that need a file make their own temporary folder.
Q_DECLARE_METATYPE(DocumentFormat::Id)

class TestDocumentFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void withSuffix_data();
    void withSuffix();
    void filters();
    void ofBytes_data();
    void ofBytes();
    void notADocumentIsRefused();
    void packagesOpenAndSave_data();
    void packagesOpenAndSave();
    void refusedPackageNamesTheFile();
};

void TestDocumentFormat::withSuffix_data()
{
    QTest::addColumn<DocumentFormat::Id>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << DocumentFormat::Rtf << "dopis" << "dopis.rtf";
    QTest::newRow("a dot inside the name") << DocumentFormat::Rtf << "Dopis pánu Novákovi č. 118"
                                           << "Dopis pánu Novákovi č. 118.rtf";
    // The suffix is matched whatever its case and kept as typed, so nothing is added here.
    QTest::newRow("its own, in capitals") << DocumentFormat::Rtf << "DOPIS.RTF" << "DOPIS.RTF";
    QTest::newRow("another type's") << DocumentFormat::Rtf << "dopis.txt" << "dopis.txt.rtf";
    // The match has to include the dot: "data.ttxt" ends in "txt" but not in ".txt", so it still
    // gets its suffix.
    QTest::newRow("a longer one ending the same") << DocumentFormat::PlainText << "data.ttxt" << "data.ttxt.txt";
    // With no name before it, ".txt" counts as the name itself and is given a suffix of its own.
    QTest::newRow("only the suffix") << DocumentFormat::PlainText << ".txt" << ".txt.txt";
    QTest::newRow("OpenDocument") << DocumentFormat::OpenDocument << "zprava.2024" << "zprava.2024.odt";
    QTest::newRow("Word, its own") << DocumentFormat::Word << "Smlouva.docx" << "Smlouva.docx";
}

void TestDocumentFormat::withSuffix()
{
    QFETCH(DocumentFormat::Id, format);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(DocumentFormat::get(format).withSuffix(name), expected);
    // The finished name must lead back to the same format, in capitals too: "DOPIS.RTF" is found
    // as Rtf.
    QCOMPARE(DocumentFormat::forFileName(expected)->id, format);
}

void TestDocumentFormat::filters()
{
    // The order matters as well as the texts: tst_documentwindow presses Home in the list of types
    // and expects RTF.
    QCOMPARE(DocumentFormat::saveFilters(), QStringList({"Formát RTF (*.rtf)", "Dokument OpenDocument (*.odt)",
                                                         "Dokument Word (*.docx)", "Prostý text (*.txt)"}));
    QCOMPARE(DocumentFormat::openFilters(),
             QStringList({"Všechny dokumenty (*.rtf *.odt *.docx *.txt)", "Formát RTF (*.rtf)",
                          "Dokument OpenDocument (*.odt)", "Dokument Word (*.docx)", "Prostý text (*.txt)",
                          "Všechny soubory (*)"}));
    // Compares addresses, not contents: forFilter has to return the very entry that all() hands
    // out.
    for (const DocumentFormat &format : DocumentFormat::all())
        QCOMPARE(DocumentFormat::forFilter(format.filter()), &format);
    QCOMPARE(DocumentFormat::forFilter(DocumentFormat::allFilesFilter()), nullptr);
}

void TestDocumentFormat::ofBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format"); // -1: no document
    QTest::newRow("RTF") << QByteArray("{\\rtf1 a}") << int(DocumentFormat::Rtf);
    // The length is given because the constructor would otherwise stop at the NUL and the row
    // would not test it.
    QTest::newRow("RTF after a BOM and spaces, NUL inside") << QByteArray("\xEF\xBB\xBF \r\n{\\rtf1 a\0}", 15)
                                                            << int(DocumentFormat::Rtf);
    // Starts like RTF but lacks the "f" of "{\rtf", so a looser check of the first characters
    // would fail here.
    QTest::newRow("text") << QByteArray("{\\rt ne, text") << int(DocumentFormat::PlainText);
    // An empty file is a valid document, not an unknown one.
    QTest::newRow("empty") << QByteArray() << int(DocumentFormat::PlainText);
    // The eight signature bytes of a PNG, the first chunk's length (13, written as \r) and its
    // name IHDR: 16 bytes, three of them NUL.
    QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << -1;
}

void TestDocumentFormat::ofBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    const DocumentFormat *found = DocumentFormat::ofBytes(bytes);
    // A null result becomes -1, so that refusals and formats can share one int column.
    QCOMPARE(found ? int(found->id) : -1, format);
}

// Refused with the file named, the document untouched: nothing is read that
// a save could then write over the file.
void TestDocumentFormat::notADocumentIsRefused()
{
    QTemporaryDir dir;
    // The name claims plain text, so the refusal can come only from the content.
    const QString path = dir.filePath("fotka.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // Closing flushes the bytes to disk before load opens the same path.
    file.close();
    QTextDocument document;
    document.setPlainText(QStringLiteral("předtím"));
    try {
        DocumentFile::load(path, document);
        QFAIL("a picture opened as a document");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(path) && error.message().contains(QStringLiteral("Není to dokument")),
                 qPrintable(error.message()));
    }
    // Holds only if the content is judged before the document is cleared or filled.
    QCOMPARE(document.toPlainText(), QStringLiteral("předtím"));
}

void TestDocumentFormat::packagesOpenAndSave_data()
{
    QTest::addColumn<DocumentFormat::Id>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("Word") << DocumentFormat::Word << "dopis.docx";
    QTest::newRow("OpenDocument") << DocumentFormat::OpenDocument << "dopis.odt";
}

// Saved in the type asked for, recognised by its content when opened (not
// by its name), and read back with its text and formatting.
void TestDocumentFormat::packagesOpenAndSave()
{
    QFETCH(DocumentFormat::Id, format);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name + QStringLiteral(".bez-pripony"));
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Vážený pane, "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("děkuji."), bold);
    // Text and bold are within what both formats can hold, so no loss may be announced.
    QVERIFY(DocumentFile::lossesOnSave(document, format).isEmpty());
    DocumentFile::save(document, path, format);
    QTextDocument read;
    DocumentFile::load(path, read);
    // Loading leaves the recognised format on the document, where of() finds it for a later save.
    QCOMPARE(DocumentFormat::of(read), format);
    QCOMPARE(read.toPlainText(), document.toPlainText());
    QTextCursor at(&read);
    // charFormat() describes the character before the cursor. The first "ě" is at 14, inside
    // "děkuji.", so the format read is that of the "d" at 13, the first bold character.
    at.setPosition(read.toPlainText().indexOf(u'ě'));
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
}

void TestDocumentFormat::refusedPackageNamesTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("priloha.docx");
    QTextDocument document;
    document.setPlainText(QStringLiteral("text"));
    // Starts from a sound package, so that the altered sizes are the sole reason for a refusal.
    DocumentFile::save(document, path, DocumentFormat::Word);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The directory now says the text inflates to 4 GiB.
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    QVERIFY(central > 0);
    // Each central directory record starts with PK\x01\x02 and holds the uncompressed size 24
    // bytes in, little-endian. The value stays below 0xffffffff, which in ZIP means that the real
    // size is in a ZIP64 field.
    for (qsizetype at = central; at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4))
        qToLittleEndian<quint32>(0xfffffff0u, bytes.data() + at + 24);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    try {
        DocumentFile::load(path, document);
        QFAIL("the package was read");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(path) && error.message().contains(QStringLiteral("2 GiB")), qPrintable(error.message()));
    }
}

QTEST_MAIN(TestDocumentFormat)
#include "tst_documentformat.moc"
