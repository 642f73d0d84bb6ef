// Word and OpenDocument packages that must be refused, not obeyed (ZIP
// bombs, parts too large, entity expansion, paths out of the package,
// missing or circular references), and documents that must come back from
// our own files as they went in.
#include "archive/DocumentExtras.h"
#include "archive/TrackedChanges.h"
#include "archive/StyleDefinitions.h"
#include "archive/ZipReader.h"
#include "archive/ZipWriter.h"
#include "docx/DocxFile.h"
#include "odf/OdtFile.h"
#include "platform/AppError.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"
#include "rtf/RtfWriter.h"
#include "rtf/ReadProgress.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <QtEndian>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// Declares the w and r prefixes that the WordprocessingML fragments below use. It goes on the root
// of each hand-written Word part; a fragment whose prefix is not declared is not well-formed for a
// reader that handles namespaces. The test of unknown elements also splices it into the XML it
// expects.
const QByteArray kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// Takes whole block-level elements and puts them in unescaped, so a caller can pass unclosed tags
// or an entity reference on purpose. Section properties go in the same way, as the last child of
// the body.
QByteArray body(const QByteArray &paragraphs)
{
    return "<?xml version=\"1.0\"?><w:document " + kW + "><w:body>" + paragraphs + "</w:body></w:document>";
}

// The package's own relationships, which name word/document.xml as the main part. docx() uses them
// unless a test passes others, such as an empty list or a target that is not in the package.
const QByteArray kPackageRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// With {} the list is well-formed but empty. That is how a test says that a part relates to
// nothing, which is not the same as leaving out the .rels part.
QByteArray relationships(const QByteArray &entries)
{
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + entries
           + "</Relationships>";
}

// Only the last segment of the type is passed, and the officeDocument base is put before it; a
// relationship with another base, like commentsExtended, has to be written out by hand. The target
// is relative to the folder of the part that owns the list, so "media/none.png" in the main part's
// list means word/media/none.png.
QByteArray relationship(const char *id, const char *type, const QByteArray &target)
{
    return QByteArray("<Relationship Id=\"") + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           + type + "\" Target=\"" + target + "\"/>";
}

using Parts = QList<std::pair<QString, QByteArray>>;

// Packs the parts in the order given, with names passed on unchecked, so a test can hand over
// "../../evil.txt". OpenDocument wants mimetype as the first entry and uncompressed, so the flag
// is true for that name alone and the caller has to list it first.
QByteArray zip(const Parts &parts)
{
    ZipWriter writer;
    for (const auto &[name, bytes] : parts)
        writer.add(name, bytes, name == u"mimetype");
    return writer.finish();
}

