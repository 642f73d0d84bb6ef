#include "rtf/RtfReader.h"

#include "rtf/RtfCodePage.h"
#include "rtf/RtfDocumentBuilder.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"

#include <QFont>
#include <QTextTableCellFormat>

#include <algorithm>
#include <utility>

using RtfControl::Action;

namespace {
bool isOneGroup(QByteArrayView bytes);
} // namespace

void RtfReader::read(QByteArrayView data, QTextDocument &document)
{
    RtfDocumentBuilder builder(document);
    RtfReader reader(data, builder);
    reader.run();
    RtfLoss::store(document, reader.m_losses);
    if (!reader.m_pageSetup.isEmpty())
        document.setProperty(RtfFormat::PageSetupProperty, reader.m_pageSetup);
    if (!reader.m_information.isEmpty())
        document.setProperty(RtfFormat::InformationProperty, reader.m_information);
    if (!reader.m_headerGroups.isEmpty())
        document.setProperty(RtfFormat::HeaderGroupsProperty, reader.m_headerGroups);
    if (!reader.m_sectionGroups.isEmpty())
        document.setProperty(RtfFormat::SectionGroupsProperty, reader.m_sectionGroups);
    if (reader.m_kept)
        document.setProperty(RtfFormat::KeptTablesProperty, reader.keptTables());
}

RtfReader::RtfReader(QByteArrayView data, RtfDocumentBuilder &builder)
    : m_tokenizer(data), m_builder(builder)
{
    m_stack.reserve(64);
    m_rows.resize(RtfDocumentBuilder::MaxTableDepth + 1);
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
            endPicture();
        if (inside(Destination::Shape))
            endShape();
    }
    flushRun();
    flushDeleted();
    // A field whose result shows nothing has nothing to carry it.
    if (std::find(m_fieldShown.begin(), m_fieldShown.end(), false) != m_fieldShown.end())
        m_losses |= RtfLoss::Fields;
    if (m_pageBreakNext)
        m_lastPara.pageBreakBefore = true;
    const int list = listOf(m_lastPara);
    m_builder.finish(blockFormat(m_lastPara), list);
}

