// A document as it is printed: its text laid out on its own page (hidden
// text left out), its footnotes and endnotes after the text under a short
// rule, each marked with its number, and on every page the header and footer
// of the section it belongs to (a section without its own takes the one
// before's), their page numbers filled in. A later section begins a page of
// its own unless it says it goes on in the same one. List items are
// numbered and marked as the editor shows them, from each list's own first
// number. One layout serves the preview, the printer and the PDF: it is
// made at a fixed resolution and scaled to the device, so all three break
// their lines and pages alike.
#pragma once

#include "documents/LayoutDevice.h"
#include "printing/PageSetup.h"

#include <QList>
#include <QSizeF>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

class PagePainter
{
public:
    // Dots an inch of the layout: those QTextDocument takes for pixels.
    static constexpr int Dpi = 96;

    PagePainter(const QTextDocument &document, const PageSetup &setup);
    ~PagePainter();
    PagePainter(const PagePainter &) = delete;
    PagePainter &operator=(const PagePainter &) = delete;

    int pageCount() const;
    // The page, from 1, that a position of the document is printed on.
    int pageOf(int position) const;

    // Pages `first` to `last` (from 1; 0 for the last page) on the device,
    // whose page layout becomes the document's. False when the device
    // cannot be painted on (a printer that is not there, a file not written).
    bool print(QPagedPaintDevice &device, int first = 1, int last = 0) const;
    // One page, from 0, at Dpi from the paper's top-left corner.
    void paintPage(QPainter &painter, int page) const;
    // The paper at Dpi, as the page is printed.
    QSizeF paperSize() const { return m_paper; }

    // What stands in the page's header and footer: a destination of a
    // section's groups.
    enum Part { Header, HeaderLeft, HeaderRight, HeaderFirst, Footer, FooterLeft, FooterRight, FooterFirst, PartCount };

private:
    struct Kept;
    struct Section;
    struct Label;
    static std::vector<Label> labelsOf(const QTextDocument &document, qreal pageHeight);
    void drawLabels(QPainter &painter, const std::vector<Label> &labels, int page) const;
    const Kept *part(bool header, int number) const;
    qreal readSection(Section &section, const QTextDocument &document, QByteArrayView groups, bool header);
    void drawPart(QPainter &painter, const Kept &kept, qreal top, int number) const;
    void appendNotes(const QTextDocument &document);

    PageSetup m_setup;
    mutable LayoutDevice m_device{Dpi};
    std::unique_ptr<QTextDocument> m_body;
    std::vector<Section> m_sections; // in the document's order, the first one's first
    std::vector<Label> m_labels;     // by page
    QList<std::pair<int, int>> m_removed; // hidden runs: position and length in the document
    QSizeF m_paper;
    qreal m_left = 0;
    qreal m_top = 0;
    qreal m_width = 0;
    qreal m_height = 0; // of the text on one page
    int m_rule = -1;     // the position of the block under the rule above the notes
};