// Builds the smallest Word package the tests need, with every default valid, so that a test row
// spoils just the argument it is about. Parts in `more` are appended after the four fixed ones;
// they add to these and do not replace them.
QByteArray docx(const QByteArray &document, const QByteArray &documentRels = relationships({}), Parts more = {},
                const QByteArray &packageRels = kPackageRels)
{
    Parts parts{{"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
                {"_rels/.rels", packageRels},
                {"word/document.xml", document},
                {"word/_rels/document.xml.rels", documentRels}};
    return zip(parts + more);
}

// The mimetype comes first, as zip() expects of its caller. With {} as the content the package
// still gets a content.xml entry, one without any bytes.
QByteArray odt(const QByteArray &content, Parts more = {})
{
    Parts parts{{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", content}};
    return zip(parts + more);
}

// The styles land among the automatic styles and the text directly in office:text, both unescaped.
// Only the office, style, text, draw and xlink prefixes are declared here; a test that needs
// another one, such as dc, has to add it to the root or to its own element.
QByteArray odtContent(const QByteArray &styles, const QByteArray &text)
{
    return "<?xml version=\"1.0\"?><office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
           "<office:automatic-styles>" + styles + "</office:automatic-styles><office:body><office:text>" + text
           + "</office:text></office:body></office:document-content>";
}

// States another size for a part in both of the package's headers of it,
// the way a crafted package lies about what a part inflates to.
QByteArray withDeclaredSize(QByteArray package, const QByteArray &name, quint32 size, bool compressed = false)
{
    // Each tuple gives a header's signature and, counted from its start, where the name's length,
    // the name and the inflated size stand. A part has a local header before its data and another
    // in the central directory, and both are changed so that they agree with each other.
    for (auto [signature, nameLength, nameAt, sizeAt] :
         {std::tuple{QByteArray("PK\x03\x04"), 26, 30, 22}, std::tuple{QByteArray("PK\x01\x02"), 28, 46, 24}}) {
        // The compressed size is the four bytes just before the inflated one in both headers: 22
        // becomes 18 in the local header and 24 becomes 20 in the central one.
        if (compressed)
            sizeAt -= 4;
        // Looks for the signature in the raw bytes, so it may also hit one by chance inside
        // compressed data; comparing the name that follows is what picks out the real header. The
        // search goes on four bytes later, past the signature just found.
        for (qsizetype at = package.indexOf(signature); at >= 0; at = package.indexOf(signature, at + 4)) {
            const quint16 length = qFromLittleEndian<quint16>(package.constData() + at + nameLength);
            if (package.mid(at + nameAt, length) == name)
                qToLittleEndian<quint32>(size, package.data() + at + sizeAt);
        }
    }
    // The package came in by value, so the caller's bytes stay as they were. Calls can therefore
    // be nested to change both sizes of one part, and one good package can serve several rows.
    return package;
}

// The text is not escaped. The entity row depends on it: "&k;" has to reach the XML as a reference
// and not as five literal characters.
QByteArray paragraph(const QByteArray &text)
{
    return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// Puts a DTD of nested entities before `root`. Each of b to k is ten references to the entity
// before it, so b holds ten times the text of a, c a hundred times, and k, ten levels up, ten
// thousand million times, all from a few hundred bytes of XML.
QByteArray laughs(const QByteArray &root)
{
    QByteArray dtd = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"hahahahahahahahahaha\">";
    QByteArray previous = "a";
    for (char level = 'b'; level <= 'k'; ++level) {
        // `previous` still names the level below while this entity is written and moves up only
        // afterwards. Moved first, the entity would refer to itself.
        dtd += QByteArray("<!ENTITY ") + level + " \"" + QByteArray("&" + previous + ";").repeated(10) + "\">";
        previous = QByteArray(1, level);
    }
    return dtd + "]>" + root;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test: it runs
// first and fills the table of the slot it is named after, which then runs once for each row.
class TestPackageFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hostilePackagesAreRefused_data();
    void hostilePackagesAreRefused();
    void detection_data();
    void detection();
    void oursComeBackAsTheyWent_data();
    void oursComeBackAsTheyWent();
    void formattingOfHeadersIsAskedAbout();
    void styleNamesTravelBetweenFormats();
    void styleDefinitionsTravelBetweenFormats();
    void commentsTravelBetweenFormats();
    void openingTellsHowFar_data();
    void openingTellsHowFar();
    void trackedChangesTravelBetweenFormats();
    void changesNotKeptAreAskedAbout_data();
    void changesNotKeptAreAskedAbout();
    void formerRunPropertiesStayInWord();
    void deletedParagraphEndsAskOnlyWord();
    void commentRepliesTravelBetweenFormats();
    void unknownElementsComeBackWhereTheyWere();
    void droppedWrappersAreAskedAbout_data();
    void droppedWrappersAreAskedAbout();
};

// Each row is a package, the reader it goes to and a piece of the refusal's message. Since a row
// has one fault in an otherwise plain package, the message shows that it was refused for that
// fault and not for something met earlier.
void TestPackageFiles::hostilePackagesAreRefused_data()
{
    QTest::addColumn<bool>("isOdt");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // A package without a fault, from which several rows are made by changing a declared size or
    // cutting the bytes.
    const QByteArray plain = docx(body(paragraph("text")));
    // Some 4 KiB of one letter is declared as 1 GiB (1 << 30). That is still under the 2 GiB limit
    // of the next row, so this package has to be refused by a rule of its own.
    QTest::newRow("zip bomb") << false << withDeclaredSize(docx(body(paragraph(QByteArray(4096, 'a')))), "word/document.xml", 1u << 30)
                              << "zipová bomba";
    // 0xfffffff0 is just under 4 GiB and does not fit a signed 32-bit number. The value 0xffffffff
    // would not do here, as ZIP64 uses it to say that the real size stands elsewhere.
    QTest::newRow("part over 2 GiB") << false << withDeclaredSize(plain, "word/document.xml", 0xfffffff0u) << "přes 2 GiB";
    // The inner call declares 1 GiB inflated and the outer one 256 MiB compressed. The ratio is
    // then only 4 to 1, nothing like a bomb's, but the compressed data would reach far beyond the
    // end of a package of a few kilobytes.
    QTest::newRow("compressed beyond the package")
        << false << withDeclaredSize(withDeclaredSize(plain, "word/document.xml", 1u << 30), "word/document.xml", 1u << 28, true)
        << "poškozený";
    // Here the lie goes the other way: the part inflates to more than the 20 bytes declared. A
    // reader that trusted the number would either cut the XML short or write past the space it had
    // set aside.
    QTest::newRow("part longer than declared") << false << withDeclaredSize(plain, "word/document.xml", 20) << "poškozený";
    // The message has to name the DTD, so the document is refused for declaring one, before it
    // matters what &k; would expand to.
    QTest::newRow("entity expansion") << false << docx(laughs(body(paragraph("&k;")))) << "DTD";
    QTest::newRow("entity expansion in .odt") << true << odt(laughs(odtContent({}, "<text:p>&k;</text:p>"))) << "DTD";
    // The package has no comments part at all, and the message has to give the id the text refers
    // to.
    QTest::newRow("missing comment")
        << false << docx(body("<w:p><w:r><w:commentReference w:id=\"7\"/></w:r></w:p>")) << "komentář „7“";
    // Nothing in the document refers to this part; its name among the entries is enough for the
    // package to be refused.
    QTest::newRow("path outside the package")
        << false << docx(body(paragraph("text")), relationships({}), {{"../../evil.txt", "x"}}) << "mimo balík";
    // The target is resolved from word/: the first "../" leads to the root of the package, and the
    // other two lead out of it. No file is read from there, the relationship itself is refused.
    QTest::newRow("reference outside the package")
        << false
        << docx(body("<w:p><w:r><w:drawing><a:blip xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" r:embed=\"rId5\"/></w:drawing></w:r></w:p>"),
                relationships(relationship("rId5", "image", "../../../etc/passwd")))
        << "mimo svůj balík";
    // The package's relationship list is there but empty. The message then names the kind of
    // relationship that was looked for, while word/document.xml lies unused in the package.
    QTest::newRow("no main part named")
        << false << docx(body(paragraph("text")), relationships({}), {}, relationships({})) << "officeDocument";
    // word/document.xml is present, yet the relationship points to word/jiny.xml. The refusal
    // shows that the reader follows the relationship and does not fall back on the usual name.
    QTest::newRow("main part missing")
        << false << docx(body(paragraph("text")), relationships({}), {},
                         relationships("<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/jiny.xml\"/>"))
        << "word/jiny.xml";
    // The picture's id stands in no relationship, so there is no path to report and the message
    // has to give the id.
    QTest::newRow("picture relationship missing")
        << false
        << docx(body("<w:p><w:r><w:drawing><a:blip xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" r:embed=\"rId99\"/></w:drawing></w:r></w:p>"))
        << "rId99";
    // Here the relationship exists and its part does not. The message gives the resolved path,
    // word/media/none.png, from a target written as media/none.png.
    QTest::newRow("picture part missing")
        << false
        << docx(body("<w:p><w:r><w:drawing><a:blip xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" r:embed=\"rId5\"/></w:drawing></w:r></w:p>"),
                relationships(relationship("rId5", "image", "media/none.png")))
        << "word/media/none.png";
    QTest::newRow("note missing") << false << docx(body("<w:p><w:r><w:footnoteReference w:id=\"7\"/></w:r></w:p>")) << "poznámku";
    // A header hangs on the section properties, not on a run, so this id is looked up on another
    // way through the document than a picture's.
    QTest::newRow("header relationship missing")
        << false << docx(body("<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId8\"/></w:sectPr>")) << "rId8";
    // The main part names itself as its styles part. Reading the part a relationship leads to
    // would come back to the same part and go round without end.
    QTest::newRow("part related to itself")
        << false << docx(body(paragraph("text")), relationships(relationship("rId3", "styles", "document.xml"))) << "kruhem";
    // A is based on B and B on A, so collecting what a style inherits would not finish unless the
    // circle is noticed. No paragraph uses either style: defining them is enough for the refusal.
    QTest::newRow("styles based on each other")
        << false
        << docx(body(paragraph("text")), relationships(relationship("rId3", "styles", "styles.xml")),
                {{"word/styles.xml", "<w:styles " + kW + "><w:style w:type=\"paragraph\" w:styleId=\"A\"><w:basedOn w:val=\"B\"/></w:style>"
                                     "<w:style w:type=\"paragraph\" w:styleId=\"B\"><w:basedOn w:val=\"A\"/></w:style></w:styles>"}})
        << "kruhem";
    // The same circle through OpenDocument's parent-style-name, here with a paragraph that uses
    // one of the two styles.
    QTest::newRow("styles of .odt based on each other")
        << true
        << odt(odtContent("<style:style style:name=\"A\" style:family=\"paragraph\" style:parent-style-name=\"B\"/>"
                          "<style:style style:name=\"B\" style:family=\"paragraph\" style:parent-style-name=\"A\"/>",
                          "<text:p text:style-name=\"A\">text</text:p>"))
        << "kruhem";
    QTest::newRow("picture of .odt missing")
        << true << odt(odtContent({}, "<text:p><draw:frame><draw:image xlink:href=\"Pictures/none.png\"/></draw:frame></text:p>"))
        << "Pictures/none.png";
    // odt() still adds a content.xml, but an empty one; only styles.xml has something in it. The
    // message has to name the part that holds the text.
    QTest::newRow(".odt without its text") << true << odt({}, {{"styles.xml", "<x/>"}}) << "content.xml";
    // The first four bytes are those of a ZIP and no directory follows them. The space after \x04
    // also ends the hexadecimal escape, which would otherwise take in any hex digit that came
    // next.
    QTest::newRow("no ZIP behind the signature") << false << QByteArray("PK\x03\x04 nothing of a package") << "není platný balík";
    // A ZIP's central directory stands at its end, so the first half of a good package has lost
    // it.
    QTest::newRow("cut short") << false << plain.left(plain.size() / 2) << "není platný balík";
    // A thousand pairs of tags make 2000 open elements, none of which is closed. The reader has to
    // give up on the depth while still going down; if it read on to the first closing tag, it
    // would report malformed XML instead.
    QTest::newRow("nested beyond any document")
        << false << docx(body(QByteArray("<w:sdt><w:sdtContent>").repeated(1000))) << "příliš hluboko";
    // The paragraph and the run are left open, so the closing tag of the body matches nothing.
    QTest::newRow("malformed XML") << false << docx(body("<w:p><w:r>")) << "není platné XML";
}

// Checks both what the refusal says and what it leaves behind. Only a piece of the message is
// compared, so the wording around it may change.
void TestPackageFiles::hostilePackagesAreRefused()
{
    QFETCH(bool, isOdt);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTextDocument document;
    // Text that has to be gone afterwards. With a document empty from the start, the last check
    // could not tell a load that clears it from one that does nothing.
    document.setPlainText(QStringLiteral("dřívější obsah"));
    try {
        if (isOdt)
            OdtFile::load(bytes, document);
        else
            DocxFile::load(bytes, document);
        // Reached only when the load did not throw. Only AppError is caught below, so an exception
        // of another type is not taken for a refusal and fails the test.
        QFAIL("the package was read");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // A refused package leaves neither the earlier text nor the part of its own that had been read
    // before the fault was met.
    QVERIFY(document.isEmpty());
}

// The files of both formats are made by the program's own savers, so the check of a format has to
// recognise what the program writes. RTF and a ZIP of something else have to be neither.
void TestPackageFiles::detection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("docx");
    QTest::addColumn<bool>("odt");
    QTextDocument document;
    document.setPlainText(QStringLiteral("text"));
    QTest::newRow("ours .docx") << DocxFile::save(document) << true << false;
    QTest::newRow("ours .odt") << OdtFile::save(document) << false << true;
    QTest::newRow("RTF") << RtfFile::save(document) << false << false;
    QTest::newRow("another ZIP") << zip({{"a.txt", "a"}}) << false << false;
    // The format is recognised although the load would refuse the part's size. Recognising a file
    // and accepting it are separate questions, so the refusal can come from the reader of the
    // right format.
    QTest::newRow("refused .docx") << withDeclaredSize(docx(body(paragraph("t"))), "word/document.xml", 0xfffffff0u) << true << false;
}

void TestPackageFiles::detection()
{
    QFETCH(QByteArray, bytes);
    // From here on `docx` and, below, `odt` are the fetched flags and hide the helper functions of
    // the same names.
    QFETCH(bool, docx);
    QFETCH(bool, odt);
    QCOMPARE(DocxFile::isDocx(bytes), docx);
    QCOMPARE(OdtFile::isOdt(bytes), odt);
}

// Read from RTF, saved in a package format and read back: the RTF written
// from both documents is the same, so the package kept all of it. Which
// fonts the font table lists besides those used depends on the formats of
// empty cells, so fonts are compared by name where the text uses them.
namespace {

// A format's way there and back.
struct Way
{
    // Plain function pointers, so only static or free functions with exactly these signatures fit.
    // One that gained a parameter, even a defaulted one, would no longer convert.
    QByteArray (*save)(const QTextDocument &);
    void (*load)(QByteArrayView, QTextDocument &);
};
const Way kDocx{&DocxFile::save, &DocxFile::load}, kOdt{&OdtFile::save, &OdtFile::load}, kRtf{&RtfFile::save, &RtfFile::load};

// What `shape` shows of the document after each of `ways`, the one after
// the other: saved in its format and read back.
template <typename Shape>
auto shapesAlong(const QTextDocument &original, std::initializer_list<Way> ways, const Shape &shape)
{
    // The element type follows from what `shape` returns. For a shape that gives a QString the
    // result is a QStringList, which callers compare directly; a shape that gives a QStringList
    // makes a list of lists.
    QList<decltype(shape(original))> shapes;
    // Keeps each document alive while the next one is made from it. Holding them by pointer also
    // means their addresses stay put when the vector grows, and `from` relies on that.
    std::vector<std::unique_ptr<QTextDocument>> documents;
    const QTextDocument *from = &original;
    for (const Way &way : ways) {
        documents.push_back(std::make_unique<QTextDocument>());
        // Each step starts from the document the previous one read back, so losses add up along
        // the way. {kOdt, kDocx} saves the starting document as .odt and then saves what came out
        // of that as .docx; the result has one shape for each step.
        way.load(way.save(*from), *documents.back());
        from = documents.back().get();
        shapes << shape(*from);
    }
    return shapes;
}

// A document read from RTF: saving it as .docx or .odt asks nothing, and it
// comes back from each as `shape` shows it.
template <typename Shape>
void keptByBothPackages(const QTextDocument &document, const Shape &shape, const QString &expected)
{
    // A failed check returns from this helper only, and the calling test would run on. Both
    // callers make it their last step.
    QVERIFY2(DocxFile::lossesOnSave(document).isEmpty(), qPrintable(DocxFile::lossesOnSave(document).join(u", ")));
    QVERIFY2(OdtFile::lossesOnSave(document).isEmpty(), qPrintable(OdtFile::lossesOnSave(document).join(u", ")));
    // The formats are tried one by one, each from the document as given, so a loss in .docx cannot
    // be blamed on .odt or hidden by it.
    for (const Way &way : {kDocx, kOdt})
        QCOMPARE(shapesAlong(document, {way}, shape), QStringList{expected});
}

// Gives the document's RTF without its font table and with each font number replaced by the font's
// name. With font 3 in the table as Liberation Serif, "\f3" in the text becomes "[font Liberation
// Serif]", so two files that number their fonts differently still compare equal.
QByteArray comparable(QTextDocument &document)
{
    QString rtf = QString::fromLatin1(RtfFile::save(document));
    // Matches the whole font table, as long as its entries have no braces inside them.
    static const QRegularExpression table(QStringLiteral("\\{\\\\fonttbl(\\{[^}]*\\})*\\}"));
    // A digit has to follow the f at once, which leaves other control words alone, such as \fs24
    // or \fi-360.
    static const QRegularExpression font(QStringLiteral("\\\\f(\\d+)"));
    QHash<QString, QString> names;
    // Captures the number, skips the control words up to the first space and takes the name up to
    // the semicolon: from "{\f0\fnil\fcharset238 Liberation Serif;}" come "0" and "Liberation
    // Serif".
    static const QRegularExpression entry(QStringLiteral("\\{\\\\f(\\d+)[^ ]* ([^;]*);\\}"));
    for (auto it = entry.globalMatch(rtf); it.hasNext();) {
        const auto match = it.next();
        names.insert(match.captured(1), match.captured(2));
    }
    // Only now, because the loop above needed the table for the names. It also has to go before
    // the next loop, which would otherwise rewrite the numbers inside the table too.
    rtf.remove(table);
    QString out;
    qsizetype last = 0;
    // Copies the text between two matches unchanged and puts the name in place of each match;
    // `last` is where the previous match ended. A number the table does not list gives an empty
    // name. What follows the last match is added on return.
    for (auto it = font.globalMatch(rtf); it.hasNext();) {
        const auto match = it.next();
        out += rtf.mid(last, match.capturedStart() - last) + QStringLiteral("[font ") + names.value(match.captured(1)) + u']';
        last = match.capturedEnd();
    }
    return (out + rtf.mid(last)).toLatin1();
}

} // namespace

void TestPackageFiles::oursComeBackAsTheyWent_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // What an .odt cannot hold of the row, which saving it must name instead.
    QTest::addColumn<QString>("odtLoses");
    // ASCII text: the rows are about formats, not encodings.
    const QByteArray head = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil\\fcharset238 Liberation Serif;}}";
    // Every underline kind has a word of its own, so a format that turned one kind into another
    // would show in the comparison.
    QTest::newRow("character formats")
        << head + "{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}\\pard\\f0\\fs24 a {\\b bold} {\\i italic} "
                  "{\\ul under}{\\uldash dashes}{\\uldb double}{\\ulth thick}{\\ulldash long}{\\ululdbwave waves} {\\strike struck} {\\super up}{\\sub down} {\\cf1 red} {\\highlight2 marked} "
                  "{\\v hidden} {\\fs36 large}\\par}" << QString();
    // The measures are twips, 1440 to the inch: \li720 with \fi-360 is a half-inch indent whose
    // first line hangs back by a quarter. The second paragraph has a plain tab stop and one that
    // is right-aligned with a dotted leader.
    QTest::newRow("paragraph formats")
        << head + "\\pard\\qc\\li720\\ri360\\fi-360\\sb120\\sa240\\sl360\\slmult1\\keepn\\f0\\fs24 centre\\par"
                  "\\pard\\qj\\tx1440\\tqr\\tldot\\tx5000 block\\tab tab\\par\\pard\\pagebb\\f0\\fs24 new page\\par}" << QString();
    // The four margins all differ (1000, 1100, 900 and 800 twips), so two that were swapped on the
    // way could not pass.
    QTest::newRow("page and information")
        << head + "{\\info{\\title Title}{\\subject Subject}{\\author Author}}\\paperw12240\\paperh15840\\margl1000\\margr1100\\margt900\\margb800"
                  "\\pard\\f0\\fs24 text\\par}" << QString();
    QTest::newRow("header, footer and note")
        << head + "{\\header\\pard\\plain Header, page \\chpgn\\par}{\\footer\\pard\\plain Footer\\par}\\pard\\f0\\fs24 Claim{\\super\\chftn}"
                  "{\\footnote\\pard\\plain Source.}\\par}" << QString();
    // The middle run of the header is a single space: the first of the two spaces ends \fs20 and
    // the second is text. A reader or writer that drops runs of white space would join the two
    // words.
    QTest::newRow("formatted header and footer")
        << head + "{\\colortbl;\\red192\\green0\\blue0;}{\\header\\pard\\plain\\qc{\\f0\\fs20\\b Report}{\\f0\\fs20  }{\\f0\\fs20\\i\\cf1 draft}\\par}"
                  "{\\footer\\pard\\plain\\qr\\li720{\\f0\\fs18\\ul Page \\chpgn}\\par}\\pard\\f0\\fs24 text\\par}" << QString();
    QTest::newRow("formatted note")
        << head + "{\\colortbl;\\red0\\green0\\blue192;}\\pard\\f0\\fs24 Claim{\\super\\chftn}{\\footnote\\pard\\plain\\qj\\li360"
                  "{\\f0\\fs20\\b Source}{\\f0\\fs20\\i\\cf1 : a book.}}\\par}" << QString();
    // One bookmark covers the word "one"; the other starts and ends at the same place and covers
    // nothing, so it has to survive without any text to hang on.
    QTest::newRow("bookmarks")
        << head + "\\pard\\f0\\fs24 Chapter {\\*\\bkmkstart chapter}one{\\*\\bkmkend chapter} and a point{\\*\\bkmkstart here}{\\*\\bkmkend here}.\\par}" << QString();
    // An .odt is not compared for this row: its list of losses has to mention a field instead. The
    // .docx still has to bring back both fields in full.
    QTest::newRow("fields")
        << head + "\\pard\\f0\\fs24 Today {\\field{\\*\\fldinst DATE \\\\@ \"d. M. yyyy\"}{\\fldrslt 1. 1. 2027}} and "
                  "{\\field{\\*\\fldinst AUTHOR}{\\fldrslt Someone}}.\\par}" << QStringLiteral("pole");
    QTest::newRow("fields both formats have")
        << head + "\\pard\\f0\\fs24 Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} of {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 2}}, "
                  "{\\field{\\*\\fldinst TITLE}{\\fldrslt Report}}.\\par}" << QString();
    // Number format 4 is lower-case letters and the list starts at 3, so the two items are
    // labelled "c)" and "d)". The start value and the bracket both have to come back, not just the
    // fact that there is a list.
    QTest::newRow("lists")
        << head + "{\\*\\listtable{\\list\\listid1{\\listlevel\\levelnfc4\\levelstartat3{\\leveltext\\'02\\'00);}{\\levelnumbers\\'01;}\\fi-360\\li720}}}"
                  "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1\\fi-360\\li720\\f0\\fs24 one\\par\\pard\\ls1\\fi-360\\li720 two\\par}" << QString();
    // In the first row the second cell takes in the third, which stays in the file as an empty
    // cell. The second row opens a vertical merge that no row below continues.
    QTest::newRow("table with merges")
        << head + "\\trowd\\cellx2000\\clmgf\\cellx4000\\clmrg\\cellx6000\\pard\\intbl\\f0\\fs24 a\\cell b\\cell\\cell\\row"
                  "\\trowd\\clvmgf\\clcbpat0\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl x\\cell y\\cell z\\cell\\row\\pard after\\par}" << QString();
}

// Compares RTF made from two documents, not the RTF of the row. `expected` is taken after the row
// has been read, so whatever the RTF reader or writer changes is the same on both sides and is not
// counted against the package format.
void TestPackageFiles::oursComeBackAsTheyWent()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, odtLoses);
    QTextDocument original;
    RtfFile::load(rtf, original);
    const QByteArray expected = comparable(original);
    for (const auto &[name, save, load] :
         {std::tuple{"docx", &DocxFile::save, &DocxFile::load}, std::tuple{"odt", &OdtFile::save, &OdtFile::load}}) {
        // `name` is a plain C string, so it is compared through a string_view; with two char
        // pointers == would compare addresses. A row that loses something in .odt is checked for
        // the warning only, since the comparison below could not succeed.
        if (name == std::string_view("odt") && !odtLoses.isEmpty()) {
            QVERIFY2(OdtFile::lossesOnSave(original).join(u' ').contains(odtLoses),
                     qPrintable(OdtFile::lossesOnSave(original).join(u' ')));
            continue;
        }
        QTextDocument back;
        load(save(original), back);
        const QByteArray ours = comparable(back);
        QVERIFY2(ours == expected, qPrintable(QStringLiteral("%1:\n%2\ninstead of\n%3").arg(name, QString::fromLatin1(ours), QString::fromLatin1(expected))));
    }
}