void RtfReader::openGroup()
{
    if (!m_stack.empty()) {
        resolveSurrogate();
        flushBytes();
    }
    if (m_stack.empty()) {
        m_stack.emplace_back();
    } else if (int(m_stack.size()) >= MaxDepth) {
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
    if (closing.destination == Destination::FontTable && !m_fontEntry.name.isEmpty())
        commitFontEntry();
    if (closing.destination == Destination::ColorTable && (m_red >= 0 || m_green >= 0 || m_blue >= 0))
        commitColour();
    if (closing.destination == Destination::Picture && m_overflowDepth == 0
        && (m_stack.size() < 2 || m_stack[m_stack.size() - 2].destination != Destination::Picture))
        endPicture();
    if (closing.destination == Destination::Shape && m_overflowDepth == 0
        && (m_stack.size() < 2 || m_stack[m_stack.size() - 2].destination != Destination::Shape))
        endShape();
    if (closing.destination == Destination::FieldInstruction
        && (m_stack.size() < 2 || m_stack[m_stack.size() - 2].destination != Destination::FieldInstruction)
        && m_overflowDepth == 0)
        endFieldInstruction();
    if (m_overflowDepth == 0 && m_stack.size() >= 2
        && m_stack[m_stack.size() - 2].destination != closing.destination)
        closeListGroup(closing.destination);
    if (m_overflowDepth > 0)
        --m_overflowDepth;
    else
        m_stack.pop_back();
}

void RtfReader::beginSkip()
{
    m_tokenizer.skipGroup();
    closeGroup();
}

bool RtfReader::textIsShown() const
{
    const GroupState &top = m_stack.back();
    return top.destination == Destination::Text && !top.suppressed && !(top.chars.flags & RtfControl::Deleted);
}

// Deleted text is not shown, but kept to be written back as deleted.
bool RtfReader::deletedIsKept() const
{
    const GroupState &top = m_stack.back();
    return top.destination == Destination::Text && !top.suppressed && (top.chars.flags & RtfControl::Deleted);
}

// Bytes of the document's own text, in the current font's code page.
void RtfReader::appendText(QByteArrayView bytes)
{
    if (!textIsShown()) {
        if (deletedIsKept()) {
            resolveSurrogate();
            prepareDeleted();
            appendDecoded(bytes);
        }
        return;
    }
    resolveSurrogate();
    prepareRun();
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
        m_picture.addHex(bytes);
        return;
    case Destination::ShapePropertyName:
        m_shape.propertyName.append(bytes.trimmed());
        return;
    case Destination::Shape:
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
    case Destination::Picture:
    case Destination::Shape:
    case Destination::ShapePropertyName:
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
    GroupState &group = state();

    switch (entry->action) {
    case Action::FontTable:
        flushRun();
        group.destination = Destination::FontTable;
        m_fontEntry = {};
        break;
    case Action::ColorTable:
        flushRun();
        group.destination = Destination::ColorTable;
        m_colours.clear();
        m_red = m_green = m_blue = -1;
        tablesChanged();
        break;
    case Action::SkipGroup:
        beginSkip();
        break;
    case Action::TextDestination:
        group.suppressed = false;
        if (entry->argument == 1) { // \fldrslt
            group.chars.link = m_pendingLink;
            group.chars.field = m_pendingField;
            m_pendingLink = -1;
            m_pendingField = -1;
        }
        break;
    case Action::FieldInstruction:
        if (group.destination == Destination::FieldInstruction)
            break; // one inside an instruction is part of it, kept from the outer one's start
        flushRun();
        group.destination = Destination::FieldInstruction;
        m_fieldInstruction.clear();
        m_fieldStart = m_groupStart;
        m_pendingLink = -1;
        m_pendingField = -1;
        break;
    case Action::SuppressText:
        group.suppressed = true;
        break;
    case Action::Ignorable:
        m_ignorableNext = true;
        break;
    case Action::AnsiCodePage:
        if (RtfCodePage::isAvailable(value)) {
            m_documentCodePage = value;
            tablesChanged();
        }
        break;
    case Action::CharSetCodePage:
        m_documentCodePage = entry->argument;
        tablesChanged();
        break;
    case Action::DefaultFont:
        m_defaultFont = value;
        tablesChanged();
        break;
    case Action::FontCharSet:
        if (group.destination == Destination::FontTable)
            m_fontEntry.charSet = value;
        break;
    case Action::FontCodePage:
        if (group.destination == Destination::FontTable)
            m_fontEntry.codePage = value;
        break;
    case Action::Red:
    case Action::Green:
    case Action::Blue:
        if (group.destination == Destination::ColorTable) {
            int &component = entry->action == Action::Red     ? m_red
                             : entry->action == Action::Green ? m_green
                                                              : m_blue;
            component = value;
        }
        break;
    case Action::Font:
        if (group.destination == Destination::FontTable) {
            if (!m_fontEntry.name.isEmpty())
                commitFontEntry();
            m_fontEntry = {};
            m_fontEntry.number = value;
        } else {
            group.chars.font = value;
        }
        break;
    case Action::FontSize:
        group.chars.halfPoints = value;
        break;
    case Action::Colour:
        group.chars.colour = value;
        break;
    case Action::FlagToggle:
        if (value == 0)
            group.chars.flags &= ~entry->argument;
        else
            group.chars.flags |= entry->argument;
        break;
    case Action::Plain: {
        // The field result a run is in is not a character format.
        const int link = group.chars.link, field = group.chars.field;
        group.chars = CharState{};
        group.chars.link = link;
        group.chars.field = field;
        break;
    }
    case Action::UnicodeSkip:
        group.unicodeSkip = value;
        break;
    case Action::ParagraphDefault:
        group.para = ParaState{};
        break;
    case Action::Align:
        group.para.alignment = entry->argument;
        break;
    case Action::ParagraphValue:
    case Action::ParagraphFlag:
        setParagraphValue(group.para, entry->argument, value);
        break;
    case Action::TabKind:
        group.para.nextTabKind = static_cast<unsigned char>(entry->argument);
        break;
    case Action::TabLeader:
        group.para.nextTabLeader = static_cast<unsigned char>(entry->argument);
        break;
    case Action::TabStop:
        group.para.tabs.append({value, group.para.nextTabKind, group.para.nextTabLeader});
        group.para.nextTabKind = 0;
        group.para.nextTabLeader = 0;
        break;
    case Action::UnderlineStyle:
        group.chars.underline = static_cast<unsigned char>(value == 0 ? 0 : entry->argument);
        break;
    case Action::VerticalAlign:
        group.chars.vertical = static_cast<unsigned char>(entry->argument);
        break;
    case Action::Background:
        group.chars.background = value == 0 ? -1 : value;
        break;
    case Action::PageBreak:
        if (group.destination == Destination::Text && !group.suppressed) {
            endParagraph();
            m_pageBreakNext = true;
        }
        break;
    case Action::Character:
        appendChar(char16_t(entry->argument));
        break;
    case Action::Paragraph:
        if (group.destination == Destination::Text && !group.suppressed) {
            endParagraph();
            if (entry->argument == 1)
                m_sectionEnded = true;
        }
        break;
    case Action::Keep:
        keepGroup(name, RtfControl::KeepPlace(entry->argument), entry->loss);
        break;
    case Action::NoteMark:
        if (textIsShown()) {
            flushDeleted();
            const QString mark = QString::number(++m_noteMarks);
            QTextCharFormat format = charFormat(group.chars);
            format.setProperty(RtfFormat::NoteMarkProperty, mark);
            m_lastPara = group.para;
            insertKept(mark, format);
        } else if (deletedIsKept()) {
            m_losses |= RtfLoss::Notes; // deleted text goes back as text: the mark would be a number
        }
        break;
    case Action::Revision:
        addRevisionWord(group.chars, name, hasParam, value);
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
        // Each once, as the document or its first section states it.
        if (group.destination == Destination::Text && !m_pageSetupWords.contains(name.toByteArray())) {
            m_pageSetupWords.append(name.toByteArray());
            m_pageSetup += '\\' + name.toByteArray();
            if (hasParam)
                m_pageSetup += QByteArray::number(value);
        }
        break;
    case Action::Information: {
        const qsizetype start = m_groupStart;
        const bool inText = group.destination == Destination::Text;
        const bool closed = m_tokenizer.skipGroup();
        closeGroup();
        const QByteArrayView group = m_tokenizer.data().sliced(start, m_tokenizer.position() - start);
        // Kept only when \\info opened its own group (not somewhere inside
        // another), and when its text, in the file's code page, means the
        // same under the Windows-1250 ours declares.
        const bool ownGroup = group.startsWith("{\\info") || group.startsWith("{\\*\\info");
        const bool sevenBit = std::all_of(group.begin(), group.end(), [](char c) {
            return (c >= 0x20 && c < 0x7f) || c == '\r' || c == '\n' || c == '\t';
        });
        const bool meansTheSame = sevenBit && (m_documentCodePage == 1250 || !group.contains("\\'"));
        if (closed && ownGroup && meansTheSame && m_information.isEmpty())
            m_information = group.toByteArray();
        else if (inText)
            m_losses |= RtfLoss::Info; // inside a destination of its own it goes with that
        break;
    }
    case Action::Picture:
        flushRun();
        // A picture is kept only where it is part of the text, as a field's
        // result is; one anywhere else is read and dropped.
        m_picture = RtfPicture{};
        m_pictureInShape = group.destination == Destination::Shape;
        m_pictureShown = m_pictureInShape ? m_shape.shown : textIsShown();
        group.destination = Destination::Picture;
        break;
    case Action::Raise:
        group.chars.raise = entry->argument * value;
        break;
    case Action::PageNumber:
        insertPageNumber();
        break;
    case Action::Shape:
        flushRun();
        m_shape = Shape{};
        m_shape.shown = textIsShown();
        group.destination = Destination::Shape;
        break;
    case Action::ShapeBounds:
        if (group.destination == Destination::Shape)
            m_shape.bounds[entry->argument] = value;
        break;
    case Action::ShapePropertyName:
        if (group.destination == Destination::Shape) {
            group.destination = Destination::ShapePropertyName;
            m_shape.propertyName.clear();
        }
        break;
    case Action::ShapePropertyValue:
        // Only the picture is read; the rest of a drawing's properties are
        // how it is drawn and placed.
        if (group.destination == Destination::Shape && m_shape.propertyName != "pib")
            beginSkip();
        break;
    case Action::ListTable:
    case Action::ListOverrideTable:
        flushRun();
        group.destination = entry->action == Action::ListTable ? Destination::ListTable
                                                               : Destination::ListOverrideTable;
        break;
    case Action::List:
        group.destination = Destination::List;
        m_listEntry = {};
        break;
    case Action::ListLevel:
        group.destination = Destination::ListLevel;
        m_levelEntry = {};
        break;
    case Action::LevelText:
        group.destination = Destination::LevelText;
        m_levelEntry.text.clear();
        break;
    case Action::ListOverride:
        group.destination = Destination::ListOverride;
        m_overrideList = m_overrideNumber = 0;
        break;
    case Action::ListValue:
        handleListValue(entry->argument, value);
        break;
    case Action::Numbering:
        group.destination = Destination::Numbering;
        m_numberingEntry = {};
        break;
    case Action::NumberingValue:
        if (group.destination == Destination::Numbering) {
            switch (RtfControl::NumberingField(entry->argument)) {
            case RtfControl::NumberingStyle: m_numberingEntry.format = value; break;
            case RtfControl::NumberingLevel: m_numberingEntry.level = std::max(0, value - 1); break;
            case RtfControl::NumberingStart: m_numberingEntry.start = value; break;
            case RtfControl::NumberingIndent: m_numberingEntry.indent = value; break;
            }
        }
        break;
    case Action::NumberingText:
        if (group.destination == Destination::Numbering) {
            group.destination = Destination::NumberingText;
            m_numberingAfter = entry->argument == 1;
            decodedTarget().clear();
        }
        break;
    case Action::Label:
        flushRun();
        group.destination = Destination::Label;
        m_label.clear();
        break;
    case Action::Cell:
        if (group.destination == Destination::Text && !group.suppressed)
            endCell(entry->argument == 1 ? 1 : std::max(2, group.para.depth()));
        break;
    case Action::Row:
        if ((group.destination == Destination::Text || group.destination == Destination::NestedTableProperties)
            && !group.suppressed)
            endRow(entry->argument == 1 ? 1 : std::max(2, group.para.depth()));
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
        handleTableControl(*entry, value);
        break;
    case Action::Ignore:
        break;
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
    if (name == "bin") {
        if (hasParam && param > 0) {
            const QByteArrayView data = m_tokenizer.data();
            const qsizetype start = m_tokenizer.position();
            m_picture.addBytes(data.sliced(start, qMin<qsizetype>(param, data.size() - start)));
            m_tokenizer.skipBytes(param);
        }
        return;
    }
    // Only words describe a picture: a symbol (\<newline>, \~) or a word too
    // long to be one (which comes without its name) would be written back as
    // something else.
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!name.isEmpty() && isLetter(name.front()))
        m_picture.addWord(name, hasParam, param);
}

void RtfReader::endPicture()
{
    if (!m_pictureShown || m_picture.isEmpty())
        return;
    if (m_pictureInShape) {
        m_shape.picture = std::exchange(m_picture, RtfPicture{});
        m_shape.hasPicture = true;
        return;
    }
    insertPicture(m_picture);
    m_picture = RtfPicture{};
}

// A drawing that is a picture becomes that picture, at the drawing's size,
// in the line of text where the drawing is anchored; any other drawing is
// not kept.
void RtfReader::endShape()
{
    if (!m_shape.shown)
        return;
    if (!m_shape.hasPicture) {
        m_losses |= RtfLoss::Objects;
        return;
    }
    const qint64 *b = m_shape.bounds;
    m_shape.picture.setShownTwips(b[2] - b[0], b[3] - b[1]);
    insertPicture(m_shape.picture);
    m_losses |= RtfLoss::FloatingPictures;
    m_shape = Shape{};
}

void RtfReader::insertPicture(const RtfPicture &picture)
{
    const QTextImageFormat image = picture.insertInto(m_builder.document(), charFormat(state().chars));
    m_lastPara = state().para;
    markFieldShown(image);
    m_builder.insertText(QString(QChar::ObjectReplacementCharacter), image, runBlockFormat(), m_lastPara.depth());
    m_picture = RtfPicture{};
}

// The page number is a field of its own: a run that holds only its stand-in.
void RtfReader::insertPageNumber()
{
    if (!textIsShown())
        return;
    resolveSurrogate();
    prepareRun();
    flushRun();
    QTextCharFormat format = charFormat(state().chars);
    format.setProperty(RtfFormat::PageNumberProperty, true);
    markFieldShown(format);
    m_builder.insertText(QString(QChar(RtfFormat::PageNumberText)), format, runBlockFormat(), m_lastPara.depth());
}

void RtfReader::handleListValue(int field, int value)
{
    GroupState &group = state();
    switch (RtfControl::ListField(field)) {
    case RtfControl::ListId:
        if (group.destination == Destination::List)
            m_listEntry.id = value;
        else if (group.destination == Destination::ListOverride)
            m_overrideList = value;
        break;
    case RtfControl::ListOverrideNumber:
        if (group.destination == Destination::ListOverride)
            m_overrideNumber = value;
        else
            group.para.list = value;
        break;
    case RtfControl::ListLevelNumber:
        group.para.level = value;
        break;
    case RtfControl::LevelFormat:
        if (group.destination == Destination::ListLevel)
            m_levelEntry.format = value;
        break;
    case RtfControl::LevelStart:
        if (group.destination == Destination::ListLevel)
            m_levelEntry.start = value;
        break;
    }
}

// A list destination's group closes: what it described is complete.
void RtfReader::closeListGroup(Destination destination)
{
    switch (destination) {
    case Destination::LevelText: {
        // A length, the text, and a semicolon.
        QString &text = m_levelEntry.text;
        if (!text.isEmpty())
            text = text.mid(1, text.at(0).unicode());
        break;
    }
    case Destination::ListLevel:
        m_levelEntry.indent = state().para.left;
        m_levelEntry.level = int(m_listEntry.levels.size());
        if (m_listEntry.levels.size() < 9)
            m_listEntry.levels.append(m_levelEntry);
        m_levelEntry = {};
        break;
    case Destination::List:
        if (!m_listEntry.levels.isEmpty())
            m_listDefinitions.insert(m_listEntry.id, m_listEntry);
        m_listEntry = {};
        break;
    case Destination::ListOverride:
        if (m_overrideNumber > 0)
            m_listOverrides.insert(m_overrideNumber, m_overrideList);
        break;
    case Destination::Numbering: {
        GroupState &parent = m_stack[m_stack.size() - 2];
        if (parent.destination != Destination::Text)
            break;
        qsizetype index = m_numberings.indexOf(m_numberingEntry);
        if (index < 0) {
            index = m_numberings.size();
            m_numberings.append(m_numberingEntry);
        }
        parent.para.numbering = int(index);
        break;
    }
    default:
        break;
    }
}

// The row definition \trowd... describes: a nested table's rows are stated
// in \nesttableprops, after their cells.
int RtfReader::rowTarget() const
{
    const GroupState &group = m_stack.back();
    if (group.destination != Destination::NestedTableProperties)
        return 1;
    return std::clamp(group.para.depth(), 2, RtfDocumentBuilder::MaxTableDepth);
}

void RtfReader::handleTableControl(const RtfControl::Entry &entry, int value)
{
    using namespace RtfControl;
    GroupState &group = state();
    RtfDocumentBuilder::CellDefinition &cell = m_cellEntry;
    switch (entry.action) {
    case Action::InTable:
        group.para.inTable = true;
        break;
    case Action::Nesting:
        group.para.nesting = std::min(value, RtfDocumentBuilder::MaxTableDepth + 1);
        break;
    case Action::NestedTableProperties:
        group.destination = Destination::NestedTableProperties;
        break;
    case Action::RowDefaults:
        m_rows[size_t(rowTarget())] = {};
        m_cellEntry = {};
        m_borderSide = -1;
        break;
    case Action::RowValue: {
        RtfDocumentBuilder::RowDefinition &row = m_rows[size_t(rowTarget())];
        if (entry.argument == RowGap)
            row.gap = value;
        else if (entry.argument == RowLeft)
            row.left = value;
        else
            row.alignment = value ? Qt::Alignment(value) : Qt::AlignLeft;
        break;
    }
    case Action::CellEdge: {
        auto &cells = m_rows[size_t(rowTarget())].cells;
        // Qt lays out every column of a table: a row of thousands is no table.
        if (cells.size() < 1024) {
            cell.right = value;
            cells.push_back(cell);
        }
        m_cellEntry = {};
        m_borderSide = -1;
        break;
    }
    case Action::CellFlag:
        switch (CellField(entry.argument)) {
        case MergeFirst: cell.mergeFirst = true; break;
        case Merged: cell.merged = true; break;
        case SpanFirst: cell.spanFirst = true; break;
        case Spanned: cell.spanned = true; break;
        case VerticalTop: cell.format.setVerticalAlignment(QTextCharFormat::AlignTop); break;
        case VerticalCentre: cell.format.setVerticalAlignment(QTextCharFormat::AlignMiddle); break;
        case VerticalBottom: cell.format.setVerticalAlignment(QTextCharFormat::AlignBottom); break;
        }
        break;
    case Action::CellBackground:
        if (value < m_colours.size() && m_colours.at(value))
            cell.format.setBackground(*m_colours.at(value));
        break;
    case Action::CellBorder:
        m_borderSide = entry.argument;
        if (m_borderSide >= 0) {
            cell.format.setProperty(QTextFormat::TableCellTopBorder + m_borderSide, 1.0);
            cell.format.setProperty(QTextFormat::TableCellTopBorderStyle + m_borderSide,
                                    int(QTextFrameFormat::BorderStyle_Solid));
            // Automatic: black, where Qt would draw grey.
            cell.format.setProperty(QTextFormat::TableCellTopBorderBrush + m_borderSide, QBrush(Qt::black));
        }
        break;
    case Action::BorderStyle:
        if (m_borderSide >= 0) {
            if (entry.argument < 0)
                cell.format.setProperty(QTextFormat::TableCellTopBorder + m_borderSide, 0.0);
            cell.format.setProperty(QTextFormat::TableCellTopBorderStyle + m_borderSide,
                                    entry.argument < 0 ? int(QTextFrameFormat::BorderStyle_None) : entry.argument);
        }
        break;
    case Action::BorderWidth:
        if (m_borderSide >= 0
            && cell.format.intProperty(QTextFormat::TableCellTopBorderStyle + m_borderSide)
                   != QTextFrameFormat::BorderStyle_None)
            cell.format.setProperty(QTextFormat::TableCellTopBorder + m_borderSide, RtfFormat::pixelsOfTwips(value));
        break;
    case Action::BorderColour:
        if (m_borderSide >= 0 && value < m_colours.size() && m_colours.at(value))
            cell.format.setProperty(QTextFormat::TableCellTopBorderBrush + m_borderSide, QBrush(*m_colours.at(value)));
        break;
    default:
        break;
    }
}

// \cell, \nestcell: the paragraph before ends, and with it the cell at
// `depth`, whatever depth the paragraph claimed.
void RtfReader::endCell(int depth)
{
    resolveSurrogate();
    flushBytes();
    auto place = [depth](ParaState &para) {
        if (para.depth() != depth) {
            para.inTable = true;
            para.nesting = depth;
        }
    };
    if (!m_label.isEmpty())
        prepareRun();
    if (!m_run.isEmpty() || !m_deleted.isEmpty())
        place(m_lastPara);
    flushRun();
    flushDeleted();
    ParaState para = state().para;
    place(para);
    const int list = listOf(para);
    m_builder.endCell(blockFormat(para), charFormat(state().chars), depth, list);
}

void RtfReader::endRow(int depth)
{
    resolveSurrogate();
    flushBytes();
    flushRun();
    flushDeleted();
    m_builder.endRow(depth, m_rows[size_t(std::min(depth, RtfDocumentBuilder::MaxTableDepth))]);
}

const RtfReader::Numbering *RtfReader::numberingOf(const ParaState &para) const
{
    if (para.list > 0) {
        const auto override = m_listOverrides.constFind(para.list);
        if (override == m_listOverrides.constEnd())
            return nullptr;
        const auto definition = m_listDefinitions.constFind(*override);
        if (definition == m_listDefinitions.constEnd())
            return nullptr;
        return &definition->levels.at(std::min<qsizetype>(para.level, definition->levels.size() - 1));
    }
    if (para.numbering >= 0 && para.numbering < m_numberings.size())
        return &m_numberings.at(para.numbering);
    return nullptr;
}

// The list a paragraph ending now joins, -1 for none. A list paragraph
// without indents of its own takes its level's, so the label has room.
int RtfReader::listOf(ParaState &para)
{
    const Numbering *numbering = numberingOf(para);
    if (!numbering) {
        m_numberingInstances.clear();
        return -1;
    }
    int list;
    if (para.list > 0) {
        m_numberingInstances.clear();
        const qint64 base = qint64(para.list) << 4;
        for (int deeper = para.level + 1; deeper < 9; ++deeper)
            m_listInstances.remove(base | deeper);
        auto it = m_listInstances.constFind(base | para.level);
        if (it == m_listInstances.constEnd())
            it = m_listInstances.insert(base | para.level, m_builder.addList(listFormat(*numbering)));
        list = *it;
    } else {
        auto it = m_numberingInstances.constFind(para.numbering);
        if (it == m_numberingInstances.constEnd())
            it = m_numberingInstances.insert(para.numbering, m_builder.addList(listFormat(*numbering)));
        list = *it;
    }
    if (para.left == 0 && para.first == 0) {
        para.left = numbering->indent > 0 ? numbering->indent : 360 * (numbering->level + 2);
        para.first = -360;
    }
    return list;
}

QTextListFormat RtfReader::listFormat(const Numbering &numbering)
{
    struct Style
    {
        int format;
        QTextListFormat::Style style;
    };
    static constexpr Style kStyles[] = {
        {0, QTextListFormat::ListDecimal},    {1, QTextListFormat::ListUpperRoman},
        {2, QTextListFormat::ListLowerRoman}, {3, QTextListFormat::ListUpperAlpha},
        {4, QTextListFormat::ListLowerAlpha}, {23, QTextListFormat::ListDisc},
    };
    QTextListFormat format;
    format.setIndent(0); // the paragraphs' own indents place the text
    format.setProperty(RtfFormat::ListLevelProperty, numbering.level);
    const auto style = std::find_if(std::begin(kStyles), std::end(kStyles),
                                    [&](const Style &s) { return s.format == numbering.format; });
    if (style == std::end(kStyles))
        m_losses |= RtfLoss::Lists;
    format.setStyle(style == std::end(kStyles) ? QTextListFormat::ListDecimal : style->style);

    // Placeholders below U+0010 stand for the numbers of the levels; the
    // text around this level's own is its prefix and suffix.
    const QString &text = numbering.text;
    const auto isPlaceholder = [](QChar c) { return c.unicode() < 0x10; };
    if (format.style() == QTextListFormat::ListDisc) {
        QString bullet = numbering.text.isEmpty() ? numbering.before : numbering.text;
        bullet.removeIf(isPlaceholder);
        bullet = bullet.trimmed().left(1);
        format.setStyle(RtfFormat::bulletStyle(bullet));
        if (!bullet.isEmpty())
            format.setProperty(RtfFormat::ListBulletProperty, bullet);
    } else if (!numbering.text.isEmpty()) {
        qsizetype own = text.indexOf(QChar(char16_t(numbering.level)));
        if (own < 0)
            own = std::find_if(text.begin(), text.end(), isPlaceholder) - text.begin();
        const qsizetype previous = std::find_if(text.rbegin() + (text.size() - own), text.rend(), isPlaceholder).base()
                                   - text.begin();
        qsizetype next = std::find_if(text.begin() + std::min(own + 1, text.size()), text.end(), isPlaceholder)
                         - text.begin();
        format.setNumberPrefix(previous == 0 ? text.left(own) : QString());
        format.setNumberSuffix(own < text.size() ? text.mid(own + 1, next - own - 1) : QString());
    } else {
        format.setNumberPrefix(numbering.before);
        format.setNumberSuffix(numbering.after);
    }
    if (numbering.start != 1)
        format.setProperty(RtfFormat::ListStartProperty, numbering.start);
    return format;
}

void RtfReader::appendUnicode(int value)
{
    const char16_t ch = char16_t(value < 0 ? value + 0x10000 : value);
    if (QChar::isHighSurrogate(ch)) {
        resolveSurrogate();
        m_highSurrogate = ch;
        return;
    }
    if (QChar::isLowSurrogate(ch)) {
        if (m_highSurrogate) {
            const char16_t high = m_highSurrogate;
            m_highSurrogate = 0;
            appendChar(high);
            appendChar(ch);
        } else {
            appendChar(QChar::ReplacementCharacter);
        }
        return;
    }
    appendChar(ch);
}

void RtfReader::resolveSurrogate()
{
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        appendChar(QChar::ReplacementCharacter);
    }
}

