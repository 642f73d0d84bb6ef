#include "rtf/RtfReader.h"

#include "rtf/RtfCodePage.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"
#include "rtf/RtfPicture.h"

#include <algorithm>
#include <utility>

using RtfControl::Action;

void RtfReader::read(QByteArrayView data, QTextDocument &document)
{
    RtfDocumentBuilder builder(document);
    RtfReader reader(data, builder);
    reader.run();
    // The information's escapes mean the same only under the code page it was read
    // in: ours is the file's where kept groups need its tables, else Windows-1250.
    // Information read in the file's own code page keeps that with it, or
    // our file, read again, would lose it.
    if (reader.m_properties.informationNeeds(reader.m_decoder.documentCodePage()))
        reader.m_keptGroups.setKept();
    const int declared = reader.m_keptGroups.keepsTables() ? reader.m_decoder.documentCodePage() : 1250;
    reader.m_properties.store(document, declared, reader.m_losses);
    RtfLoss::store(document, reader.m_losses);
    reader.m_styles.store(
        document, [&](const RtfReading::ParaState &para) { return reader.m_output.blockFormat(para); },
        [&](const RtfReading::CharState &chars) { return reader.m_output.charFormat(chars); });
    reader.m_keptGroups.store(document, reader.m_decoder, reader.m_formats.colours());
}

RtfReader::RtfReader(QByteArrayView data, RtfDocumentBuilder &builder)
    : m_tokenizer(data), m_builder(builder),
      m_output(m_stack, {m_builder, m_formats, m_decoder, m_keptGroups, m_lists, m_styles, m_tables, m_sections},
               [this] {
                   resolveSurrogate();
                   flushBytes();
               },
               m_losses)
{
    m_stack.reserve(64);
}

void RtfReader::run()
{
    using Kind = RtfTokenizer::Kind;
    for (;;) {
        const RtfTokenizer::Token token = m_tokenizer.next();
        if (token.kind == Kind::End)
            break;
        if (token.kind == Kind::GroupOpen) {
            m_groupStart = m_tokenizer.position() - 1;
            m_groupTokens = 0;
            m_ignorableNext = false;
            m_skipUnits = 0;
            openGroup();
            continue;
        }
        if (token.kind == Kind::GroupClose) {
            m_groupTokens = 2; // back in a group that had tokens before
            m_ignorableNext = false;
            m_skipUnits = 0;
            closeGroup();
            if (m_stack.empty())
                break; // the outermost group is closed: nothing after it is read
            continue;
        }
        if (m_stack.empty())
            continue; // white space before the first brace
        m_wordOpensGroup = m_groupTokens == 0 || (m_groupTokens == 1 && m_ignorableNext);
        m_groupTokens = qMin(m_groupTokens + 1, 2);

        switch (token.kind) {
        case Kind::Text: {
            m_ignorableNext = false;
            QByteArrayView text = token.text;
            if (m_skipUnits > 0) {
                const qsizetype skipped = qMin<qsizetype>(m_skipUnits, text.size());
                m_skipUnits -= int(skipped);
                text = text.sliced(skipped);
                if (text.isEmpty())
                    break;
            }
            handleText(text);
            break;
        }
        case Kind::HexByte:
            m_ignorableNext = false;
            if (m_skipUnits > 0)
                --m_skipUnits;
            else
                handleByte(token.byte);
            break;
        case Kind::Word:
        case Kind::Symbol: {
            const QByteArrayView name = token.kind == Kind::Word
                                            ? token.text
                                            : QByteArrayView(&token.symbol, 1);
            if (m_skipUnits > 0) {
                --m_skipUnits;
                handleSkippedControl(name, token.hasParam, token.param);
            } else {
                handleControl(name, token.hasParam, token.param);
            }
            break;
        }
        default:
            break;
        }
    }

    if (!m_stack.empty()) {
        // The data ended inside groups: what was read so far stands, a
        // picture's data too.
        resolveSurrogate();
        flushBytes();
        const auto inside = [this](Destination destination) {
            return std::any_of(m_stack.begin(), m_stack.end(),
                               [destination](const GroupState &group) { return group.destination == destination; });
        };
        if (inside(Destination::Picture))
            m_output.insertPicture(m_shapes.endPicture());
        if (inside(Destination::Shape))
            m_output.insertPicture(m_shapes.endShape(m_losses));
    }
    m_output.finish();
    // A field whose result shows nothing has nothing to carry it.
    if (m_keptGroups.hasUnshownField())
        m_losses |= RtfLoss::Fields;
}