// Headers, footers and notes keep their text only: where they held more,
// saving names them first, whichever format they came from.
void TestPackageFiles::formattingOfHeadersIsAskedAbout()
{
    const QString headers = QStringLiteral("záhlaví a zápatí");
    QTextDocument fromRtf;
    // Capitals are what the package formats do not keep of a footer.
    RtfFile::load(QByteArray("{\\rtf1\\ansi{\\footer\\pard\\plain\\qc{\\caps Footer}\\par}\\pard text\\par}"), fromRtf);
    // The footer is centred as well as in capitals. As the comment above says, only the capitals
    // count as a loss here.
    QVERIFY(DocxFile::lossesOnSave(fromRtf).contains(headers));
    QVERIFY(OdtFile::lossesOnSave(fromRtf).contains(headers));

    // The same footer from a .docx. Even saving it back as .docx has to ask, because the capitals
    // are already gone from the document that was read.
    QTextDocument fromDocx;
    DocxFile::load(docx(body("<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId4\"/></w:sectPr>"),
                        relationships(relationship("rId4", "footer", "footer1.xml")),
                        {{"word/footer1.xml", "<w:ftr " + kW + "><w:p><w:r><w:rPr><w:caps/></w:rPr><w:t>Footer</w:t></w:r></w:p></w:ftr>"}}),
                   fromDocx);
    QVERIFY(DocxFile::lossesOnSave(fromDocx).contains(headers));

    // Plain text in them asks nothing, and comes back.
    QTextDocument plain;
    // The same package with a font size instead of the capitals: w:sz counts half-points, so 20 is
    // 10 pt. A size alone does not count as a loss.
    DocxFile::load(docx(body("<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId4\"/></w:sectPr>"),
                        relationships(relationship("rId4", "footer", "footer1.xml")),
                        {{"word/footer1.xml", "<w:ftr " + kW + "><w:p><w:r><w:rPr><w:sz w:val=\"20\"/></w:rPr><w:t>Footer</w:t></w:r></w:p></w:ftr>"}}),
                   plain);
    QVERIFY2(DocxFile::lossesOnSave(plain).isEmpty(), qPrintable(DocxFile::lossesOnSave(plain).join(u", ")));
    // The document is now one read from .odt, and it has to ask as little as the one read from
    // .docx did.
    QTextDocument back;
    OdtFile::load(OdtFile::save(plain), back);
    QVERIFY(OdtFile::lossesOnSave(back).isEmpty());
    QVERIFY(DocxFile::save(back).size() > 0);
}

