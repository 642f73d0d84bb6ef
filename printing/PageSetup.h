// A document's page: paper, orientation and margins, and where its header and
// footer stand. A document read from RTF keeps what its file said about the
// page as RTF words on the document itself (RtfFormat::PageSetupProperty),
// which saving writes back; this reads those words and rewrites them. What a
// file does not state comes from the user's default page.
#pragma once

#include <QByteArray>
#include <QPageLayout>

class QTextDocument;

class PageSetup
{
public:
    // A4 upright with 2.5 cm margins: a new document's page until the user
    // chooses another.
    static QPageLayout standard();

    // The page the document states, or `fallback` for what it leaves out.
    static PageSetup of(const QTextDocument &document, const QPageLayout &fallback);
    // Whether the document states its page at all.
    static bool isStated(const QTextDocument &document);
    // States the page on the document, in place of what it said before;
    // the other page words (header distances, columns) stay.
    static void store(QTextDocument &document, const QPageLayout &page);

    // The RTF words for a page, as the document keeps them.
    static QByteArray words(const QPageLayout &page);
    // Reads page words as a file states them, over `fallback`.
    static PageSetup parse(QByteArrayView words, const QPageLayout &fallback);

    QPageLayout page;
    // From the paper's top edge to the header's top and from its bottom edge
    // to the footer's bottom, in points (RTF's default: half an inch).
    qreal headerDistance = 36;
    qreal footerDistance = 36;
    // The first page has headers of its own (\titlepg); left and right
    // pages have theirs (\facingp).
    bool titlePage = false;
    bool facingPages = false;
};
