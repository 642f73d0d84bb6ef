/*
 * Shows a help document in a browser window and moves it to a named anchor. Requests for the
 * contents and for a topic both end in showAnchor(), which reloads the file, looks the anchor up
 * in the freshly parsed text, falls back to more general anchors when it is missing, and brings
 * the window forward. A menu action's help context is a number stored on the action itself, to be
 * read back and handed to showTopic().
 */
#include "platform/HelpViewer.h"

#include "platform/ShownName.h"
#include "platform/SystemError.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const char contextProperty[] = "helpContext";

// Where the document holds a named anchor, or -1. Qt keeps the names of an
// empty <a name> on the text that follows it.
int anchorPosition(const QTextDocument *document, const QString &name)
{
    // A block without text has no fragments to carry the name, so the block's own format is
    // checked before its fragments. The first match in document order wins.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.charFormat().anchorNames().contains(name))
            return block.position();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorNames().contains(name))
                return fragment.position();
        }
    }
    return -1;
}

} // namespace

HelpViewer::HelpViewer(QWidget *parent)
    : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this)), m_path(defaultPath())
{
    setObjectName(QStringLiteral("frmNapoveda"));
    setWindowTitle(QStringLiteral("Nápověda - Skribolo"));
    m_browser->setObjectName(QStringLiteral("txtNapoveda"));
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(560, 480);
}

QString HelpViewer::defaultPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("NAPOVEDA.HLP"));
}

// The file is read on every request, so the window always shows what is on disk.
bool HelpViewer::load()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_browser->setPlainText(QStringLiteral("Soubor nápovědy \"%1\" nelze otevřít: %2")
                                    .arg(ShownName::path(m_path), SystemError::reason(file)));
        return false;
    }
    m_browser->setHtml(QString::fromUtf8(file.readAll()));
    return true;
}

void HelpViewer::showAnchor(const QString &anchor)
{
    m_anchor.clear();
    if (load()) {
        QString target = anchor;
        int position = anchorPosition(m_browser->document(), target);
        // An unknown "topic-999" tries "topic-0", then "contents", then position 0; a missing
        // "contents" skips the "topic-0" step.
        if (position < 0 && anchor != QLatin1String("contents")) {
            target = QStringLiteral("topic-0");
            position = anchorPosition(m_browser->document(), target);
        }
        if (position < 0) {
            target = QStringLiteral("contents");
            position = qMax(0, anchorPosition(m_browser->document(), target));
        }
        m_anchor = target;
        QTextCursor cursor(m_browser->document());
        cursor.setPosition(position);
        // Setting the cursor scrolls only until it is visible; scrollToAnchor() must follow to
        // bring the anchor towards the top.
        m_browser->setTextCursor(cursor);
        m_browser->scrollToAnchor(target);
    }
    // Reached after a failed load too, so that the error text load() put in the browser is seen.
    show();
    raise();
    activateWindow();
}

void HelpViewer::showContents()
{
    showAnchor(QStringLiteral("contents"));
}

void HelpViewer::showTopic(int context)
{
    showAnchor(QStringLiteral("topic-%1").arg(context));
}

void HelpViewer::quit()
{
    close();
}

void HelpViewer::setHelpContext(QAction *action, int context)
{
    action->setProperty(contextProperty, context);
}

int HelpViewer::helpContext(const QAction *action)
{
    // An action never given a context returns an invalid QVariant, which converts to 0, the same
    // answer as for a null action.
    return action ? action->property(contextProperty).toInt() : 0;
}
