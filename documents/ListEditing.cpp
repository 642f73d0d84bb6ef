#include "documents/ListEditing.h"

#include "documents/ParagraphFormat.h"
#include "rtf/RtfFormat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>

namespace {

// The selected paragraphs' blocks, first to last.
template <typename Visit>
void forEachBlock(const QTextCursor &selection, Visit visit)
{
    const QTextCursor whole = ParagraphFormat::paragraphs(selection);
    const QTextBlock last = whole.document()->findBlock(whole.selectionEnd());
    for (QTextBlock block = whole.document()->findBlock(whole.selectionStart()); block.isValid();
         block = block.next()) {
        visit(block);
        if (block == last)
            break;
    }
}

// A list format made here: what a file said of the list it came from (its
// RTF level, first number, bullet) does not carry over to another list.
QTextListFormat freshFormat(QTextListFormat::Style style, int level)
{
    QTextListFormat format;
    format.setStyle(style);
    format.setIndent(std::clamp(level, 1, ListEditing::MaxLevel));
    return format;
}

// A bulleted list's bullet changes with its level, as word processors show it.
QTextListFormat::Style styleAtLevel(QTextListFormat::Style style, int level)
{
    if (!ListEditing::isBulleted(style))
        return style;
    static constexpr QTextListFormat::Style bullets[] = {QTextListFormat::ListDisc, QTextListFormat::ListCircle,
                                                         QTextListFormat::ListSquare};
    return bullets[(level - 1) % 3];
}

// Takes the block out of its list, back to a plain paragraph at the margin.
void leaveList(QTextBlock block)
{
    if (QTextList *list = block.textList())
        list->remove(block);
    QTextBlockFormat format = block.blockFormat();
    format.setIndent(0);
    format.setObjectIndex(-1);
    QTextCursor(block).setBlockFormat(format);
}

// The selected paragraphs as items of `list`, or of a new list of the
// format when there is none; a paragraph's own indent gives way to the list's.
void joinList(const QTextCursor &selection, QTextList *list, const QTextListFormat &format)
{
    forEachBlock(selection, [&](QTextBlock block) {
        if (QTextList *old = block.textList())
            old->remove(block);
        if (!list)
            list = QTextCursor(block).createList(format);
        else
            list->add(block);
        QTextBlockFormat blockFormat = block.blockFormat();
        blockFormat.setIndent(0);
        QTextCursor(block).setBlockFormat(blockFormat);
    });
}

} // namespace

bool ListEditing::isBulleted(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
           || style == QTextListFormat::ListSquare;
}

bool ListEditing::isList(const QTextCursor &selection, Kind kind)
{
    bool all = true;
    forEachBlock(selection, [&](const QTextBlock &block) {
        const QTextList *list = block.textList();
        all = all && list && isBulleted(list->format().style()) == (kind == Kind::Bullets);
    });
    return all;
}

bool ListEditing::inList(const QTextCursor &selection)
{
    bool any = false;
    forEachBlock(selection, [&](const QTextBlock &block) { any = any || block.textList(); });
    return any;
}

void ListEditing::toggle(const QTextCursor &selection, Kind kind)
{
    QTextCursor whole = ParagraphFormat::paragraphs(selection);
    whole.beginEditBlock();
    if (isList(selection, kind)) {
        forEachBlock(selection, leaveList);
    } else {
        // Numbers go on from a numbered list just above, as typing on after
        // it would; otherwise a list starts. Bullets always start their own:
        // they look the same either way, and Qt lays out every item of a
        // list again when one joins it (seconds for a list through a long
        // document).
        const QTextBlock above = whole.document()->findBlock(whole.selectionStart()).previous();
        QTextList *list = kind == Kind::Numbers ? above.textList() : nullptr;
        if (list && (isBulleted(list->format().style()) || list->format().indent() != 1))
            list = nullptr;
        const QTextListFormat format =
            freshFormat(kind == Kind::Bullets ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal, 1);
        joinList(selection, list, format);
    }
    whole.endEditBlock();
}

void ListEditing::changeLevel(const QTextCursor &selection, int levels)
{
    QTextCursor whole = ParagraphFormat::paragraphs(selection);
    whole.beginEditBlock();
    forEachBlock(selection, [&](QTextBlock block) {
        QTextList *list = block.textList();
        if (!list)
            return;
        const int level = std::clamp(list->format().indent() + levels, 1, MaxLevel);
        if (level == list->format().indent())
            return;
        // The nearest item above at that level, within the same run of
        // items, carries on; otherwise a list of its own begins there.
        QTextList *target = nullptr;
        for (QTextBlock above = block.previous(); above.isValid() && above.textList(); above = above.previous()) {
            const int aboveLevel = above.textList()->format().indent();
            if (aboveLevel == level) {
                target = above.textList();
                break;
            }
            if (aboveLevel < level)
                break;
        }
        list->remove(block);
        if (target) {
            target->add(block);
        } else {
            const QTextListFormat format = freshFormat(styleAtLevel(list->format().style(), level), level);
            QTextCursor(block).createList(format);
        }
    });
    whole.endEditBlock();
}

void ListEditing::setStyle(const QTextCursor &selection, QTextListFormat::Style style, const QString &suffix,
                           int start)
{
    QTextCursor whole = ParagraphFormat::paragraphs(selection);
    const QTextBlock first = whole.document()->findBlock(whole.selectionStart());
    QTextListFormat format = freshFormat(style, first.textList() ? first.textList()->format().indent() : 1);
    if (!suffix.isEmpty())
        format.setNumberSuffix(suffix);
    if (start != 1)
        format.setProperty(RtfFormat::ListStartProperty, start);
    whole.beginEditBlock();
    joinList(selection, nullptr, format);
    whole.endEditBlock();
}

QTextListFormat::Style ListEditing::style(const QTextCursor &selection)
{
    const QTextList *list = selection.document()->findBlock(selection.selectionStart()).textList();
    return list ? list->format().style() : QTextListFormat::ListDisc;
}

int ListEditing::start(const QTextCursor &selection)
{
    const QTextList *list = selection.document()->findBlock(selection.selectionStart()).textList();
    if (!list || !list->format().hasProperty(RtfFormat::ListStartProperty))
        return 1;
    return list->format().intProperty(RtfFormat::ListStartProperty);
}

bool ListEditing::endAtEmptyItem(const QTextCursor &caret)
{
    const QTextBlock block = caret.block();
    if (caret.hasSelection() || !block.textList() || block.length() > 1)
        return false;
    QTextCursor edit(caret);
    edit.beginEditBlock();
    leaveList(block);
    edit.endEditBlock();
    return true;
}

bool ListEditing::atItemStart(const QTextCursor &caret)
{
    return caret.block().textList() && caret.position() == caret.block().position() && !caret.hasSelection();
}

QString ListEditing::suffix(const QTextCursor &selection)
{
    const QTextList *list = selection.document()->findBlock(selection.selectionStart()).textList();
    if (!list || !list->format().hasProperty(QTextFormat::ListNumberSuffix))
        return QStringLiteral(".");
    return list->format().numberSuffix();
}
