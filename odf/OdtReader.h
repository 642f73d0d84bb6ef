// Reads an OpenDocument text into a QTextDocument through the RTF reader's
// document builder, styles resolved into the formats they give, which keep
// the name of the document's own style they come from; what has no
// place in the model is recorded as lost (RtfLoss) so that saving asks first.
#pragma once

#include "archive/DocumentExtras.h"
#include "archive/StyleDefinitions.h"
#include "archive/ZipReader.h"
#include "odf/OdtChanges.h"
#include "odf/OdtRegionReader.h"
#include "rtf/RtfDocumentBuilder.h"

#include <QHash>
#include <QString>
#include <QTextCharFormat>
#include <QTextListFormat>

#include <optional>
#include <vector>

class PackageXml;

class OdtReader
{
public:
    static void read(QByteArrayView bytes, QTextDocument &document);

private:
    struct Style
    {
        QString parent;
        QTextCharFormat chars;
        QTextBlockFormat block;
        QTextTableCellFormat cell;
        QString listStyle;
        int columnWidth = 0; // twips, of a table column
        bool named = false; // one of the document's own styles, not an automatic one
        QString displayName;
        QString next; // the next paragraph's style
        int outlineLevel = 0; // of a heading's style
    };

    struct ListLevel
    {
        QTextListFormat format;
        int left = 0, indent = 0; // twips: where the paragraph's text and its number go
        bool placed = false;
    };

    OdtReader(QByteArrayView bytes, QTextDocument &document);
    void run();
    void readStyles(PackageXml &xml, bool automatic);
    void readStyle(PackageXml &xml, const QString &family, const QString &name, bool named);
    // The paragraph and text styles of the styles part, to keep on the document.
    void keepStyles();
    // How a header's, footer's or note's paragraphs look by their styles.
    OdtRegionReader::Looks regionLooks();
    // The shown name of the first of the document's own styles in a style's
    // chain; empty when there is none.
    QString namedStyle(const QString &family, const QString &name);
    void readListStyle(PackageXml &xml);
    void readMasterPage(PackageXml &xml);
    void readPageLayout(PackageXml &xml);
    void readMeta(const QString &part);
    void readText(PackageXml &xml, int tableDepth);
    void readParagraph(PackageXml &xml, int tableDepth, bool endsCell);
    void readInline(PackageXml &xml, int tableDepth, const QTextBlockFormat &block, const QTextCharFormat &chars);
    void readFrame(PackageXml &xml, int tableDepth, const QTextBlockFormat &block, const QTextCharFormat &chars);
    void readNote(PackageXml &xml, int tableDepth, const QTextBlockFormat &block, const QTextCharFormat &chars);
    void readTable(PackageXml &xml, int tableDepth);
    void readBlockProperties(PackageXml &xml, QTextBlockFormat &format);
    void flushPending(int tableDepth);
    void pointOpenComments();

    QTextCharFormat chars(const QString &family, const QString &name);
    QTextBlockFormat block(const QString &name);
    QTextCharFormat finalChars(QTextCharFormat format) const;
    const Style *style(const QString &family, const QString &name) const;

    ZipReader m_zip;
    QTextDocument &m_document;
    std::optional<RtfDocumentBuilder> m_builder;
    QHash<QString, QString> m_fonts;
    QHash<QString, Style> m_styles; // "family/name"
    QHash<QString, QString> m_namedStyles; // "family/name" -> namedStyle()
    QStringList m_keptStyles; // "family/name" of the styles part's own paragraph and text styles, in its order
    QHash<QString, std::vector<ListLevel>> m_listStyles;
    QHash<QString, std::array<int, 6>> m_pageLayouts; // width, height, left, right, top, bottom
    QString m_masterLayout;
    QList<DocumentExtras::Region> m_regions;
    // The lists open around the current paragraph: their style, and the
    // builder's list for each level used.
    struct OpenList
    {
        QString style;
        bool continued = false;
    };
    std::vector<OpenList> m_openLists;
    QHash<QString, std::vector<int>> m_listInstances; // list style -> builder list by level
    bool m_listItemStarted = false;
    struct Pending
    {
        QTextBlockFormat block;
        QTextCharFormat mark;
        int list = -1;
    };
    std::optional<Pending> m_pending;
    QString m_link;
    int m_noteMarks = 0;
    int m_fieldCount = 0;
    // Comments that cover text, until its end: by name.
    QHash<QString, DocumentExtras::KeptComment> m_openComments;
    int m_pointComments = 0;
    OdtChanges m_changes;
    QList<StyleDefinition> m_definitions; // kept on the document when it is read
    unsigned m_losses = 0;
};