// Starts a group with a copy of its parent's whole state, destination included. Changes made
// inside act on the copy and so end with the closing brace.
void RtfReader::openGroup()
{
    // Bytes and a surrogate still waiting belong to the outer group and are settled while its
    // state is on top.
    if (!m_stack.empty()) {
        resolveSurrogate();
        flushBytes();
    }
    if (m_stack.empty()) {
        m_stack.emplace_back();
    } else if (int(m_stack.size()) >= MaxDepth) {
        // Beyond MaxDepth, groups share the deepest state and are merely counted, so that each
        // closing brace still finds its match.
        ++m_overflowDepth;
    } else {
        const GroupState copy = m_stack.back();
        m_stack.push_back(copy);
    }
}

void RtfReader::closeGroup()
{
    if (m_stack.empty())
        return;
    resolveSurrogate();
    flushBytes();
    const GroupState &closing = state();
    // A destination ends with the outermost of its groups.
    const bool ends = m_overflowDepth == 0
                      && (m_stack.size() < 2 || m_stack[m_stack.size() - 2].destination != closing.destination);
    if (closing.destination == Destination::FontTable && !m_decoder.fontEntry().name.isEmpty())
        commitFontEntry();
    if (closing.destination == Destination::ColorTable && m_formats.hasColourEntry())
        commitColour();
    if (ends && closing.destination == Destination::Stylesheet && m_stack.size() >= 2) {
        const qsizetype start = m_stylesheetStart;
        if (start < 0
            || !m_styles.keepStylesheet(m_tokenizer.data().sliced(start, m_tokenizer.position() - start),
                                        m_stack[m_stack.size() - 2].unicodeSkip))
            m_losses |= RtfLoss::Styles;
        else
            m_keptGroups.setKept(); // its \f and \cf numbers are the file's
    }
    if (ends) {
        switch (closing.destination) {
        case Destination::Picture:
            m_output.insertPicture(m_shapes.endPicture());
            break;
        case Destination::Shape: {
            const qsizetype start = m_shapes.start();
            m_shapes.closeShape(start < 0 ? QByteArrayView()
                                          : m_tokenizer.data().sliced(start, m_tokenizer.position() - start),
                                m_output, m_losses);
            break;
        }
        case Destination::FieldInstruction:
            m_keptGroups.endFieldInstruction(m_tokenizer.data(), m_tokenizer.position(), m_losses);
            break;
        default:
            if (m_stack.size() >= 2)
                m_lists.closeGroup(closing.destination, closing.para, m_stack[m_stack.size() - 2]);
            break;
        }
    }
    if (closing.destination == Destination::Stylesheet && m_overflowDepth == 0
        && m_stack.size() == m_stylesheetDepth + 1)
        m_styles.closeEntry(closing);
    if (m_overflowDepth > 0)
        --m_overflowDepth;
    else
        m_stack.pop_back();
}

// Passes over the rest of the current group. The tokenizer swallows the closing brace too, so no
// GroupClose token will follow and the state has to be popped here. References to that group's
// state are dead afterwards.
void RtfReader::beginSkip()
{
    m_tokenizer.skipGroup();
    closeGroup();
}

// Bytes of the document's own text, in the current font's code page.
void RtfReader::appendText(QByteArrayView bytes)
{
    if (!m_output.textIsShown()) {
        if (m_output.deletedIsKept()) {
            resolveSurrogate();
            m_output.prepareDeleted();
            appendDecoded(bytes);
        }
        return;
    }
    resolveSurrogate();
    m_output.prepareRun();
    appendDecoded(bytes);
}

void RtfReader::handleText(QByteArrayView bytes)
{
    switch (state().destination) {
    case Destination::Text:
        appendText(bytes);
        return;
    case Destination::FontTable: {
        if (state().suppressed)
            return;
        // A semicolon ends a font's entry, grouped or not.
        qsizetype start = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == ';') {
                appendDecoded(bytes.sliced(start, i - start));
                flushBytes();
                commitFontEntry();
                start = i + 1;
            }
        }
        appendDecoded(bytes.sliced(start));
        return;
    }
    case Destination::ColorTable:
        for (char c : bytes) {
            if (c == ';')
                commitColour();
        }
        return;
    case Destination::FieldInstruction:
    case Destination::LevelText:
    case Destination::NumberingText:
    case Destination::Label:
        appendDecoded(bytes);
        return;
    case Destination::Picture:
        m_shapes.pictureHex(bytes);
        return;
    case Destination::ShapePropertyName:
        m_shapes.appendPropertyName(bytes);
        return;
    case Destination::Stylesheet:
        m_styles.appendName(bytes);
        return;
    default:
        return;
    }
}