void RtfReader::appendChar(char16_t ch)
{
    if (m_highSurrogate && !QChar::isLowSurrogate(ch))
        resolveSurrogate();
    flushBytes();
    const GroupState &group = state();
    if (group.destination == Destination::FontTable) {
        if (!group.suppressed)
            m_fontEntry.name.append(QChar(ch));
        return;
    }
    if (group.destination == Destination::FieldInstruction || group.destination == Destination::LevelText
        || group.destination == Destination::NumberingText || group.destination == Destination::Label) {
        decodedTarget().append(QChar(ch));
        return;
    }
    if (!textIsShown()) {
        if (deletedIsKept()) {
            prepareDeleted();
            m_deleted.append(QChar(ch));
        }
        return;
    }
    prepareRun();
    m_run.append(QChar(ch));
}

void RtfReader::appendDecoded(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    const RtfCodePage &codePage = textCodePage();
    QString &target = decodedTarget();
    if (codePage.isSingleByte()) {
        codePage.decode(bytes, target);
        return;
    }
    if (m_pendingCodePage != &codePage)
        flushBytes();
    m_pendingCodePage = &codePage;
    m_pendingBytes.append(bytes);
}

void RtfReader::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    m_pendingCodePage->decode(m_pendingBytes, decodedTarget());
    m_pendingBytes.resize(0);
}