// A paragraph's style, with its heading level, and a run's character style
// come back from both formats, into the other; RTF, which keeps only their
// formatting, asks first.
void TestPackageFiles::styleNamesTravelBetweenFormats()
{
    // The styles' ids differ from their names, so the test can tell which of the two is kept. An
    // outline level of 0 in Word is heading level 1 in the document.
    const QByteArray styles = "<w:styles " + kW + ">"
                              "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
                              "<w:style w:type=\"paragraph\" w:styleId=\"Nadpis1\"><w:name w:val=\"heading 1\"/>"
                              "<w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/></w:rPr></w:style>"
                              "<w:style w:type=\"character\" w:styleId=\"Siln\"><w:name w:val=\"Silné zdůraznění\"/></w:style>"
                              "</w:styles>";
    QTextDocument original;
    DocxFile::load(docx(body("<w:p><w:pPr><w:pStyle w:val=\"Nadpis1\"/></w:pPr><w:r><w:t>Úvod </w:t></w:r>"
                             "<w:r><w:rPr><w:rStyle w:val=\"Siln\"/></w:rPr><w:t>silně</w:t></w:r></w:p>" + paragraph("text")),
                        relationships(relationship("rId1", "styles", "styles.xml")), {{"word/styles.xml", styles}}),
                   original);
    // The same checks for the document as first read and after each conversion; `format` only says
    // in the message which one failed. A failure leaves the lambda alone, so the later conversions
    // are still tried.
    const auto check = [](QTextDocument &document, const char *format) {
        const QTextBlock heading = document.begin();
        QVERIFY2(heading.blockFormat().stringProperty(RtfFormat::ParagraphStyleNameProperty) == u"Heading 1", format);
        QVERIFY2(heading.blockFormat().headingLevel() == 1, format);
        // Bold may stand on the block's own character format or on its first fragment, and either
        // will do: the formats need not put it in the same place.
        QVERIFY2(heading.charFormat().fontWeight() == QFont::Bold || heading.begin().fragment().charFormat().fontWeight() == QFont::Bold, format);
        // After the loop this holds the format of the last fragment, the word with the character
        // style.
        QTextCharFormat strong;
        for (auto it = heading.begin(); !it.atEnd(); ++it)
            strong = it.fragment().charFormat();
        QVERIFY2(strong.stringProperty(RtfFormat::CharacterStyleNameProperty) == u"Silné zdůraznění", format);
        // The second paragraph names no style in the file, and Normal being the default must not
        // give it a style name of its own.
        QVERIFY2(!heading.next().blockFormat().hasProperty(RtfFormat::ParagraphStyleNameProperty), format);
        QVERIFY2(heading.next().blockFormat().headingLevel() == 0, format);
    };
    check(original, "docx");
    QVERIFY(DocxFile::lossesOnSave(original).isEmpty());
    QVERIFY(OdtFile::lossesOnSave(original).isEmpty());
    // Only the RTF writer reports the styles here; the two package formats reported nothing above.
    QVERIFY(RtfWriter::unwritable(original) & RtfLoss::Styles);
    QTextDocument viaOdt, backToDocx;
    OdtFile::load(OdtFile::save(original), viaOdt);
    check(viaOdt, "odt");
    DocxFile::load(DocxFile::save(viaOdt), backToDocx);
    check(backToDocx, "odt, then docx");
}