void RtfReader::handleByte(unsigned char byte)
{
    const char c = char(byte);
    switch (state().destination) {
    case Destination::Text:
        appendText(QByteArrayView(&c, 1));
        return;
    case Destination::FontTable:
        if (!state().suppressed)
            appendDecoded(QByteArrayView(&c, 1));
        return;
    case Destination::FieldInstruction:
    case Destination::LevelText:
    case Destination::NumberingText:
    case Destination::Label:
        appendDecoded(QByteArrayView(&c, 1));
        return;
    default:
        return;
    }
}

void RtfReader::handleSkippedControl(QByteArrayView name, bool hasParam, int param)
{
    // A skipped fallback is still parsed: \bin data must not be read as RTF.
    const RtfControl::Entry *entry = RtfControl::find(name);
    if (entry && entry->action == Action::Binary && hasParam && param > 0)
        m_tokenizer.skipBytes(param);
}

void RtfReader::handleControl(QByteArrayView name, bool hasParam, int param)
{
    const bool ignorable = m_ignorableNext;
    m_ignorableNext = false;
    flushBytes();
    if (state().destination == Destination::Picture) {
        handlePictureControl(name, hasParam, param, ignorable);
        return;
    }

    const RtfControl::Entry *entry = RtfControl::find(name);
    if (!entry || (hasParam && (param < entry->minParam || param > entry->maxParam))) {
        // An unknown destination behind \* is kept whole where it stands;
        // other unknown words are ignored.
        if (ignorable && name.size() > 1) {
            if (state().destination == Destination::Text)
                keepGroup(name, RtfControl::InPlace, RtfLoss::Other);
            else
                beginSkip();
        }
        return;
    }
    const int value = hasParam ? param : entry->defaultParam;
    // A toggle switched off (\v0) loses nothing; a kept group only if it cannot be kept.
    const bool switchedOff = value == 0
                             && (entry->action == Action::FlagToggle || entry->action == Action::UnderlineStyle
                                 || entry->action == Action::ParagraphFlag);
    if (state().destination == Destination::Text && !switchedOff && entry->action != Action::Keep)
        m_losses |= entry->loss;
    // A field's instruction, a drawing and the stylesheet go back as
    // written, with what they hold: inside, only a drawing's picture is read.
    const Destination where = state().destination;
    const bool inShape = where == Destination::Shape || where == Destination::ShapePropertyName;
    if ((where == Destination::FieldInstruction || where == Destination::Stylesheet || inShape)
        && RtfControl::changesOutsideGroup(entry->action) && !(inShape && entry->action == Action::Picture))
        return;
    if (entry->action == Action::ParagraphDefault && where == Destination::Text)
        m_styles.leaveParagraphStyle(state());
    if (handleDestination(*entry) || RtfReading::setProperty(state(), *entry, value)) {
        if (entry->action == Action::UnderlineStyle) {
            // An underline Qt draws as another goes back as the file's word.
            int &word = state().chars.underlineWord;
            word = -1;
            if (value != 0 && QByteArrayView(RtfFormat::underlineWord(entry->argument)).sliced(1) != name)
                m_keptGroups.addWord(word, name, false, 0, true);
        }
        return;
    }
    GroupState &group = state();

    switch (entry->action) {
    case Action::Ignorable:
        m_ignorableNext = true;
        break;
    case Action::AnsiCodePage:
        if (RtfCodePage::isAvailable(value)) {
            m_decoder.setDocumentCodePage(value);
            tablesChanged();
        }
        break;
    case Action::CharSetCodePage:
        m_decoder.setDocumentCodePage(entry->argument);
        tablesChanged();
        break;
    case Action::DefaultFont:
        m_decoder.setDefaultFont(value);
        tablesChanged();
        break;
    case Action::FontCharSet:
    case Action::FontCodePage:
        if (group.destination == Destination::FontTable)
            m_decoder.fontTableWord(entry->action, value, group.suppressed);
        break;
    case Action::Red:
    case Action::Green:
    case Action::Blue:
        if (group.destination == Destination::ColorTable)
            m_formats.setColourComponent(int(entry->action) - int(Action::Red), value);
        break;
    case Action::Font:
        if (group.destination != Destination::FontTable)
            group.chars.font = value;
        else if (m_decoder.fontTableWord(entry->action, value, group.suppressed))
            tablesChanged();
        break;
    case Action::PageBreak:
        // One in a table cell breaks nothing, as other readers take it; kept,
        // it would break the page before whatever follows the table.
        if (group.destination == Destination::Text && !group.suppressed && group.para.depth() == 0)
            m_output.pageBreak();
        break;
    case Action::KeptWord:
        if (m_output.textIsShown())
            m_output.insertKeptGroup('\\' + name.toByteArray() + ' ');
        break;
    case Action::Character:
        appendChar(char16_t(entry->argument));
        break;
    case Action::Paragraph:
        if (group.destination == Destination::Text && !group.suppressed)
            m_output.paragraphMark(entry->argument == 1);
        break;
    case Action::Keep:
        keepGroup(name, RtfControl::KeepPlace(entry->argument), entry->loss);
        break;
    case Action::NoteMark:
        m_output.insertNoteMark();
        break;
    case Action::Revision:
        m_keptGroups.addWord(group.chars.revision, name, hasParam, value, false);
        break;
    case Action::ParagraphStyle:
        if (group.destination == Destination::Text)
            m_styles.applyParagraphStyle(group, value);
        else
            group.para.style = value;
        break;
    case Action::CharacterStyle:
        if (group.destination == Destination::Text)
            m_styles.applyCharacterStyle(group.chars, value);
        else
            group.chars.style = value;
        break;
    case Action::KeptCharacterWord:
        m_keptGroups.addWord(group.chars.words, name, hasParam, value, true);
        break;
    case Action::KeptParagraphWord:
        m_keptGroups.addWord(group.para.words, name, hasParam, value, true);
        break;
    case Action::Unicode:
        if (hasParam) {
            appendUnicode(value);
            m_skipUnits = group.unicodeSkip;
        }
        break;
    case Action::Binary:
        m_tokenizer.skipBytes(value);
        break;
    case Action::PageSetting:
        // A later section's go with its first paragraph; the others each
        // once, as the document or its first section states them (\sectd
        // there resets nothing stated before).
        if (group.destination == Destination::Text && m_sections.collects())
            m_sections.addWord(name, hasParam, value);
        else if (group.destination == Destination::Text && entry->argument == 0)
            m_properties.addPageSetting(name, hasParam, value);
        break;
    case Action::Information:
        handleInformation();
        break;
    case Action::PageNumber:
        // The page number is a field of its own: a run that holds only its stand-in.
        if (m_output.textIsShown()) {
            resolveSurrogate();
            m_output.insertPageNumber();
        }
        break;
    case Action::ShapeBounds:
        if (group.destination == Destination::Shape)
            m_shapes.setBound(entry->argument, value);
        break;
    case Action::ShapePropertyValue:
        if (group.destination == Destination::Shape && !m_shapes.readsPropertyValue())
            beginSkip();
        break;
    case Action::ListValue:
        m_lists.setValue(group, entry->argument, value);
        break;
    case Action::NumberingValue:
        if (group.destination == Destination::Numbering)
            m_lists.setNumberingValue(entry->argument, value);
        break;
    case Action::Cell:
        if (group.destination == Destination::Text && !group.suppressed) {
            const int depth = entry->argument == 1 ? 1 : std::max(2, group.para.depth());
            // The paragraphs after a cell, until \pard, are of the table too,
            // as after \intbl: a footnote or a word between two cells stays in
            // the row.
            if (group.para.depth() != depth) {
                group.para.inTable = true;
                group.para.nesting = depth;
            }
            m_output.endCell(depth);
        }
        break;
    case Action::Row:
        if ((group.destination == Destination::Text || group.destination == Destination::NestedTableProperties)
            && !group.suppressed)
            m_output.endRow(entry->argument == 1 ? 1 : std::max(2, group.para.depth()));
        break;
    case Action::InTable:
    case Action::Nesting:
    case Action::NestedTableProperties:
    case Action::RowDefaults:
    case Action::RowValue:
    case Action::CellEdge:
    case Action::CellFlag:
    case Action::CellBackground:
    case Action::CellBorder:
    case Action::BorderStyle:
    case Action::BorderWidth:
    case Action::BorderColour:
        // A row's definition inside a field's instruction or another
        // destination would change the table around it.
        if (group.destination == Destination::Text || group.destination == Destination::NestedTableProperties)
            m_tables.handle(*entry, value, group, m_formats.colours(), m_losses);
        break;
    default:
        break;
    }
}

