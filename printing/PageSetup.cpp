#include "printing/PageSetup.h"

#include "rtf/RtfFormat.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr qreal twipsPerMm = 1440 / 25.4;

// The words that state the paper, its orientation and margins, for the
// document and for its first section, which wins where both are given.
struct Word
{
    const char *document;
    const char *section;
};
enum WordIndex { PaperWidth, PaperHeight, Left, Right, Top, Bottom, Landscape, WordCount };
constexpr std::array<Word, WordCount> pageWords{{
    {"paperw", "pgwsxn"},
    {"paperh", "pghsxn"},
    {"margl", "marglsxn"},
    {"margr", "margrsxn"},
    {"margt", "margtsxn"},
    {"margb", "margbsxn"},
    {"landscape", "lndscpsxn"},
}};

struct Token
{
    QByteArray word;
    QByteArray text; // as written, with its value
    int value = 0;
    bool hasValue = false;
};

QList<Token> tokens(QByteArrayView words)
{
    static const QRegularExpression word(QStringLiteral("\\\\([a-z]+)(-?\\d+)? ?"));
    QList<Token> found;
    const QString text = QString::fromLatin1(words);
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        Token t;
        t.word = m.captured(1).toLatin1();
        t.text = m.captured(0).toLatin1();
        t.hasValue = m.hasCaptured(2);
        t.value = t.hasValue ? m.captured(2).toInt() : 0;
        found.append(t);
    }
    return found;
}

int pageWordIndex(const QByteArray &word, bool *section = nullptr)
{
    for (int i = 0; i < WordCount; ++i) {
        if (word == pageWords[size_t(i)].document || word == pageWords[size_t(i)].section) {
            if (section)
                *section = word == pageWords[size_t(i)].section;
            return i;
        }
    }
    return -1;
}

int twips(qreal mm)
{
    return qRound(mm * twipsPerMm);
}

// Twips are a fiftieth of a millimetre's width off whole tenths: 25 mm is
// written as 1417 twips, which is 24.994 mm. Read back, it is 25 again.
qreal millimetres(int twips)
{
    const qreal mm = twips / twipsPerMm;
    const qreal tenths = std::round(mm * 10) / 10;
    return std::abs(mm - tenths) < 0.01 ? tenths : mm;
}

} // namespace

QPageLayout PageSetup::standard()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(25, 25, 25, 25),
                       QPageLayout::Millimeter);
}

PageSetup PageSetup::parse(QByteArrayView words, const QPageLayout &fallback)
{
    const QSizeF fallbackSize = fallback.pageSize().size(QPageSize::Millimeter);
    const bool fallbackLandscape = fallback.orientation() == QPageLayout::Landscape;
    const QMarginsF fallbackMargins = fallback.margins(QPageLayout::Millimeter);
    // In millimetres, as the page is printed (width across, margins as seen).
    std::array<qreal, WordCount> value{
        fallbackLandscape ? fallbackSize.height() : fallbackSize.width(),
        fallbackLandscape ? fallbackSize.width() : fallbackSize.height(),
        fallbackMargins.left(), fallbackMargins.right(), fallbackMargins.top(), fallbackMargins.bottom(),
        0.0,
    };
    std::array<bool, WordCount> fromSection{};
    std::array<bool, WordCount> stated{};
    PageSetup setup;
    for (const Token &t : tokens(words)) {
        bool section = false;
        const int i = pageWordIndex(t.word, &section);
        if (i >= 0) {
            // The section's word wins over the document's, wherever each stands.
            if (fromSection[size_t(i)] && !section)
                continue;
            fromSection[size_t(i)] = section;
            stated[size_t(i)] = true;
            value[size_t(i)] = i == Landscape ? 1.0 : millimetres(std::max(0, t.value));
        } else if (t.word == "headery" && t.hasValue) {
            setup.headerDistance = std::max(0, t.value) / 20.0;
        } else if (t.word == "footery" && t.hasValue) {
            setup.footerDistance = std::max(0, t.value) / 20.0;
        } else if (t.word == "titlepg") {
            setup.titlePage = true;
        } else if (t.word == "facingp") {
            setup.facingPages = true;
        }
    }
    qreal width = value[PaperWidth] > 1 ? value[PaperWidth] : fallbackSize.width();
    qreal height = value[PaperHeight] > 1 ? value[PaperHeight] : fallbackSize.height();
    // Some writers state a landscape page by its upright size and the word
    // alone; a paper stated without the word is as its size says; only a
    // page that states neither takes the default's orientation.
    const bool paperStated = stated[PaperWidth] || stated[PaperHeight];
    const bool landscape = stated[Landscape] ? width != height
                           : paperStated    ? width > height
                                            : fallbackLandscape;
    const QSizeF upright(std::min(width, height), std::max(width, height));
    const QPageSize size(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    // Margins that leave no room for the text would make every line a page:
    // each side takes at most 40 % of the paper.
    const qreal across = landscape ? upright.height() : upright.width();
    const qreal down = landscape ? upright.width() : upright.height();
    const auto bound = [](qreal margin, qreal length) { return std::clamp(margin, 0.0, length * 0.4); };
    const QMarginsF margins(bound(value[Left], across), bound(value[Top], down), bound(value[Right], across),
                            bound(value[Bottom], down));
    setup.page = QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                             QPageLayout::Millimeter, QMarginsF());
    setup.page.setMode(QPageLayout::StandardMode);
    return setup;
}

PageSetup PageSetup::of(const QTextDocument &document, const QPageLayout &fallback)
{
    return parse(document.property(RtfFormat::PageSetupProperty).toByteArray(), fallback);
}

bool PageSetup::isStated(const QTextDocument &document)
{
    const QList<Token> found = tokens(document.property(RtfFormat::PageSetupProperty).toByteArray());
    return std::any_of(found.begin(), found.end(), [](const Token &t) { return pageWordIndex(t.word) >= 0; });
}

QByteArray PageSetup::words(const QPageLayout &page)
{
    const QSizeF upright = page.pageSize().size(QPageSize::Millimeter);
    const bool landscape = page.orientation() == QPageLayout::Landscape;
    const QMarginsF m = page.margins(QPageLayout::Millimeter);
    QByteArray out;
    const auto add = [&out](int index, qreal mm) {
        out += '\\' + QByteArray(pageWords[size_t(index)].document) + QByteArray::number(twips(mm));
    };
    add(PaperWidth, landscape ? upright.height() : upright.width());
    add(PaperHeight, landscape ? upright.width() : upright.height());
    add(Left, m.left());
    add(Right, m.right());
    add(Top, m.top());
    add(Bottom, m.bottom());
    if (landscape)
        out += "\\landscape";
    return out;
}

void PageSetup::store(QTextDocument &document, const QPageLayout &page)
{
    QByteArray kept;
    for (const Token &t : tokens(document.property(RtfFormat::PageSetupProperty).toByteArray()))
        if (pageWordIndex(t.word) < 0)
            kept += t.text.trimmed();
    document.setProperty(RtfFormat::PageSetupProperty, words(page) + kept);
}