// The styles a file defines, used or not, keep their own formatting, the
// style each is based on and the next paragraph's style through both
// formats, the default paragraph style under each format's own name; RTF
// asks first.
void TestPackageFiles::styleDefinitionsTravelBetweenFormats()
{
    // Normal is the root, Základ is based on it and Poznámka on Základ, so inheritance runs over
    // two steps. Some styles are used by no paragraph and still have to come back. The table style
    // is there to be left out: `expected` has no line for it.
    const QByteArray styles =
        "<w:styles " + kW + ">"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
        "<w:rPr><w:sz w:val=\"24\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Zaklad\"><w:name w:val=\"Základ\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:pPr><w:spacing w:after=\"120\"/><w:jc w:val=\"both\"/></w:pPr><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Poznamka\"><w:name w:val=\"Poznámka\"/><w:basedOn w:val=\"Zaklad\"/>"
        "<w:next w:val=\"Zaklad\"/><w:pPr><w:ind w:left=\"850\"/></w:pPr><w:rPr><w:i/><w:color w:val=\"355269\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Kapitola\"><w:name w:val=\"Kapitola\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:next w:val=\"Zaklad\"/><w:pPr><w:keepNext/><w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Duraz\"><w:name w:val=\"Důraz\"/><w:rPr><w:b/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Silny\"><w:name w:val=\"Silný důraz\"/><w:basedOn w:val=\"Duraz\"/>"
        "<w:rPr><w:u w:val=\"single\"/></w:rPr></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Mrizka\"><w:name w:val=\"Mřížka\"/></w:style>"
        "</w:styles>";
    QTextDocument original;
    DocxFile::load(docx(body("<w:p><w:pPr><w:pStyle w:val=\"Poznamka\"/></w:pPr><w:r><w:t>Poznámka</w:t></w:r></w:p>"),
                        relationships(relationship("rId1", "styles", "styles.xml")), {{"word/styles.xml", styles}}),
                   original);
    // A line per style: its names, then what it gives of its own.
    const auto summary = [](const QTextDocument &document) {
        QStringList lines;
        for (const StyleDefinition &style : StyleDefinitions::of(document)) {
            // The first arg() fills %1 to %5 at once; each later one fills the lowest number still
            // left, so the order of the calls is the order %6 to %14. Margins are turned back into
            // twips to match the numbers in the XML.
            lines << QStringLiteral("%1%2 %3 <%4 >%5 h%6 align%7 left%8 after%9 size%10 b%11 i%12 u%13 %14")
                         .arg(style.character ? "c" : "p", style.isDefault ? "*" : "", style.name, style.parent,
                              style.next)
                         .arg(style.block.headingLevel())
                         .arg(int(style.block.alignment()))
                         .arg(RtfFormat::twipsOfPixels(style.block.leftMargin()))
                         .arg(RtfFormat::twipsOfPixels(style.block.bottomMargin()))
                         .arg(style.chars.fontPointSize())
                         .arg(style.chars.fontWeight() >= QFont::DemiBold)
                         .arg(style.chars.fontItalic())
                         .arg(style.chars.underlineStyle())
                         .arg(style.chars.foreground().style() == Qt::NoBrush ? QString()
                                                                               : style.chars.foreground().color().name());
        }
        // Sorted, so the order in which a file lists its styles does not matter.
        lines.sort();
        return lines;
    };
    // A line shows only what the style says itself: Poznámka has size0 although it is shown at 11
    // pt, a size it gets from Základ. align1 is Qt's left alignment, which is also what an unset
    // one reads as, and align8 is justified. Kapitola has h1 from its outline level 0.
    const QStringList expected = {
        "c Důraz < > h0 align1 left0 after0 size0 b1 i0 u0 ",
        "c Silný důraz <Důraz > h0 align1 left0 after0 size0 b0 i0 u1 ",
        "p Kapitola <Normal >Základ h1 align1 left0 after0 size0 b1 i0 u0 ",
        "p Poznámka <Základ >Základ h0 align1 left850 after0 size0 b0 i1 u0 #355269",
        "p Základ <Normal > h0 align8 left0 after120 size11 b0 i0 u0 ",
        "p* Normal < > h0 align1 left0 after0 size12 b0 i0 u0 ",
    };
    QCOMPARE(summary(original), expected);
    // Shown as the style gives it, where the paragraph says nothing itself.
    QCOMPARE(original.begin().blockFormat().alignment(), Qt::AlignJustify);
    // 22 half-points of Základ make 11 pt; the paragraph's own style, Poznámka, gives no size.
    // Normal's 12 pt must not win, being further up the chain.
    QCOMPARE(original.begin().begin().fragment().charFormat().fontPointSize(), 11.0);
    QVERIFY(RtfWriter::unwritable(original) & RtfLoss::Styles);

    QTextDocument viaOdt, backToDocx;
    OdtFile::load(OdtFile::save(original), viaOdt);
    QStringList asOdt = expected;
    // Replaces the name everywhere, in the style's own line and where others are based on it. The
    // list needs no new sorting, because no two lines owe their order to this name.
    asOdt.replaceInStrings("Normal", "Standard");
    QCOMPARE(summary(viaOdt), asOdt);
    DocxFile::load(DocxFile::save(viaOdt), backToDocx);
    // Besides the header and footer styles every file of ours defines.
    QStringList back = summary(backToDocx);
    // Only a Header or Footer based on Normal is taken out, so any other style that appeared on
    // the way would still fail the comparison.
    back.removeIf([](const QString &line) { return line.startsWith(u"p Header <Normal") || line.startsWith(u"p Footer <Normal"); });
    QCOMPARE(back, expected);
}

namespace {

// The elements, attributes and text of XML, namespaces by their URI, so
// that two serialisations of the same XML compare equal.
QStringList xmlTokens(const QString &xml)
{
    // Only structure is kept: prefixes are replaced by their URIs and text of white space alone is
    // skipped. Reading stops at the first error, so a fragment that does not declare the prefixes
    // it uses gives a cut-off list that does not match.
    QStringList tokens;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes << a.namespaceUri().toString() + u'|' + a.name().toString() + u'=' + a.value().toString();
            // The order of attributes means nothing in XML, so a writer may change it. Namespace
            // declarations are not among them, as the reader reports those separately.
            attributes.sort();
            tokens << u'<' + reader.namespaceUri().toString() + u'|' + reader.name().toString() + u' ' + attributes.join(u' ');
        } else if (reader.isEndElement()) {
            // The name is not needed: in well-formed XML an end tag closes the element opened
            // last, so the nesting is already fixed by the start tags.
            tokens << QStringLiteral("</");
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            tokens << reader.text().toString();
        }
    }
    return tokens;
}

// The element named `name` of `xml`, with all inside it.
QString elementOf(const QString &xml, const QString &name)
{
    // Finds the first tag that begins with the name, so "w:ruby" would match "<w:rubyPr" too; it
    // works because the outer element comes first. The end is the first closing tag of exactly
    // that name, so an element nested in one of the same name would be cut short. If either tag is
    // not found, the result is empty.
    const qsizetype start = xml.indexOf(u'<' + name);
    const QString end = QStringLiteral("</") + name + u'>';
    const qsizetype stop = xml.indexOf(end, start);
    return start < 0 || stop < 0 ? QString() : xml.mid(start, stop + end.size() - start);
}

} // namespace

// What the Word reader does not know inside a paragraph (an element of
// another namespace, one of its own it does not read) goes back where it
// was, as the same XML, when the document is saved as .docx; another format
// asks first. The OpenDocument reader keeps other programs' elements alike.
void TestPackageFiles::unknownElementsComeBackWhereTheyWere()
{
    const QString extension = "<w14:glow xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
                              "w14:rad=\"63500\"><w14:srgbClr w14:val=\"FF0000\"><w14:alpha w14:val=\"60000\"/>"
                              "</w14:srgbClr>záře</w14:glow>";
    const QString ruby = "<w:ruby><w:rubyPr><w:rubyAlign w:val=\"center\"/></w:rubyPr><w:rt><w:r><w:t>かん</w:t></w:r></w:rt>"
                         "<w:rubyBase><w:r><w:t>漢</w:t></w:r></w:rubyBase></w:ruby>";
    QTextDocument original;
    DocxFile::load(docx(body("<w:p><w:r><w:t xml:space=\"preserve\">Před </w:t></w:r>" + extension.toUtf8()
                             + "<w:r><w:t xml:space=\"preserve\"> mezi </w:t></w:r>" + ruby.toUtf8()
                             + "<w:r><w:t xml:space=\"preserve\"> po</w:t></w:r></w:p>")),
                   original);
    // Each kept element stands in the text as one placeholder character and its own words are not
    // shown. With the placeholders removed, the spaces on either side of them meet, which is why
    // there are two in a row.
    QCOMPARE(original.toPlainText().remove(QChar(RtfFormat::KeptGroupChar)), QStringLiteral("Před  mezi  po"));
    QVERIFY2(DocxFile::lossesOnSave(original).isEmpty(), qPrintable(DocxFile::lossesOnSave(original).join(u", ")));
    // The text the program uses for this kind of loss, taken from the same function so that the
    // test does not repeat the wording.
    const QString other = RtfLoss::describe(RtfLoss::Other).value(0);
    QVERIFY(OdtFile::lossesOnSave(original).contains(other));
    QVERIFY(RtfWriter::unwritable(original) & RtfLoss::Other);

    // Saved, and saved again after a read of our own.
    QTextDocument again;
    // The element goes through the writer twice and the reader twice, so something added or lost
    // on each pass would show in the result.
    DocxFile::load(DocxFile::save(original), again);
    const QString xml = QString::fromUtf8(ZipReader(DocxFile::save(again)).read(QStringLiteral("word/document.xml")));
    QCOMPARE(xmlTokens(elementOf(xml, "w14:glow")), xmlTokens(extension));
    // "<w:ruby" is seven characters long, so mid(7) starts at its ">" and the declarations fit in
    // between. The saved element has to declare w itself, because elementOf() cuts it out of the
    // document and away from the root's declarations.
    QCOMPARE(xmlTokens(elementOf(xml, "w:ruby")), xmlTokens("<w:ruby " + QString::fromLatin1(kW) + ruby.mid(7)));
    // Being the same XML is not enough: the positions show that each element still stands between
    // the same words as before.
    QVERIFY(xml.indexOf(u"Před") < xml.indexOf(u"w14:glow") && xml.indexOf(u"w14:glow") < xml.indexOf(u"mezi")
            && xml.indexOf(u"mezi") < xml.indexOf(u"w:ruby") && xml.indexOf(u"w:ruby") < xml.indexOf(u" po<"));

    // The same of an OpenDocument text: another program's element.
    const QString foreign = "<ext:mark xmlns:ext=\"urn:example:extension\" ext:kind=\"note\"><ext:data>údaj</ext:data></ext:mark>";
    QTextDocument fromOdt, odtAgain;
    OdtFile::load(odt(odtContent({}, "<text:p>Před " + foreign.toUtf8() + " po</text:p>")), fromOdt);
    QVERIFY2(OdtFile::lossesOnSave(fromOdt).isEmpty(), qPrintable(OdtFile::lossesOnSave(fromOdt).join(u", ")));
    QVERIFY(DocxFile::lossesOnSave(fromOdt).contains(other));
    // Two passes again, this time through .odt: what is read back below comes from the second
    // save.
    OdtFile::load(OdtFile::save(fromOdt), odtAgain);
    const QString content = QString::fromUtf8(ZipReader(OdtFile::save(odtAgain)).read(QStringLiteral("content.xml")));
    QCOMPARE(xmlTokens(elementOf(content, "ext:mark")), xmlTokens(foreign));
    QVERIFY(content.indexOf(u"Před") < content.indexOf(u"ext:mark") && content.indexOf(u"ext:mark") < content.lastIndexOf(u"po<"));
}