QString &RtfReader::decodedTarget()
{
    switch (state().destination) {
    case Destination::FontTable:
        return m_fontEntry.name;
    case Destination::FieldInstruction:
        return m_fieldInstruction;
    case Destination::LevelText:
        return m_levelEntry.text;
    case Destination::NumberingText:
        return m_numberingAfter ? m_numberingEntry.after : m_numberingEntry.before;
    case Destination::Label:
        return m_label;
    default:
        return deletedIsKept() ? m_deleted : m_run;
    }
}

// A field's instruction is complete: a hyperlink's target is kept for the
// result that follows; any other field keeps only its result text.
void RtfReader::endFieldInstruction()
{
    flushBytes();
    const QString instruction = m_fieldInstruction.trimmed();
    m_fieldInstruction.clear();
    static const QLatin1String hyperlink("HYPERLINK");
    // Any other field goes back as the file wrote its instruction, around
    // the result shown.
    const auto keepField = [this] {
        const QByteArrayView group = m_fieldStart < 0 ? QByteArrayView()
                                                      : m_tokenizer.data().sliced(m_fieldStart, m_tokenizer.position() - m_fieldStart);
        if (!(group.startsWith("{\\*\\fldinst") || group.startsWith("{\\fldinst")) || !isOneGroup(group)) {
            m_losses |= RtfLoss::Fields;
            return;
        }
        m_fields.append(group.toByteArray());
        m_fieldShown.push_back(false);
        m_pendingField = int(m_fields.size() - 1);
        m_kept = true;
    };
    if (!instruction.startsWith(hyperlink, Qt::CaseInsensitive))
        return keepField();
    // HYPERLINK "target" with optional switches; \l "mark" links inside the document.
    QString target;
    QString mark;
    const QStringList parts = instruction.mid(hyperlink.size()).split(QLatin1Char('"'));
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        const QString before = parts.at(i - 1).trimmed();
        if (before.endsWith(QLatin1String("\\l")))
            mark = parts.at(i);
        else if (before.isEmpty() && target.isEmpty() && i == 1)
            target = parts.at(i);
    }
    if (target.isEmpty() && parts.size() == 1)
        target = parts.at(0).trimmed().section(QLatin1Char(' '), 0, 0);
    if (!mark.isEmpty())
        target += QLatin1Char('#') + mark;
    if (target.isEmpty())
        return keepField();
    m_links.append(target);
    m_pendingLink = int(m_links.size() - 1);
}

