/*
 * Passes the editor's own formats through from the wrapped data and adds RTF, written from the
 * selection at the first request and kept for later ones.
 */
#include "documents/RtfMimeData.h"

#include "rtf/RtfWriter.h"

RtfMimeData::RtfMimeData(std::unique_ptr<QMimeData> editorData, std::unique_ptr<QTextDocument> selection)
    : m_editorData(std::move(editorData)), m_selection(std::move(selection))
{
}

RtfMimeData::~RtfMimeData() = default;

QStringList RtfMimeData::formats() const
{
    return m_editorData->formats() << RtfType;
}

QVariant RtfMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    // A format that the editor's data does not list goes to the base class.
    if (mimeType != RtfType)
        return m_editorData->formats().contains(mimeType) ? QVariant(m_editorData->data(mimeType))
                                                           : QMimeData::retrieveData(mimeType, type);
    if (m_rtf.isEmpty())
        m_rtf = RtfWriter::write(*m_selection);
    return m_rtf;
}