// The words that start a destination: where the text of their group goes.
// Whether `entry` was one.
bool RtfReader::handleDestination(const RtfControl::Entry &entry)
{
    GroupState &group = state();
    const auto enterList = [&](Destination destination) {
        group.destination = destination;
        m_lists.begin(destination);
    };
    switch (entry.action) {
    case Action::FontTable:
        m_output.flushRun();
        group.destination = Destination::FontTable;
        m_decoder.fontEntry() = {};
        return true;
    case Action::ColorTable:
        // A file has one colour table; a second would change what the kept
        // groups' numbers name.
        if (m_colourTableRead) {
            beginSkip();
            return true;
        }
        m_colourTableRead = true;
        m_output.flushRun();
        group.destination = Destination::ColorTable;
        tablesChanged();
        return true;
    case Action::SkipGroup:
        beginSkip();
        return true;
    case Action::TextDestination:
        group.suppressed = false;
        if (entry.argument == 1) // \fldrslt
            m_keptGroups.takeFieldResult(group.chars);
        return true;
    case Action::FieldInstruction:
        m_output.flushRun();
        group.destination = Destination::FieldInstruction;
        m_keptGroups.beginFieldInstruction(m_groupStart);
        return true;
    case Action::SuppressText:
        group.suppressed = true;
        return true;
    case Action::Picture: {
        m_output.flushRun();
        const bool inShape = group.destination == Destination::Shape;
        m_shapes.beginPicture(inShape, m_output.textIsShown());
        group.destination = Destination::Picture;
        return true;
    }
    case Action::Shape:
        m_output.flushRun();
        m_shapes.beginShape(m_output.textIsShown(), m_wordOpensGroup ? m_groupStart : -1);
        group.destination = Destination::Shape;
        return true;
    case Action::ShapePropertyName:
        if (group.destination == Destination::Shape) {
            group.destination = Destination::ShapePropertyName;
            m_shapes.beginPropertyName();
        }
        return true;
    case Action::Stylesheet:
        m_output.flushRun();
        group.destination = Destination::Stylesheet;
        m_stylesheetDepth = m_stack.size();
        m_stylesheetStart = m_wordOpensGroup ? m_groupStart : -1;
        return true;
    case Action::ListTable:
    case Action::ListOverrideTable:
        m_output.flushRun();
        group.destination = entry.action == Action::ListTable ? Destination::ListTable
                                                              : Destination::ListOverrideTable;
        return true;
    case Action::List: enterList(Destination::List); return true;
    case Action::ListLevel: enterList(Destination::ListLevel); return true;
    case Action::LevelText: enterList(Destination::LevelText); return true;
    case Action::ListOverride: enterList(Destination::ListOverride); return true;
    case Action::Numbering: enterList(Destination::Numbering); return true;
    case Action::NumberingText:
        if (group.destination == Destination::Numbering) {
            group.destination = Destination::NumberingText;
            m_lists.beginNumberingText(entry.argument == 1);
        }
        return true;
    case Action::Label:
        // Inside a drawing or another destination the label is no paragraph's.
        if (group.destination != Destination::Text) {
            beginSkip();
            return true;
        }
        m_output.flushRun();
        enterList(Destination::Label);
        return true;
    default:
        return false;
    }
}