void RtfReader::prepareRun()
{
    flushDeleted();
    const GroupState &group = state();
    if (!m_run.isEmpty() && group.chars != m_runChars)
        flushRun();
    m_runChars = group.chars;
    if (!(m_lastPara == group.para))
        m_lastPara = group.para;
    if (!m_label.isEmpty())
        takeLabel();
}

// The frozen label of a list paragraph is what a reader without lists
// shows; a paragraph that turns out to be in no list keeps it as text.
void RtfReader::takeLabel()
{
    QString label;
    label.swap(m_label);
    if (!numberingOf(state().para))
        m_run += label;
}

QTextBlockFormat RtfReader::runBlockFormat()
{
    ParaState para = m_lastPara;
    para.pageBreakBefore |= m_pageBreakNext;
    return blockFormat(para);
}

// What was read so far goes into the document: text, or deleted text kept
// (one of the two at a time), so that whatever comes next stays after it.
void RtfReader::flushRun()
{
    flushText();
    flushDeleted();
}

void RtfReader::flushText()
{
    if (m_run.isEmpty())
        return;
    m_textStarted = true;
    const QTextCharFormat &format = charFormat(m_runChars);
    markFieldShown(format);
    m_builder.insertText(m_run, format, runBlockFormat(), m_lastPara.depth());
    m_run.resize(0);
}