// A content control's, custom XML's or smart tag's own element is not
// written back: its text stays editable text, and saving, even as .docx,
// asks before the wrapper goes.
void TestPackageFiles::droppedWrappersAreAskedAbout_data()
{
    // The same wrapper at three levels (inside a paragraph, around one, inside a cell), then
    // custom XML and a smart tag. Each row has the same words in it, so one check serves them all.
    QTest::addColumn<QByteArray>("paragraphs");
    const QByteArray control = "<w:sdt><w:sdtPr><w:alias w:val=\"Pole\"/></w:sdtPr><w:sdtContent>";
    const QByteArray controlEnd = "</w:sdtContent></w:sdt>";
    QTest::newRow("content control in a paragraph")
        << "<w:p><w:r><w:t xml:space=\"preserve\">Před </w:t></w:r>" + control + "<w:r><w:t>uvnitř</w:t></w:r>"
               + controlEnd + "</w:p>";
    QTest::newRow("content control around a paragraph")
        << control + "<w:p><w:r><w:t xml:space=\"preserve\">Před uvnitř</w:t></w:r></w:p>" + controlEnd;
    QTest::newRow("content control in a cell")
        << "<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr><w:tc>" + control
               + "<w:p><w:r><w:t xml:space=\"preserve\">Před uvnitř</w:t></w:r></w:p>" + controlEnd
               + "</w:tc></w:tr></w:tbl><w:p/>";
    QTest::newRow("custom XML in a paragraph")
        << QByteArray("<w:p><w:customXml w:element=\"jmeno\"><w:r><w:t xml:space=\"preserve\">Před uvnitř</w:t></w:r>"
                      "</w:customXml></w:p>");
    QTest::newRow("smart tag")
        << QByteArray("<w:p><w:smartTag w:element=\"place\"><w:r><w:t xml:space=\"preserve\">Před uvnitř</w:t></w:r>"
                      "</w:smartTag></w:p>");
}

// White space is simplified before the comparison because the rows put the words in different
// structures, and the table row need not start the document with text. The losses have to be
// exactly this one kind, with nothing else reported beside it.
void TestPackageFiles::droppedWrappersAreAskedAbout()
{
    QFETCH(QByteArray, paragraphs);
    QTextDocument document;
    DocxFile::load(docx(body(paragraphs)), document);
    QVERIFY2(document.toPlainText().simplified().startsWith(u"Před uvnitř"), qPrintable(document.toPlainText()));
    QCOMPARE(DocxFile::lossesOnSave(document), RtfLoss::describe(RtfLoss::Other));
}

// A comment on a few words and its author come back from both formats,
// into the other, and ask nothing there.
void TestPackageFiles::commentsTravelBetweenFormats()
{
    // The braces in the comment's text are deliberate: they are markup in RTF, where the same text
    // is written with \{ and \} further down.
    const QByteArray comments = "<w:comments " + kW + "><w:comment w:id=\"3\" w:author=\"Jana Nováková\" "
                                "w:date=\"2024-03-01T10:00:00Z\" w:initials=\"JN\"><w:p><w:r><w:t>Ověřit {datum}.</w:t></w:r></w:p>"
                                "</w:comment></w:comments>";
    QTextDocument original;
    DocxFile::load(docx(body("<w:p><w:r><w:t xml:space=\"preserve\">Platí </w:t></w:r><w:commentRangeStart w:id=\"3\"/>"
                             "<w:r><w:t>od ledna</w:t></w:r><w:commentRangeEnd w:id=\"3\"/>"
                             "<w:r><w:commentReference w:id=\"3\"/></w:r><w:r><w:t>.</w:t></w:r></w:p>"),
                        relationships(relationship("rId1", "comments", "comments.xml")), {{"word/comments.xml", comments}}),
                   original);
    // The covered text between the comment's marks, the comment after them.
    const auto shape = [](const QTextDocument &document) {
        // Walks the fragments of the first paragraph only. A kept group is first tried as a mark,
        // "[" or "]", then as the comment itself, written in braces; anything else is plain text.
        // The result shows the place of the marks as well as what the comment says.
        QString out;
        for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QByteArray group = fragment.charFormat().property(RtfFormat::KeptGroupProperty).toByteArray();
            if (const auto mark = DocumentExtras::commentMarkOf(group))
                out += mark->end ? u"]" : u"[";
            else if (const auto comment = DocumentExtras::commentOf(group))
                out += QStringLiteral("{%1 %2 %3 %4}").arg(comment->author, comment->initials,
                                                           comment->date.toString(Qt::ISODate), comment->paragraphs.join(u'/'));
            else
                out += fragment.text();
        }
        return out;
    };
    const QString expected = QStringLiteral("Platí [od ledna]{Jana Nováková JN 2024-03-01T10:00:00 Ověřit {datum}.}.");
    QCOMPARE(shape(original), expected);
    QVERIFY(DocxFile::lossesOnSave(original).isEmpty());
    QVERIFY(OdtFile::lossesOnSave(original).isEmpty());
    // One entry after .odt and one after the .docx made from it, both of which have to equal the
    // shape of the document they came from.
    QCOMPARE(shapesAlong(original, {kOdt, kDocx}, shape), QStringList(2, expected));

    // One read from RTF, as LibreOffice writes it: its parts apart.
    QTextDocument fromRtf;
    RtfFile::load(QByteArray("{\\rtf1\\ansi\\pard Plat\\u237? {\\*\\atrfstart 0}od ledna{\\*\\atrfend 0}{\\*\\atnid JN}"
                             "{\\*\\atnauthor Jana Nov\\u225?kov\\u225?}\\chatn{\\*\\annotation{\\*\\atnref 0}"
                             "{\\*\\atndate -1480390016}\\pard Ov\\u283?\\u345?it \\{datum\\}.}.\\par}"),
                  fromRtf);
    keptByBothPackages(fromRtf, shape, expected);
}

namespace {

// The first paragraph with its tracked changes: [+who when text] inserted,
// [~who when text] reformatted, {-who when text} deleted.
QString changesShape(const QTextDocument &document)
{
    // Looks up the authors of this document; each change is resolved against it, so it has to be
    // made anew for every document shown.
    const TrackedChanges::Authors authors(document);
    // A change without a date leaves an empty string between two spaces, so "A" followed by "end
    // of one" comes out with two spaces between them.
    const auto who = [](const TrackedChanges::Change &change) {
        return change.author + u' ' + change.date.toString(Qt::ISODate) + u' ';
    };
    QString out;
    for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        // Asked first, because deleted text sits in a kept group and the fragment itself holds
        // only the placeholder character. Deleted paragraphs are joined by a slash.
        if (const auto deletion = TrackedChanges::deletionOf(format.property(RtfFormat::KeptGroupProperty).toByteArray(), authors)) {
            out += QStringLiteral("{-") + who(deletion->change) + deletion->paragraphs.join(u'/') + u'}';
            continue;
        }
        // A run that was both inserted and reformatted is shown as inserted only, so a test of
        // such a run would not see the second change here.
        const auto changes = TrackedChanges::runChanges(format.property(RtfFormat::RevisionProperty).toByteArray(), authors);
        if (changes.insertion)
            out += QStringLiteral("[+") + who(*changes.insertion) + fragment.text() + u']';
        else if (changes.formatChange)
            out += QStringLiteral("[~") + who(*changes.formatChange) + fragment.text() + u']';
        else
            out += fragment.text();
    }
    return out;
}