// Inside \pict every word but \bin describes the picture and is kept as it
// stands; groups behind \* (an identifier, shape properties) are passed over.
void RtfReader::handlePictureControl(QByteArrayView name, bool hasParam, int param, bool ignorable)
{
    if (name == "*") {
        m_ignorableNext = true;
        return;
    }
    if (ignorable) {
        beginSkip();
        return;
    }
    m_shapes.pictureWord(name, hasParam, param, m_tokenizer);
}

// \info: kept only when it opened its own group (not somewhere inside
// another); whether its text means the same in our file is known at the end.
// Inside a destination of its own (a style's definition, a field's
// instruction) it goes with that, and is not the document's: kept there and
// as the document's, our file would hold it twice.
void RtfReader::handleInformation()
{
    const qsizetype start = m_groupStart;
    const bool inText = state().destination == Destination::Text;
    const bool closed = m_tokenizer.skipGroup();
    closeGroup();
    const QByteArrayView group = m_tokenizer.data().sliced(start, m_tokenizer.position() - start);
    if (inText && !m_properties.keepInformation(group, closed, m_decoder.documentCodePage()))
        m_losses |= RtfLoss::Info;
}

// A group the editor does not show, kept as the file wrote it: where it
// stood in the text, or with the document. It must open its own group, and
// be closed, or what is kept would not be what the file meant.
void RtfReader::keepGroup(QByteArrayView name, RtfControl::KeepPlace place, unsigned loss)
{
    const qsizetype start = m_groupStart;
    const bool opensGroup = m_wordOpensGroup;
    const int unicodeSkip = state().unicodeSkip;
    // Inside a destination of its own (a field's instruction, a font table)
    // it goes with that, also where it is no group of its own.
    const bool inText = state().destination == Destination::Text && !state().suppressed;
    const bool closed = m_tokenizer.skipGroup();
    closeGroup();
    if (!inText || m_stack.empty() || state().destination != Destination::Text || state().suppressed)
        return;
    QByteArray bytes = RtfKeptGroups::escapeEightBit(m_tokenizer.data().sliced(start, m_tokenizer.position() - start));
    if (!RtfKeptGroups::isKeepable(bytes, name, closed, opensGroup)) {
        m_losses |= loss;
        return;
    }
    if (unicodeSkip != 1)
        bytes = "{\\uc" + QByteArray::number(unicodeSkip) + bytes + '}';

    resolveSurrogate();
    m_output.insertGroup(bytes, place, loss);
}

