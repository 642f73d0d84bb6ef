// Reads RTF into a QTextDocument: the tokenizer's output drives a stack of
// group states, and the control word table decides what each word does.
// Iterative throughout, so neither deep nesting nor long input can exhaust
// the call stack. What each feature keeps while the file is read lives in a
// unit of its own: lists, tables, kept groups (fields, revisions, deleted
// text), pictures and drawings, the decoding of the text, the document's
// page setup and information, and the runs and paragraphs that go into the
// document.
//
// Malformed input is read as far as it makes sense and never refused: data
// ending inside groups closes them and keeps the text, a surplus closing
// brace ends the document, unknown or out-of-range words are ignored. Word
// processors behave the same way, so there is no RTF for which the reader
// throws.
#pragma once

#include "rtf/RtfControlWords.h"
#include "rtf/RtfDocumentBuilder.h"
#include "rtf/RtfDocumentProperties.h"
#include "rtf/RtfKeptGroups.h"
#include "rtf/RtfListReader.h"
#include "rtf/RtfReaderState.h"
#include "rtf/RtfShapeReader.h"
#include "rtf/RtfStateFormats.h"
#include "rtf/RtfSectionReader.h"
#include "rtf/RtfStyleReader.h"
#include "rtf/RtfTableReader.h"
#include "rtf/RtfTextDecoder.h"
#include "rtf/RtfTextOutput.h"
#include "rtf/RtfTokenizer.h"

#include <QByteArrayView>
#include <QString>
#include <QTextDocument>

#include <vector>

class RtfReader
{
public:
    // Replaces the document's content with the RTF in `data`.
    static void read(QByteArrayView data, QTextDocument &document);

    // Deeper groups share the state of the deepest kept one, so a flood of
    // braces costs no memory.
    static constexpr int MaxDepth = 4096;

private:
    using Destination = RtfReading::Destination;
    using GroupState = RtfReading::GroupState;

    RtfReader(QByteArrayView data, RtfDocumentBuilder &builder);
    void run();

    GroupState &state() { return m_stack.back(); }
    void openGroup();
    void closeGroup();
    void beginSkip();
    void handleText(QByteArrayView bytes);
    void appendText(QByteArrayView bytes);
    void handleByte(unsigned char byte);
    void handleControl(QByteArrayView name, bool hasParam, int param);
    bool handleDestination(const RtfControl::Entry &entry);
    void handleSkippedControl(QByteArrayView name, bool hasParam, int param);
    void handlePictureControl(QByteArrayView name, bool hasParam, int param, bool ignorable);
    void handleInformation();
    void keepGroup(QByteArrayView name, RtfControl::KeepPlace place, unsigned loss);

    void appendUnicode(int value);
    void appendChar(char16_t ch);
    void appendDecoded(QByteArrayView bytes);
    void flushBytes();
    void resolveSurrogate();
    QString &decodedTarget();

    void commitFontEntry();
    void commitColour();
    void tablesChanged();

    RtfTokenizer m_tokenizer;
    RtfDocumentBuilder &m_builder;
    std::vector<GroupState> m_stack;
    int m_overflowDepth = 0;
    unsigned m_losses = 0; // RtfLoss::Kind bits
    qsizetype m_groupStart = 0; // where the group opened last began
    int m_groupTokens = 0;        // tokens read since, at most 2
    bool m_wordOpensGroup = false; // the word read now comes first in its group (after \*)
    RtfDocumentProperties m_properties;
    bool m_ignorableNext = false;
    int m_skipUnits = 0;

    RtfTextDecoder m_decoder;
    RtfListReader m_lists;
    RtfTableReader m_tables;
    RtfKeptGroups m_keptGroups;
    RtfShapeReader m_shapes;
    RtfStyleReader m_styles;
    qsizetype m_stylesheetStart = -1; // where its group began, -1: not where a group began
    size_t m_stylesheetDepth = 0; // groups open around the stylesheet's own: its entries are one deeper
    bool m_colourTableRead = false;

    RtfSectionReader m_sections; // before the output, which writes section ends through it
    RtfStateFormats m_formats;
    RtfTextOutput m_output; // after the units it puts text into the document with
};
