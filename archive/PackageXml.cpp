/*
 * Reads one XML part of a package token by token. next() is the one place that moves the reader
 * on: it keeps the depth, takes over a start element's attributes, reports progress and throws
 * AppError for input it refuses. skipElement(), elementXml() and elementText() loop over it from a
 * start element and stop at that element's own end, so the caller's following next() goes on with
 * what comes after.
 */
#include "archive/PackageXml.h"

#include "platform/AppError.h"
#include "rtf/ReadProgress.h"

namespace {

// A document's body, the part whose reading is most of an open, tells how
// far it has got every so many characters; the small parts around it would
// only move the bar back and forth.
constexpr qint64 ReportedPart = 1 << 20;
constexpr qint64 ReportEvery = 64 * 1024;

} // namespace

#include <QSet>
#include <QXmlStreamWriter>

#include <vector>


// A part of 1 MiB or more starts with m_nextReport at 0 and reports from its first token; a
// smaller one gets -1, which turns the reports off.
PackageXml::PackageXml(const QByteArray &xml, const QString &part)
    : m_reader(xml)
    , m_part(part)
    , m_size(xml.size())
    , m_nextReport(xml.size() >= ReportedPart ? 0 : -1)
{
}

bool PackageXml::next()
{
    // The depth is lowered on leaving an end element, not on reaching it, so an end has the same
    // depth as its start: for b inside the root a, both are seen at depth 2. The loops below find
    // their matching end by this.
    if (m_reader.tokenType() == QXmlStreamReader::EndElement)
        --m_depth;
    const QXmlStreamReader::TokenType token = m_reader.readNext();
    if (m_nextReport >= 0 && m_reader.characterOffset() >= m_nextReport) {
        ReadProgress::report(m_reader.characterOffset(), m_size);
        m_nextReport = m_reader.characterOffset() + ReportEvery;
    }
    switch (token) {
    // The entities XML itself defines, such as amp, come as text and do not arrive here.
    case QXmlStreamReader::DTD:
    case QXmlStreamReader::EntityReference:
        throw AppError(QStringLiteral("Část „%1“ dokumentu obsahuje deklaraci typu dokumentu (DTD) či entity, "
                                      "jaké dokumenty nepotřebují; dokument nebyl otevřen.")
                           .arg(m_part));
    case QXmlStreamReader::StartElement:
        if (++m_depth > MaxDepth)
            throw AppError(QStringLiteral("Část „%1“ dokumentu je vnořena příliš hluboko; dokument nebyl otevřen.")
                               .arg(m_part));
        // Kept until the next start element, so at text or at an end attribute() still answers for
        // the start read last, which may be a child's.
        m_attributes = m_reader.attributes();
        return true;
    case QXmlStreamReader::EndDocument:
        return false;
    case QXmlStreamReader::Invalid:
        throw AppError(QStringLiteral("Část „%1“ dokumentu není platné XML (řádek %2: %3).")
                           .arg(m_part)
                           .arg(m_reader.lineNumber())
                           .arg(m_reader.errorString()));
    default:
        return true;
    }
}

// A missing attribute and an empty one both give an empty view; hasAttribute() tells them apart.
// The view points into m_attributes, so copy it before next() reaches another start element.
QStringView PackageXml::attribute(QStringView ns, QStringView name) const
{
    for (const QXmlStreamAttribute &attribute : m_attributes) {
        if (attribute.name() == name && attribute.namespaceUri() == ns)
            return attribute.value();
    }
    return {};
}

bool PackageXml::hasAttribute(QStringView ns, QStringView name) const
{
    for (const QXmlStreamAttribute &attribute : m_attributes) {
        if (attribute.name() == name && attribute.namespaceUri() == ns)
            return true;
    }
    return false;
}

void PackageXml::skipElement()
{
    // Comparing depths finds the right end even where elements of the same name are nested inside.
    const int depth = m_depth;
    while (next()) {
        if (isEnd() && m_depth == depth)
            return;
    }
}

QString PackageXml::elementXml()
{
    QString out;
    QXmlStreamWriter writer(&out);
    // The namespaces declared on the elements open in `out`.
    std::vector<QSet<QString>> declared;
    const int depth = m_depth;
    // The caller has already read the start element, so it is written before next() is called.
    do {
        if (isStart()) {
            QSet<QString> here;
            // The element is cut out of its surroundings, whose namespace declarations do not come
            // with it. So a namespace in use is declared again with the file's prefix, unless an
            // element still open has done so.
            const auto declare = [&](QStringView uri, QStringView prefix) {
                if (uri.isEmpty() || here.contains(uri.toString()))
                    return;
                for (const QSet<QString> &outer : declared) {
                    if (outer.contains(uri.toString()))
                        return;
                }
                if (prefix.isEmpty())
                    writer.writeDefaultNamespace(uri.toString());
                else
                    writer.writeNamespace(uri.toString(), prefix.toString());
                here.insert(uri.toString());
            };
            // Declared ahead of the element, as the writer makes up a prefix for a namespace it
            // does not know.
            declare(m_reader.namespaceUri(), m_reader.prefix());
            for (const QXmlStreamAttribute &attribute : std::as_const(m_attributes))
                declare(attribute.namespaceUri(), attribute.prefix());
            writer.writeStartElement(m_reader.namespaceUri().toString(), m_reader.name().toString());
            for (const QXmlStreamAttribute &attribute : std::as_const(m_attributes))
                writer.writeAttribute(attribute);
            declared.push_back(here);
        } else if (isEnd()) {
            writer.writeEndElement();
            // A declaration counts only while its element is open: a later sibling using the same
            // namespace declares it anew.
            declared.pop_back();
            if (m_depth == depth)
                break;
        } else if (isText()) {
            writer.writeCharacters(m_reader.text().toString());
        }
    } while (next());
    return out;
}

// Text of nested elements is joined in: x, a child holding y, then z give xyz. An element without
// text gives an empty string.
QString PackageXml::elementText()
{
    QString text;
    const int depth = m_depth;
    while (next()) {
        if (isEnd() && m_depth == depth)
            break;
        if (isText())
            text += m_reader.text();
    }
    return text;
}
