// What the RTF reader puts into the document, in the order the file has it:
// the run of text gathered in one character format, deleted text waiting to
// be kept (one of the two at a time, so that whatever comes next stays after
// it), paragraph, cell and row ends, and the characters that stand alone in
// a format of their own (a kept group, a footnote's mark, a picture, the
// page number). Page breaks and section ends are decided here too, as they
// depend on whether the paragraph being read holds anything yet.
#pragma once

#include "rtf/RtfControlWords.h"
#include "rtf/RtfReaderState.h"

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <functional>
#include <optional>
#include <vector>

class RtfDocumentBuilder;
class RtfKeptGroups;
class RtfListReader;
class RtfPicture;
class RtfSectionReader;
class RtfStateFormats;
class RtfStyleReader;
class RtfTableReader;
class RtfTextDecoder;

class RtfTextOutput
{
public:
    struct Units
    {
        RtfDocumentBuilder &builder;
        RtfStateFormats &formats;
        RtfTextDecoder &decoder;
        RtfKeptGroups &keptGroups;
        RtfListReader &lists;
        RtfStyleReader &styles;
        RtfTableReader &tables;
        RtfSectionReader &sections;
    };

    // `stack` is the reader's group stack, whose top is in force; `settle`
    // completes the text still being decoded, which goes before anything
    // put in here; what is lost goes to `losses`.
    RtfTextOutput(const std::vector<RtfReading::GroupState> &stack, const Units &units,
                  std::function<void()> settle, unsigned &losses);

    // Whether the top group's text is shown; deleted text is not, but it is
    // kept to be written back as deleted.
    bool textIsShown() const;
    bool deletedIsKept() const;

    // The run of shown text in the top group's formats, to append to.
    void prepareRun();
    QString &run() { return m_run; }
    // Deleted text in the top group's formats, appended to the kept groups'.
    void prepareDeleted();
    void flushRun();
    void flushDeleted();

    // \par, \sect (`sectionEnd`), \page, \cell, \nestcell, \row, \nestrow.
    void paragraphMark(bool sectionEnd);
    void pageBreak();
    void endCell(int depth);
    void endRow(int depth);
    // The data ended: the last paragraph takes the formats of the text read last.
    void finish();

    // Text with a format of its own that no run shares, in `para`.
    void insertKept(const RtfReading::ParaState &para, const QString &text, QTextCharFormat format);
    // RTF kept as the file wrote it where it stands in the text, in the top
    // group's formats.
    void insertKeptGroup(const QByteArray &bytes);
    // The same for a drawing's group, in the formats of the text around it:
    // a \pard or \b among the drawing's words is the drawing's, and would take
    // its anchor out of a table.
    void insertAnchoredGroup(const QByteArray &bytes);
    // A group kept as the file wrote it, with what `place` says it belongs
    // to; `loss` where it cannot be kept.
    void insertGroup(const QByteArray &bytes, RtfControl::KeepPlace place, unsigned loss);
    // A picture in the top group's formats; a drawing's (`shapeGroup`: the
    // drawing as the file wrote it) in those of the text around the drawing.
    void insertPicture(const std::optional<RtfPicture> &picture, QByteArrayView shapeGroup = {});
    void insertPageNumber();
    void insertNoteMark();

    const QTextCharFormat &charFormat(const RtfReading::CharState &chars);
    const QTextBlockFormat &blockFormat(const RtfReading::ParaState &para);

private:
    const RtfReading::GroupState &state() const { return m_stack.back(); }
    const RtfReading::GroupState &anchorGroup() const;
    void insertKept(const QString &text, QTextCharFormat format);
    void insertKeptGroup(const QByteArray &bytes, const RtfReading::GroupState &group);
    void flushText();
    QTextBlockFormat runBlockFormat();
    bool paragraphIsEmpty();
    void endParagraph();

    const std::vector<RtfReading::GroupState> &m_stack;
    Units m_units;
    std::function<void()> m_settle;
    unsigned &m_losses;

    bool m_textStarted = false; // the first paragraph has begun
    bool m_sectionEnded = false;
    int m_noteMarks = 0;

    QString m_run;
    RtfReading::CharState m_runChars;
    RtfReading::ParaState m_lastPara;
    bool m_pageBreakNext = false; // \page: the next paragraph starts a page
    bool m_paragraphEmpty = true; // nothing of the paragraph being read is in the document
    bool m_breakEndedParagraph = false; // \page ended it: a \par right after ends nothing more
};
