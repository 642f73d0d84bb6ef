#include "rtf/RtfTextOutput.h"

#include "rtf/RtfDocumentBuilder.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfKeptGroups.h"
#include "rtf/RtfListReader.h"
#include "rtf/RtfLoss.h"
#include "rtf/RtfPicture.h"
#include "rtf/RtfSectionReader.h"
#include "rtf/RtfStateFormats.h"
#include "rtf/RtfTableReader.h"

#include <algorithm>
#include <iterator>
#include <utility>

using RtfReading::CharState;
using RtfReading::Destination;
using RtfReading::GroupState;
using RtfReading::ParaState;

RtfTextOutput::RtfTextOutput(const std::vector<GroupState> &stack, const Units &units, std::function<void()> settle,
                             unsigned &losses)
    : m_stack(stack), m_units(units), m_settle(std::move(settle)), m_losses(losses)
{
}

bool RtfTextOutput::textIsShown() const
{
    const GroupState &top = m_stack.back();
    return top.destination == Destination::Text && !top.suppressed && !(top.chars.flags & RtfControl::Deleted);
}

// Deleted text is not shown, but kept to be written back as deleted.
bool RtfTextOutput::deletedIsKept() const
{
    return m_stack.back().destination == Destination::Text && !m_stack.back().suppressed && !textIsShown();
}

void RtfTextOutput::paragraphMark(bool sectionEnd)
{
    // A section's end ends a paragraph only where one has begun.
    const bool empty = paragraphIsEmpty();
    if (!(empty && (m_breakEndedParagraph || sectionEnd)))
        endParagraph();
    m_breakEndedParagraph = false;
    if (sectionEnd) {
        m_sectionEnded = true;
        m_units.sections.sectionEnded();
    }
}

// A break in the middle of a paragraph ends it there, and a \par right
// after it ends nothing more; one before any text of a paragraph is that
// paragraph's.
void RtfTextOutput::pageBreak()
{
    if (!paragraphIsEmpty()) {
        endParagraph();
        m_breakEndedParagraph = true;
    }
    m_pageBreakNext = true;
}

void RtfTextOutput::finish()
{
    flushRun();
    // Before the last paragraph takes its format, which may carry them.
    if (m_units.sections.headersUnplaced())
        m_losses |= RtfLoss::HeadersFooters;
    m_lastPara.pageBreakBefore |= m_pageBreakNext;
    const int list = m_units.lists.listOf(m_lastPara, m_units.builder, m_losses);
    m_units.builder.finish(blockFormat(m_lastPara), list);
}

void RtfTextOutput::insertPicture(const std::optional<RtfPicture> &picture, QByteArrayView shapeGroup)
{
    if (!picture)
        return;
    const GroupState &anchor = anchorGroup();
    QTextImageFormat image = picture->insertInto(m_units.builder.document(), charFormat(anchor.chars));
    if (!shapeGroup.isEmpty()) {
        image.setProperty(RtfFormat::ShapeGroupProperty, shapeGroup.toByteArray());
        image.setProperty(RtfFormat::ShapeSizeProperty, QSizeF(image.width(), image.height()));
    }
    m_lastPara = anchor.para;
    m_units.keptGroups.markShown(image);
    m_units.builder.insertText(QString(QChar::ObjectReplacementCharacter), image, runBlockFormat(),
                               m_lastPara.depth());
    m_paragraphEmpty = false;
    m_breakEndedParagraph = false;
}

// The page number is a field of its own: a run that holds only its stand-in.
void RtfTextOutput::insertPageNumber()
{
    prepareRun();
    flushRun();
    QTextCharFormat format = charFormat(state().chars);
    format.setProperty(RtfFormat::PageNumberProperty, true);
    m_units.keptGroups.markShown(format);
    m_units.builder.insertText(QString(QChar(RtfFormat::PageNumberText)), format, runBlockFormat(),
                               m_lastPara.depth());
    m_paragraphEmpty = false;
    m_breakEndedParagraph = false;
}

void RtfTextOutput::insertNoteMark()
{
    if (textIsShown()) {
        flushDeleted();
        const QString mark = QString::number(++m_noteMarks);
        QTextCharFormat format = charFormat(state().chars);
        format.setProperty(RtfFormat::NoteMarkProperty, mark);
        m_lastPara = state().para;
        insertKept(mark, format);
    } else if (deletedIsKept()) {
        m_losses |= RtfLoss::Notes; // deleted text goes back as text: the mark would be a number
    }
}

void RtfTextOutput::insertKept(const ParaState &para, const QString &text, QTextCharFormat format)
{
    m_lastPara = para;
    insertKept(text, std::move(format));
}

// A group read before any text, and outside a field's result and a table's
// cell, goes with the first section.
void RtfTextOutput::insertGroup(const QByteArray &bytes, RtfControl::KeepPlace place, unsigned loss)
{
    flushRun();
    if (place == RtfControl::Section && m_sectionEnded) {
        if (m_units.sections.collects())
            m_units.sections.addGroup(bytes);
        else
            m_losses |= loss; // amid a later section's text: nowhere to put it
        return;
    }
    if (place == RtfControl::Header) {
        m_units.keptGroups.addHeaderGroup(bytes);
    } else if (place == RtfControl::Section
               || (!m_textStarted && state().chars.field < 0 && state().para.depth() == 0)) {
        m_units.keptGroups.addSectionGroup(bytes);
    } else {
        insertKeptGroup(bytes);
    }
}

void RtfTextOutput::insertKeptGroup(const QByteArray &bytes)
{
    insertKeptGroup(bytes, state());
}

void RtfTextOutput::insertAnchoredGroup(const QByteArray &bytes)
{
    insertKeptGroup(bytes, anchorGroup());
}