void RtfReader::appendUnicode(int value)
{
    for (const QChar c : m_decoder.unicode(value))
        appendChar(c.unicode());
}

void RtfReader::resolveSurrogate()
{
    for (const QChar c : m_decoder.dropSurrogate())
        appendChar(c.unicode());
}

void RtfReader::appendChar(char16_t ch)
{
    if (m_decoder.hasHighSurrogate() && !QChar::isLowSurrogate(ch))
        resolveSurrogate();
    flushBytes();
    const GroupState &group = state();
    if (group.destination == Destination::FontTable) {
        // A semicolon ends a font's name, even one spelled as \u59: written
        // back inside the name, it would end it there.
        if (!group.suppressed && ch != u';')
            m_decoder.fontEntry().name.append(QChar(ch));
        return;
    }
    if (group.destination == Destination::FieldInstruction || group.destination == Destination::LevelText
        || group.destination == Destination::NumberingText || group.destination == Destination::Label) {
        decodedTarget().append(QChar(ch));
        return;
    }
    if (!m_output.textIsShown()) {
        if (m_output.deletedIsKept()) {
            m_output.prepareDeleted();
            m_keptGroups.deleted().append(QChar(ch));
        }
        return;
    }
    m_output.prepareRun();
    m_output.run().append(QChar(ch));
}

void RtfReader::appendDecoded(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    const GroupState &group = state();
    const RtfCodePage &codePage = group.destination == Destination::FontTable ? m_decoder.fontEntryCodePage()
                                  : group.destination == Destination::FieldInstruction
                                      ? m_decoder.instructionCodePage(group.chars.font)
                                      : m_decoder.textCodePage(group.chars.font);
    m_decoder.decode(bytes, codePage, decodedTarget());
}

void RtfReader::flushBytes()
{
    if (m_decoder.hasPendingBytes())
        m_decoder.flush(decodedTarget());
}

QString &RtfReader::decodedTarget()
{
    const Destination destination = state().destination;
    if (destination == Destination::FontTable)
        return m_decoder.fontEntry().name;
    if (destination == Destination::FieldInstruction)
        return m_keptGroups.instruction();
    if (QString *text = m_lists.textOf(destination))
        return *text;
    return m_output.deletedIsKept() ? m_keptGroups.deleted() : m_output.run();
}

void RtfReader::commitFontEntry()
{
    if (m_decoder.commitFontEntry(state().suppressed))
        tablesChanged();
}

void RtfReader::commitColour()
{
    m_formats.commitColour();
    tablesChanged();
}

void RtfReader::tablesChanged()
{
    flushBytes();
    m_output.flushRun();
    m_formats.tablesChanged();
    m_decoder.tablesChanged();
}
