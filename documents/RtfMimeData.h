// What Copy and Cut put on the clipboard: the editor's own data (text, HTML,
// ODF) and the selection as RTF. Each is made only when a program asks for
// it, as Qt's own data is, so copying a long document costs nothing until it
// is pasted; and every format is named in formats(), which is all other
// programs go by.
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QTextDocument>

#include <memory>

class RtfMimeData : public QMimeData
{
    Q_OBJECT

public:
    static inline const QString RtfType = QStringLiteral("text/rtf");

    // `selection` is a document of the selection alone, with its pictures.
    RtfMimeData(std::unique_ptr<QMimeData> editorData, std::unique_ptr<QTextDocument> selection);
    ~RtfMimeData() override;

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    std::unique_ptr<QMimeData> m_editorData;
    std::unique_ptr<QTextDocument> m_selection;
    mutable QByteArray m_rtf;
};