void RtfReader::endParagraph()
{
    resolveSurrogate();
    flushBytes();
    if (!m_label.isEmpty())
        prepareRun();
    flushRun();
    flushDeleted();
    m_textStarted = true;
    const GroupState &group = state();
    ParaState para = group.para;
    para.pageBreakBefore |= m_pageBreakNext;
    m_pageBreakNext = false;
    const int list = listOf(para);
    m_builder.endParagraph(blockFormat(para), charFormat(group.chars), para.depth(), list);
}

void RtfReader::commitFontEntry()
{
    if (m_fontEntry.number >= 0 && !state().suppressed) {
        Font font = m_fontEntry;
        font.name = font.name.trimmed();
        m_fonts.insert(m_fontEntry.number, font);
        tablesChanged();
    }
    m_fontEntry = {};
}

void RtfReader::commitColour()
{
    if (m_red < 0 && m_green < 0 && m_blue < 0)
        m_colours.append(std::nullopt); // the empty entry: automatic colour
    else
        m_colours.append(QColor(qMax(m_red, 0), qMax(m_green, 0), qMax(m_blue, 0)));
    m_red = m_green = m_blue = -1;
    tablesChanged();
}

void RtfReader::tablesChanged()
{
    flushBytes();
    flushRun();
    flushDeleted();
    m_formats.clear();
    m_codePageCache = nullptr;
    m_codePageCacheFont = -2;
}

// The font a run's \f selects; no \f or an unknown number means the
// default font. Null when that is missing too.
const RtfReader::Font *RtfReader::fontOf(int number) const
{
    auto font = m_fonts.constFind(number < 0 ? m_defaultFont : number);
    if (font == m_fonts.constEnd())
        font = m_fonts.constFind(m_defaultFont);
    return font == m_fonts.constEnd() ? nullptr : &*font;
}

// A font's \cpg, else the code page of its \fcharset, else the document's.
const RtfCodePage &RtfReader::codePageOf(const Font &font) const
{
    int codePage = font.codePage;
    if (!RtfCodePage::isAvailable(codePage))
        codePage = RtfCodePage::fromCharSet(font.charSet);
    return RtfCodePage::get(codePage > 0 ? codePage : m_documentCodePage);
}

