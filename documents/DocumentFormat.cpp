/*
 * Keeps one table of formats and answers questions about it by walking the rows in order, the
 * first match winning. Each row ties a label and a suffix to the functions that recognise, read
 * and write the format, and the dialog filters and file name checks are built from those same two
 * strings. Which format an open document has is kept on the document itself, as a property that
 * store() sets and of() reads.
 */
#include "documents/DocumentFormat.h"

#include "docx/DocxFile.h"
#include "odf/OdtFile.h"
#include "rtf/PlainTextReader.h"
#include "rtf/PlainTextWriter.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfLoss.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QTextDocument>
#include <QVariant>

namespace {

// DocumentSnapshot copies dynamic properties, so a document rebuilt from a snapshot gives the same
// answer in of().
constexpr char kFormatProperty[] = "skriboloDocumentFormat";

// What an RTF file of the document lacks: what the file it came from held
// and the reader passed over, and what was pasted in that RTF cannot state.
QStringList rtfLosses(const QTextDocument &document)
{
    // Both sides are sets of flags, so a loss found by both is described once.
    return RtfLoss::describe(RtfLoss::stored(document) | RtfWriter::unwritable(document));
}

// In the order bytes are tried: plain text takes nearly anything, so last.
const DocumentFormat kFormats[] = {
    {DocumentFormat::Rtf, "Formát RTF", "rtf", &RtfFile::isRtf, &RtfReader::read, &RtfFile::save, &rtfLosses},
    {DocumentFormat::OpenDocument, "Dokument OpenDocument", "odt", &OdtFile::isOdt, &OdtFile::load, &OdtFile::save,
     &OdtFile::lossesOnSave},
    {DocumentFormat::Word, "Dokument Word", "docx", &DocxFile::isDocx, &DocxFile::load, &DocxFile::save,
     &DocxFile::lossesOnSave},
    {DocumentFormat::PlainText, "Prostý text", "txt", &PlainTextReader::isText, &PlainTextReader::read,
     &PlainTextWriter::write, &PlainTextWriter::lossesOnSave},
};

} // namespace

QString DocumentFormat::filter() const
{
    return QStringLiteral("%1 (*.%2)").arg(labelText(), QLatin1StringView(suffix));
}

bool DocumentFormat::isSuffixOf(const QString &fileName) const
{
    const QString ending = u'.' + QLatin1StringView(suffix);
    // The name must be longer than the ending: ".rtf" alone has no suffix, while "a.RTF" has one.
    return fileName.size() > ending.size() && fileName.endsWith(ending, Qt::CaseInsensitive);
}

QString DocumentFormat::withSuffix(const QString &fileName) const
{
    // Another format's suffix stays: for the RTF row "a.txt" becomes "a.txt.rtf".
    return isSuffixOf(fileName) ? fileName : fileName + u'.' + QLatin1StringView(suffix);
}

std::span<const DocumentFormat> DocumentFormat::all()
{
    return kFormats;
}

const DocumentFormat &DocumentFormat::get(Id id)
{
    for (const DocumentFormat &format : kFormats) {
        if (format.id == id)
            return format;
    }
    // An id with no row gets the first one, RTF; of() casts the stored number without checking it,
    // so such an id can reach this.
    return kFormats[0];
}

const DocumentFormat *DocumentFormat::forFilter(const QString &filter)
{
    for (const DocumentFormat &format : kFormats) {
        // The whole text must match, label included, so the filters for all documents and all
        // files end in null.
        if (format.filter() == filter)
            return &format;
    }
    return nullptr;
}

const DocumentFormat *DocumentFormat::forFileName(const QString &fileName)
{
    for (const DocumentFormat &format : kFormats) {
        if (format.isSuffixOf(fileName))
            return &format;
    }
    return nullptr;
}

const DocumentFormat *DocumentFormat::ofBytes(QByteArrayView bytes)
{
    for (const DocumentFormat &format : kFormats) {
        // canLoad() comes first because a row's detect may be null.
        if (format.canLoad() && format.detect(bytes))
            return &format;
    }
    return nullptr;
}

QString DocumentFormat::allDocumentsFilter()
{
    QStringList patterns;
    for (const DocumentFormat &format : kFormats)
        patterns << QStringLiteral("*.") + QLatin1StringView(format.suffix);
    // With the four rows the brackets hold "*.rtf *.odt *.docx *.txt", parted by spaces as Qt's
    // file dialogs expect.
    return QStringLiteral("Všechny dokumenty (%1)").arg(patterns.join(u' '));
}

QString DocumentFormat::allFilesFilter()
{
    return QStringLiteral("Všechny soubory (*)");
}

QStringList DocumentFormat::openFilters()
{
    return QStringList{allDocumentsFilter()} + saveFilters() + QStringList{allFilesFilter()};
}

QStringList DocumentFormat::saveFilters()
{
    QStringList filters;
    for (const DocumentFormat &format : kFormats)
        filters << format.filter();
    return filters;
}

DocumentFormat::Id DocumentFormat::of(const QTextDocument &document)
{
    const QVariant id = document.property(kFormatProperty);
    return id.isValid() ? Id(id.toInt()) : Rtf;
}

void DocumentFormat::store(QTextDocument &document, Id id)
{
    document.setProperty(kFormatProperty, int(id));
}