// One paragraph with each kind of change: an insertion, a deletion of italic text, a run made
// bold, and a move. The model has no move of its own: the text moved away reads as a deletion and
// the text moved in as an insertion, with the same author and time.
const QByteArray kTrackedDocx =
    "<w:p><w:r><w:t xml:space=\"preserve\">Start </w:t></w:r>"
    "<w:ins w:id=\"1\" w:author=\"Jana Nováková\" w:date=\"2024-03-01T10:00:00Z\"><w:r><w:t>inserted</w:t></w:r></w:ins>"
    "<w:r><w:t xml:space=\"preserve\"> and </w:t></w:r>"
    "<w:del w:id=\"2\" w:author=\"Petr Svoboda\" w:date=\"2024-03-02T09:30:00Z\"><w:r><w:rPr><w:i/></w:rPr>"
    "<w:delText xml:space=\"preserve\">deleted </w:delText></w:r></w:del>"
    "<w:r><w:t xml:space=\"preserve\">end, </w:t></w:r>"
    "<w:r><w:rPr><w:b/><w:rPrChange w:id=\"3\" w:author=\"Jana Nováková\" w:date=\"2024-03-03T08:15:00Z\"><w:rPr/></w:rPrChange></w:rPr>"
    "<w:t>bold</w:t></w:r>"
    "<w:moveFrom w:id=\"4\" w:author=\"Petr Svoboda\" w:date=\"2024-03-04T12:00:00Z\"><w:r><w:delText>moved</w:delText></w:r></w:moveFrom>"
    "<w:moveTo w:id=\"5\" w:author=\"Petr Svoboda\" w:date=\"2024-03-04T12:00:00Z\"><w:r><w:t>moved</w:t></w:r></w:moveTo>"
    "<w:r><w:t>.</w:t></w:r></w:p>";

} // namespace

// A change read from any format is the same change in every other, who
// made it and when (to the minute, as RTF keeps it) with it; deleted text
// is kept, not shown.
void TestPackageFiles::trackedChangesTravelBetweenFormats()
{
    QTextDocument original;
    DocxFile::load(docx(body(kTrackedDocx)), original);
    const QString expected = QStringLiteral(
        "Start [+Jana Nováková 2024-03-01T10:00:00 inserted] and {-Petr Svoboda 2024-03-02T09:30:00 deleted }end, "
        "[~Jana Nováková 2024-03-03T08:15:00 bold]{-Petr Svoboda 2024-03-04T12:00:00 moved}"
        "[+Petr Svoboda 2024-03-04T12:00:00 moved].");
    QCOMPARE(changesShape(original), expected);
    // The insertion and the moved-in word are ordinary text, while the deleted words are nowhere
    // in it. "bold" and "moved" touch because only the placeholder of the moved-away text stood
    // between them.
    QCOMPARE(original.toPlainText().remove(QChar(RtfFormat::KeptGroupChar)), QStringLiteral("Start inserted and end, boldmoved."));
    QVERIFY2(DocxFile::lossesOnSave(original).isEmpty(), qPrintable(DocxFile::lossesOnSave(original).join(u", ")));
    QVERIFY2(OdtFile::lossesOnSave(original).isEmpty(), qPrintable(OdtFile::lossesOnSave(original).join(u", ")));
    // Covers both what the reader noted as lost and what the RTF writer could not write; nothing
    // may come from either.
    QCOMPARE(RtfLoss::describe(RtfLoss::stored(original) | RtfWriter::unwritable(original)), QStringList());

    QCOMPARE(shapesAlong(original, {kOdt, kDocx}, changesShape), QStringList(2, expected));
    // RTF goes first, so the .odt is made from changes that were read back from RTF.
    QCOMPARE(shapesAlong(original, {kRtf, kOdt}, changesShape), QStringList(2, expected));

    // As LibreOffice writes them in RTF: authors in the revision table,
    // dates of 32 bits with a sign.
    QTextDocument fromRtf;
    // The author is an index into the revision table counted from 0, so 1 is Jana and 2 is Petr.
    // The date packs its fields into 32 bits: -1480390016 read without a sign is 2814577280, whose
    // bits from the lowest up give minute 0, hour 10, day 1, month 3 and year 124, counted from
    // 1900, so 1 March 2024 at 10:00.
    RtfFile::load(QByteArray("{\\rtf1\\ansi{\\*\\revtbl {Unknown;}{Jana Nov\\u225?kov\\u225?;}{Petr Svoboda;}}\\pard Start "
                             "{\\revised\\revauth1\\revdttm-1480390016 inserted} and "
                             "{\\deleted\\revauthdel2\\revdttmdel-943517090 deleted }end.\\par}"),
                  fromRtf);
    const QString fromLibreOffice = QStringLiteral(
        "Start [+Jana Nováková 2024-03-01T10:00:00 inserted] and {-Petr Svoboda 2024-03-02T09:30:00 deleted }end.");
    QCOMPARE(changesShape(fromRtf), fromLibreOffice);
    keptByBothPackages(fromRtf, changesShape, fromLibreOffice);
}

// What the model has no place for is named by the save, not dropped.
void TestPackageFiles::changesNotKeptAreAskedAbout_data()
{
    // Four changes that the document cannot hold: the first three are for the Word reader, the
    // last for the OpenDocument one. Each file still has to load, and the loss is reported when it
    // is saved in the same format.
    QTest::addColumn<bool>("odt"); // else .docx
    QTest::addColumn<QByteArray>("paragraphs");
    // The paragraph is centred now and was left-aligned before, so reading the former properties
    // as current ones would show in the alignment.
    QTest::newRow("former paragraph properties") << false
        << QByteArray("<w:p><w:pPr><w:jc w:val=\"center\"/><w:pPrChange w:id=\"1\" w:author=\"A\"><w:pPr><w:jc w:val=\"left\"/></w:pPr>"
                      "</w:pPrChange></w:pPr><w:r><w:t>x</w:t></w:r></w:p>");
    QTest::newRow("deleted paragraph end") << false
        << QByteArray("<w:p><w:pPr><w:rPr><w:del w:id=\"1\" w:author=\"A\"/></w:rPr></w:pPr><w:r><w:t>x</w:t></w:r></w:p><w:p/>");
    // The note does not exist in the package. A live reference to a missing note is refused, as a
    // row above shows; this one is deleted, so the load has to get through.
    QTest::newRow("deleted note reference") << false
        << QByteArray("<w:p><w:del w:id=\"1\" w:author=\"A\"><w:r><w:footnoteReference w:id=\"9\"/></w:r></w:del>"
                      "<w:r><w:t>x</w:t></w:r></w:p>");
    // The insertion starts in one paragraph and ends in the next, so it includes the paragraph end
    // between them.
    QTest::newRow("inserted paragraph end") << true
        << QByteArray("<text:tracked-changes><text:changed-region text:id=\"c1\"><text:insertion/></text:changed-region>"
                      "</text:tracked-changes><text:p>x<text:change-start text:change-id=\"c1\"/>y</text:p>"
                      "<text:p>z<text:change-end text:change-id=\"c1\"/></text:p>");
}

// Word states a reformatted run's former properties: kept for Word's
// format, asked about by the others.
void TestPackageFiles::formerRunPropertiesStayInWord()
{
    QTextDocument document;
    DocxFile::load(docx(body("<w:p><w:r><w:rPr><w:b/><w:rPrChange w:id=\"1\" w:author=\"A\" w:date=\"2024-03-03T08:15:00Z\">"
                             "<w:rPr><w:i/><w:sz w:val=\"28\"/></w:rPr></w:rPrChange></w:rPr><w:t>x</w:t></w:r></w:p>")),
                   document);
    // Shows the run's change, its present format and its former one side by side. If no former
    // format were kept, the last part would read italic 0 and 0pt.
    const auto former = [](const QTextDocument &d) {
        const QTextCharFormat format = d.begin().begin().fragment().charFormat();
        const QTextCharFormat old = format.property(RtfFormat::FormerFormatProperty).value<QTextFormat>().toCharFormat();
        return QStringLiteral("%1 now bold %2 italic %3, before italic %4 %5pt")
            .arg(changesShape(d))
            .arg(format.fontWeight() >= QFont::Bold)
            .arg(format.fontItalic())
            .arg(old.fontItalic())
            .arg(old.fontPointSize());
    };
    // The former 28 half-points are 14 pt. The present run is bold and not italic, which shows
    // that the former format was kept apart and not mixed into the present one.
    const QString expected = QStringLiteral("[~A 2024-03-03T08:15:00 x] now bold 1 italic 0, before italic 1 14pt");
    QCOMPARE(former(document), expected);
    QVERIFY(DocxFile::lossesOnSave(document).isEmpty());
    QCOMPARE(shapesAlong(document, {kDocx}, former), QStringList{expected});
    // The reformatting itself travels to .odt and RTF, as the test before last shows; it is the
    // former properties that make them ask.
    QVERIFY(OdtFile::lossesOnSave(document).contains(QStringLiteral("sledované změny")));
    QVERIFY(RtfLoss::describe(RtfLoss::stored(document) | RtfWriter::unwritable(document)).contains(QStringLiteral("sledované změny")));
}