// The group around a drawing's outermost group (the top one where no
// drawing is open), also where the data ends inside the drawing.
const GroupState &RtfTextOutput::anchorGroup() const
{
    const auto shape = std::find_if(m_stack.begin(), m_stack.end(),
                                    [](const GroupState &group) { return group.destination == Destination::Shape; });
    return shape == m_stack.begin() || shape == m_stack.end() ? state() : *std::prev(shape);
}

void RtfTextOutput::insertKeptGroup(const QByteArray &bytes, const GroupState &group)
{
    QTextCharFormat format = charFormat(group.chars);
    format.setProperty(RtfFormat::KeptGroupProperty, bytes);
    insertKept(group.para, QString(RtfFormat::KeptGroupChar), format);
}

// Text with a format of its own that no run shares: a kept group's
// character, a footnote's mark; in the paragraph format of the text before.
void RtfTextOutput::insertKept(const QString &text, QTextCharFormat format)
{
    m_settle();
    flushText();
    m_units.keptGroups.markShown(format);
    m_units.builder.insertText(text, format, runBlockFormat(), m_lastPara.depth());
    m_textStarted = true;
    m_paragraphEmpty = false;
    m_breakEndedParagraph = false;
    m_units.keptGroups.setKept();
}

void RtfTextOutput::prepareDeleted()
{
    flushText();
    const GroupState &group = state();
    if (!m_units.keptGroups.deleted().isEmpty() && group.chars != m_units.keptGroups.deletedChars())
        flushDeleted();
    m_units.keptGroups.setDeletedChars(group.chars);
    m_lastPara = group.para;
}

void RtfTextOutput::flushDeleted()
{
    if (m_units.keptGroups.deleted().isEmpty())
        return;
    CharState chars = m_units.keptGroups.deletedChars();
    const QByteArray group = m_units.keptGroups.takeDeletedGroup(m_units.decoder, m_units.formats.colours());
    chars.flags &= ~RtfControl::Deleted;
    chars.revision = -1;
    QTextCharFormat format = charFormat(chars);
    format.setProperty(RtfFormat::KeptGroupProperty, group);
    insertKept(QString(RtfFormat::KeptGroupChar), format);
}

// \cell, \nestcell: the paragraph before ends, and with it the cell at
// `depth`, whatever depth the paragraph claimed.
void RtfTextOutput::endCell(int depth)
{
    m_settle();
    auto place = [depth](ParaState &para) {
        if (para.depth() != depth) {
            para.inTable = true;
            para.nesting = depth;
        }
    };
    if (m_units.lists.hasLabel())
        prepareRun();
    if (!m_run.isEmpty() || !m_units.keptGroups.deleted().isEmpty())
        place(m_lastPara);
    flushRun();
    ParaState para = state().para;
    place(para); // the reader placed its own group's too: see RtfReader's \cell
    const int list = m_units.lists.listOf(para, m_units.builder, m_losses);
    m_units.builder.endCell(blockFormat(para), charFormat(state().chars), depth, list);
    m_paragraphEmpty = true;
    m_breakEndedParagraph = false;
}

void RtfTextOutput::endRow(int depth)
{
    m_settle();
    flushRun();
    m_units.builder.endRow(depth, m_units.tables.row(depth));
}

void RtfTextOutput::prepareRun()
{
    flushDeleted();
    const GroupState &group = state();
    if (!m_run.isEmpty() && group.chars != m_runChars)
        flushRun();
    m_runChars = group.chars;
    if (!(m_lastPara == group.para))
        m_lastPara = group.para;
    if (m_units.lists.hasLabel())
        m_run += m_units.lists.takeLabel(group.para);
}

QTextBlockFormat RtfTextOutput::runBlockFormat()
{
    ParaState para = m_lastPara;
    para.pageBreakBefore |= m_pageBreakNext;
    return blockFormat(para);
}

// What was read so far goes into the document: text, or deleted text kept
// (one of the two at a time), so that whatever comes next stays after it.
void RtfTextOutput::flushRun()
{
    flushText();
    flushDeleted();
}

void RtfTextOutput::flushText()
{
    if (m_run.isEmpty())
        return;
    m_textStarted = true;
    const QTextCharFormat &format = charFormat(m_runChars);
    m_units.keptGroups.markShown(format);
    m_units.builder.insertText(m_run, format, runBlockFormat(), m_lastPara.depth());
    m_run.resize(0);
    m_paragraphEmpty = false;
    m_breakEndedParagraph = false;
}

// Whether the paragraph being read holds nothing yet; what waits for the
// document goes into it first.
bool RtfTextOutput::paragraphIsEmpty()
{
    m_settle();
    if (m_units.lists.hasLabel())
        prepareRun();
    flushRun();
    return m_paragraphEmpty;
}

void RtfTextOutput::endParagraph()
{
    m_settle();
    if (m_units.lists.hasLabel())
        prepareRun();
    flushRun();
    m_textStarted = true;
    const GroupState &group = state();
    ParaState para = group.para;
    para.pageBreakBefore |= m_pageBreakNext;
    m_pageBreakNext = false;
    const int list = m_units.lists.listOf(para, m_units.builder, m_losses);
    m_units.builder.endParagraph(blockFormat(para), charFormat(group.chars), para.depth(), list);
    m_units.sections.paragraphEnded();
    m_paragraphEmpty = true;
}

const QTextCharFormat &RtfTextOutput::charFormat(const CharState &chars)
{
    return m_units.formats.charFormat(chars, m_units.decoder, m_units.keptGroups);
}

const QTextBlockFormat &RtfTextOutput::blockFormat(const ParaState &para)
{
    return m_units.sections.carry(m_units.formats.blockFormat(para, m_units.keptGroups, m_units.styles));
}