const RtfCodePage &RtfReader::textCodePage()
{
    const GroupState &group = state();
    if (group.destination == Destination::FontTable)
        return codePageOf(m_fontEntry);
    if (group.destination == Destination::FieldInstruction) {
        // An instruction is words and a target, even where the run before
        // the field was in a symbol font.
        const Font *font = fontOf(group.chars.font);
        return codePageOf(font ? *font : Font{});
    }
    if (m_codePageCache && m_codePageCacheFont == group.chars.font)
        return *m_codePageCache;

    const Font *font = fontOf(group.chars.font);
    m_codePageCache = font && RtfCodePage::isSymbolFont(font->name, font->charSet)
                          ? &RtfCodePage::symbol(font->name)
                          : &codePageOf(font ? *font : Font{});
    m_codePageCacheFont = group.chars.font;
    return *m_codePageCache;
}

const QTextCharFormat &RtfReader::charFormat(const CharState &chars)
{
    auto it = m_formats.constFind(chars);
    if (it != m_formats.constEnd())
        return *it;

    QTextCharFormat format;
    if (const Font *font = fontOf(chars.font)) {
        if (!font->name.isEmpty())
            format.setFontFamilies(QStringList{font->name});
        if (font->charSet >= 0)
            RtfFormat::setCharSet(format, font->charSet);
    }
    format.setFontPointSize(chars.halfPoints / 2.0);
    if (chars.colour >= 0 && chars.colour < m_colours.size() && m_colours.at(chars.colour))
        format.setForeground(*m_colours.at(chars.colour));
    if (chars.flags & RtfControl::Bold)
        format.setFontWeight(QFont::Bold);
    if (chars.flags & RtfControl::Italic)
        format.setFontItalic(true);
    if (chars.link >= 0 && chars.link < m_links.size()) {
        format.setAnchor(true);
        format.setAnchorHref(m_links.at(chars.link));
    }
    if (chars.field >= 0) {
        format.setProperty(RtfFormat::FieldProperty, m_fields.at(chars.field));
        format.setProperty(RtfFormat::FieldIdProperty, chars.field);
    }
    if (chars.revision >= 0)
        format.setProperty(RtfFormat::RevisionProperty, m_revisions.at(chars.revision));
    if (chars.underline)
        format.setUnderlineStyle(QTextCharFormat::UnderlineStyle(chars.underline));
    if (chars.vertical)
        format.setVerticalAlignment(QTextCharFormat::VerticalAlignment(chars.vertical));
    if (chars.background >= 0 && chars.background < m_colours.size() && m_colours.at(chars.background))
        format.setBackground(*m_colours.at(chars.background));
    if (chars.flags & RtfControl::StrikeOut)
        format.setFontStrikeOut(true);
    if (chars.flags & RtfControl::Caps)
        format.setFontCapitalization(QFont::AllUppercase);
    else if (chars.flags & RtfControl::SmallCaps)
        format.setFontCapitalization(QFont::SmallCaps);
    if (chars.raise) {
        // Qt raises by a share of the font's height, RTF by half points.
        format.setBaselineOffset(chars.raise * 100.0 / chars.halfPoints);
        format.setProperty(RtfFormat::RaiseProperty, chars.raise);
    }
    if (chars.flags & RtfControl::Hidden)
        RtfFormat::markHidden(format);
    return *m_formats.insert(chars, format);
}

void RtfReader::setParagraphValue(ParaState &para, int field, int value)
{
    using namespace RtfControl;
    switch (ParagraphField(field)) {
    case LeftIndent: para.left = value; break;
    case RightIndent: para.right = value; break;
    case FirstIndent: para.first = value; break;
    case SpaceBefore: para.before = value; break;
    case SpaceAfter: para.after = value; break;
    case LineSpacing: para.lineSpacing = value; break;
    case LineMultiple: para.lineMultiple = value != 0; break;
    case KeepTogether: para.keep = value != 0; break;
    case KeepWithNext: para.keepNext = value != 0; break;
    case PageBreakBefore: para.pageBreakBefore = value != 0; break;
    }
}