// OpenDocument keeps a deletion that took a paragraph's end as the deleted
// paragraphs; Word's format marks the paragraph instead, so saving as .docx asks.
void TestPackageFiles::deletedParagraphEndsAskOnlyWord()
{
    // The deletion took the end of one paragraph and the start of the next, so it is stored as two
    // paragraphs. It has an author and no date.
    const QByteArray text =
        "<text:tracked-changes><text:changed-region text:id=\"c1\"><text:deletion><office:change-info><dc:creator>A</dc:creator>"
        "</office:change-info><text:p>end of one</text:p><text:p>start of two</text:p></text:deletion></text:changed-region>"
        "</text:tracked-changes><text:p>Kept <text:change text:change-id=\"c1\"/>text.</text:p>";
    QTextDocument document;
    // odtContent() does not declare the dc prefix, so it is added to the root here. The space at
    // the end of the searched text keeps the closing tag from matching.
    OdtFile::load(odt(odtContent({}, text).replace("<office:document-content ", "<office:document-content xmlns:dc=\"http://purl.org/dc/elements/1.1/\" ")),
                  document);
    // The slash marks the deleted paragraph end, and the two spaces after the author stand around
    // the missing date.
    QCOMPARE(changesShape(document), QStringLiteral("Kept {-A  end of one/start of two}text."));
    QVERIFY(OdtFile::lossesOnSave(document).isEmpty());
    QVERIFY(DocxFile::lossesOnSave(document).contains(QStringLiteral("sledované změny")));
    QCOMPARE(shapesAlong(document, {kOdt}, changesShape), QStringList{changesShape(document)});
}

void TestPackageFiles::changesNotKeptAreAskedAbout()
{
    QFETCH(bool, odt);
    QFETCH(QByteArray, paragraphs);
    QTextDocument document;
    // The local flag hides the helper function of the same name, so the call below needs the :: to
    // reach it.
    if (odt)
        OdtFile::load(::odt(odtContent({}, paragraphs)), document);
    else
        DocxFile::load(docx(body(paragraphs)), document);
    // Asks the format the file came from, so the loss lies in reading the change and not in
    // changing the format.
    const QStringList losses = odt ? OdtFile::lossesOnSave(document) : DocxFile::lossesOnSave(document);
    QVERIFY2(losses.contains(QStringLiteral("sledované změny")), qPrintable(losses.join(u", ")));
    // The former formatting is not the run's or the paragraph's now.
    const QTextBlock block = document.begin();
    QVERIFY(!block.begin().fragment().charFormat().fontItalic());
    // True both ways: the row that mentions "center" has to be centred, although its former
    // alignment was left, and the rows that do not mention it must not be.
    QCOMPARE(block.blockFormat().alignment() == Qt::AlignHCenter, paragraphs.contains("center"));
}

// A reply stays a reply to its comment in both package formats; RTF has no
// threads, so there the reply is a comment of its own beside the other.
void TestPackageFiles::commentRepliesTravelBetweenFormats()
{
    const QByteArray w14 = " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"";
    // Each comment's paragraph has a w14:paraId. The threads part refers to comments by that
    // number and not by w:id, so both parts have to use the same values.
    const QByteArray comments = "<w:comments " + kW + w14 + ">"
        "<w:comment w:id=\"0\" w:author=\"Jana\"><w:p w14:paraId=\"0A000001\"><w:r><w:t>Question?</w:t></w:r></w:p></w:comment>"
        "<w:comment w:id=\"1\" w:author=\"Petr\"><w:p w14:paraId=\"0A000002\"><w:r><w:t>Answer.</w:t></w:r></w:p></w:comment>"
        "</w:comments>";
    // The only place that says that the second comment answers the first. Without this part the
    // file would hold two separate comments on the same words.
    const QByteArray extended = "<w15:commentsEx xmlns:w15=\"http://schemas.microsoft.com/office/word/2012/wordml\">"
                                "<w15:commentEx w15:paraId=\"0A000001\" w15:done=\"0\"/>"
                                "<w15:commentEx w15:paraId=\"0A000002\" w15:paraIdParent=\"0A000001\" w15:done=\"0\"/></w15:commentsEx>";
    const QByteArray text = "<w:p><w:commentRangeStart w:id=\"0\"/><w:commentRangeStart w:id=\"1\"/><w:r><w:t>Words</w:t></w:r>"
                            "<w:commentRangeEnd w:id=\"0\"/><w:commentRangeEnd w:id=\"1\"/>"
                            "<w:r><w:commentReference w:id=\"0\"/></w:r><w:r><w:commentReference w:id=\"1\"/></w:r></w:p>";
    QTextDocument original;
    // The commentsExtended relationship is written out because its type has another base address
    // than the one relationship() puts in front.
    DocxFile::load(docx(body(text),
                        relationships(relationship("rId1", "comments", "comments.xml")
                                      + "<Relationship Id=\"rId2\" Type=\"http://schemas.microsoft.com/office/2011/relationships/"
                                        "commentsExtended\" Target=\"commentsExtended.xml\"/>"),
                        {{"word/comments.xml", comments}, {"word/commentsExtended.xml", extended}}),
                   original);
    // Each comment's author, text and the author of the one it answers.
    const auto threads = [](const QTextDocument &document) {
        // A comment that answers none has a parent that is not found, and value() then gives an
        // empty comment, so nothing follows the arrow.
        const auto all = DocumentExtras::comments(document);
        QStringList out;
        for (const DocumentExtras::KeptComment &comment : all)
            out << comment.author + u' ' + comment.paragraphs.join(u'/') + QStringLiteral(" -> ") + all.value(comment.parent).author;
        out.sort();
        return out;
    };
    const QStringList expected{QStringLiteral("Jana Question? -> "), QStringLiteral("Petr Answer. -> Jana")};
    QCOMPARE(threads(original), expected);
    QCOMPARE(shapesAlong(original, {kOdt, kDocx}, threads), QList<QStringList>(2, expected));
    QVERIFY(DocxFile::lossesOnSave(original).isEmpty());
    QVERIFY(OdtFile::lossesOnSave(original).isEmpty());

    // In RTF both stay comments, with their authors and text, on the words.
    QCOMPARE(RtfLoss::describe(RtfLoss::stored(original) | RtfWriter::unwritable(original)), QStringList());
    QTextDocument viaRtf;
    // Only authors and texts are compared afterwards: the tie between the two comments is not
    // expected to survive RTF, and the check above shows that no loss is reported for it.
    RtfFile::load(RtfFile::save(original), viaRtf);
    QStringList plain;
    for (const DocumentExtras::KeptComment &comment : DocumentExtras::comments(viaRtf))
        plain << comment.author + u' ' + comment.paragraphs.join(u'/');
    plain.sort();
    // The extra parentheses keep the commas of the list from being taken by the macro as separate
    // arguments.
    QCOMPARE(plain, (QStringList{QStringLiteral("Jana Question?"), QStringLiteral("Petr Answer.")}));
}

// The sizes lie far on either side of the point where progress starts to be told, so the exact
// limit can change without touching the test.
void TestPackageFiles::openingTellsHowFar_data()
{
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<bool>("told");
    QTest::newRow("large") << 30'000 << true;
    QTest::newRow("small") << 10 << false;
}

// Reading a package's body tells how far it has got, as reading RTF does,
// for the window to show as a percentage; a small document tells nothing.
void TestPackageFiles::openingTellsHowFar()
{
    QFETCH(int, paragraphs);
    QFETCH(bool, told);
    QTextDocument document;
    QTextCursor cursor(&document);
    // A block is inserted after each paragraph, so the document ends with an empty one and has one
    // block more than the count given.
    for (int i = 0; i < paragraphs; ++i) {
        cursor.insertText(QStringLiteral("Odstavec %1 s českým textem, který se opakuje.").arg(i));
        cursor.insertBlock();
    }
    for (const QByteArray &package : {OdtFile::save(document), DocxFile::save(document)}) {
        // Starts at 0, and the small document has to leave it there: it stays untouched, not
        // merely low.
        std::atomic<int> permille{0};
        QTextDocument read;
        {
            // Neither load is passed this object, so it has to be alive around them to have any
            // effect. The braces end its life before the value is checked.
            const ReadProgress progress(permille);
            if (OdtFile::isOdt(package))
                OdtFile::load(package, read);
            else
                DocxFile::load(package, read);
        }
        // Checked for both sizes, so that telling the progress cannot pass while blocks are lost
        // or added.
        QCOMPARE(read.blockCount(), document.blockCount());
        // The value is read after the load, so it is the last one told. It has to be past half and
        // not above 1000; the end itself is not required.
        if (told)
            QVERIFY2(permille > 500 && permille <= 1000, qPrintable(QString::number(permille)));
        else
            QCOMPARE(permille.load(), 0);
    }
}

// Not the variant without a GUI: the tests work with text documents and their fonts, which need a
// GUI application object.
QTEST_MAIN(TestPackageFiles)
#include "tst_packagefiles.moc"