const QTextBlockFormat &RtfReader::blockFormat(const ParaState &para)
{
    auto it = m_blockFormats.constFind(para);
    if (it != m_blockFormats.constEnd())
        return *it;
    QTextBlockFormat format;
    if (para.alignment != 0)
        format.setAlignment(Qt::Alignment(para.alignment));
    if (para.left)
        format.setLeftMargin(RtfFormat::pixelsOfTwips(para.left));
    if (para.right)
        format.setRightMargin(RtfFormat::pixelsOfTwips(para.right));
    if (para.first)
        format.setTextIndent(RtfFormat::pixelsOfTwips(para.first));
    if (para.before)
        format.setTopMargin(RtfFormat::pixelsOfTwips(para.before));
    if (para.after)
        format.setBottomMargin(RtfFormat::pixelsOfTwips(para.after));
    if (para.lineSpacing > 0 && para.lineMultiple)
        format.setLineHeight(para.lineSpacing * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
    else if (para.lineSpacing > 0)
        format.setLineHeight(RtfFormat::pixelsOfTwips(para.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (para.lineSpacing < 0)
        format.setLineHeight(RtfFormat::pixelsOfTwips(-para.lineSpacing), QTextBlockFormat::FixedHeight);
    if (para.keep)
        format.setNonBreakableLines(true);
    if (para.keepNext)
        format.setProperty(RtfFormat::KeepWithNextProperty, true);
    if (para.pageBreakBefore)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (!para.tabs.isEmpty()) {
        QList<QTextOption::Tab> tabs;
        QString leaders;
        for (const Tab &tab : para.tabs) {
            const auto type = QTextOption::TabType(tab.kind);
            tabs.append(QTextOption::Tab(RtfFormat::pixelsOfTwips(tab.position), type,
                                         type == QTextOption::DelimiterTab ? QChar(u',') : QChar()));
            leaders += QChar(u'0' + tab.leader);
        }
        format.setTabPositions(tabs);
        if (leaders.count(u'0') != leaders.size())
            format.setProperty(RtfFormat::TabLeadersProperty, leaders);
    }
    return *m_blockFormats.insert(para, format);
}

namespace {

// Whether bytes are one group as any reader sees it: braces balanced, the
// first one closed only by the last, escaped braces aside.
bool isOneGroup(QByteArrayView bytes)
{
    int depth = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\\')
            ++i;
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            return i == bytes.size() - 1;
    }
    return false;
}

} // namespace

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
    const QByteArrayView group = m_tokenizer.data().sliced(start, m_tokenizer.position() - start);
    const auto opens = [&](QByteArrayView prefix) {
        return group.startsWith(prefix)
               && (group.size() == prefix.size() || !QChar::isLetter(uchar(group.at(prefix.size()))));
    };
    const QByteArray word = '\\' + name.toByteArray();
    if (!closed || !opensGroup || !(opens("{" + word) || opens("{\\*" + word)) || !isOneGroup(group)) {
        m_losses |= loss;
        return;
    }
    QByteArray bytes = group.toByteArray();
    if (unicodeSkip != 1)
        bytes = "{\\uc" + QByteArray::number(unicodeSkip) + bytes + '}';

    resolveSurrogate();
    flushRun();
    flushDeleted();
    if (place == RtfControl::Section && m_sectionEnded) {
        m_losses |= loss; // a later section's: there is only one to write
        return;
    }
    m_kept = true;
    if (place == RtfControl::Header) {
        m_headerGroups += bytes;
    } else if (place == RtfControl::Section || (!m_textStarted && state().chars.field < 0)) {
        m_sectionGroups += bytes;
    } else {
        QTextCharFormat format = charFormat(state().chars);
        format.setProperty(RtfFormat::KeptGroupProperty, bytes);
        m_lastPara = state().para;
        insertKept(QString(RtfFormat::KeptGroupChar), format);
    }
}

// Text with a format of its own that no run shares: a kept group's
// character, a footnote's mark; in the paragraph format of the text before.
void RtfReader::insertKept(const QString &text, QTextCharFormat format)
{
    resolveSurrogate();
    flushBytes();
    flushText();
    markFieldShown(format);
    m_builder.insertText(text, format, runBlockFormat(), m_lastPara.depth());
    m_textStarted = true;
    m_kept = true;
}

// Whatever carries a field's result (text, a picture, a kept group) keeps
// the field.
void RtfReader::markFieldShown(const QTextFormat &format)
{
    if (format.hasProperty(RtfFormat::FieldIdProperty))
        m_fieldShown[size_t(format.intProperty(RtfFormat::FieldIdProperty))] = true;
}

void RtfReader::addRevisionWord(CharState &chars, QByteArrayView name, bool hasParam, int param)
{
    QByteArray words = chars.revision >= 0 ? m_revisions.at(chars.revision) : QByteArray();
    words += '\\' + name.toByteArray();
    if (hasParam)
        words += QByteArray::number(param);
    auto found = m_revisionIndex.constFind(words);
    if (found == m_revisionIndex.constEnd()) {
        m_revisions.append(words);
        found = m_revisionIndex.insert(words, int(m_revisions.size() - 1));
    }
    chars.revision = *found;
    m_kept = true; // the authors' numbers refer to the revision table
}

void RtfReader::prepareDeleted()
{
    flushText();
    const GroupState &group = state();
    if (!m_deleted.isEmpty() && group.chars != m_deletedChars)
        flushDeleted();
    m_deletedChars = group.chars;
    m_lastPara = group.para;
}

// Deleted text goes back as the file's numbers say: its font and colours
// in the file's tables, which are kept with it.
QByteArray RtfReader::deletedGroup() const
{
    const CharState &chars = m_deletedChars;
    QByteArray out = "{\\plain\\uc1";
    if (chars.font >= 0)
        out += "\\f" + QByteArray::number(chars.font);
    out += "\\fs" + QByteArray::number(chars.halfPoints);
    if (chars.colour >= 0)
        out += "\\cf" + QByteArray::number(chars.colour);
    if (chars.background >= 0)
        out += "\\chcbpat" + QByteArray::number(chars.background);
    const struct
    {
        unsigned flag;
        const char *word;
    } flags[] = {{RtfControl::Bold, "\\b"},        {RtfControl::Italic, "\\i"},     {RtfControl::StrikeOut, "\\strike"},
                 {RtfControl::Caps, "\\caps"},     {RtfControl::SmallCaps, "\\scaps"}, {RtfControl::Hidden, "\\v"},
                 {RtfControl::Deleted, "\\deleted"}};
    for (const auto &flag : flags) {
        if (chars.flags & flag.flag)
            out += flag.word;
    }
    if (chars.underline)
        out += RtfFormat::underlineWord(chars.underline);
    if (chars.vertical == QTextCharFormat::AlignSuperScript)
        out += "\\super";
    else if (chars.vertical == QTextCharFormat::AlignSubScript)
        out += "\\sub";
    if (chars.revision >= 0)
        out += m_revisions.at(chars.revision);
    out += ' ';
    RtfFormat::appendEscaped(out, m_deleted);
    out += '}';
    return out;
}

void RtfReader::flushDeleted()
{
    if (m_deleted.isEmpty())
        return;
    const QByteArray group = deletedGroup();
    m_deleted.resize(0);
    CharState chars = m_deletedChars;
    chars.flags &= ~RtfControl::Deleted;
    chars.revision = -1;
    QTextCharFormat format = charFormat(chars);
    format.setProperty(RtfFormat::KeptGroupProperty, group);
    insertKept(QString(RtfFormat::KeptGroupChar), format);
}

// The file's font and colour tables, as the kept groups' numbers need them.
QVariantMap RtfReader::keptTables() const
{
    QVariantList fonts;
    for (auto it = m_fonts.cbegin(); it != m_fonts.cend(); ++it) {
        // Numbers no word processor uses would leave the writer's own none.
        if (it.key() <= 0xffff)
            fonts.append(QVariant(QVariantList{it.key(), it->name, it->charSet, qMax(it->codePage, 0)}));
    }
    std::sort(fonts.begin(), fonts.end(), [](const QVariant &a, const QVariant &b) {
        return a.toList().at(0).toInt() < b.toList().at(0).toInt();
    });
    QVariantList colours;
    for (const std::optional<QColor> &colour : m_colours)
        colours.append(colour ? QVariant(uint(colour->rgb())) : QVariant());
    return {
        {RtfFormat::KeptTables::Fonts, fonts},
        {RtfFormat::KeptTables::Colours, colours},
        {RtfFormat::KeptTables::DefaultFont, m_defaultFont},
        {RtfFormat::KeptTables::CodePage, m_documentCodePage},
    };
}
