#include "documents/FindReplaceDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QMoveEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <optional>

namespace {

// Where the last find and replace dialog stood, of whichever document.
std::optional<QPoint> lastPlace[2];

} // namespace

FindReplaceDialog::FindReplaceDialog(Kind kind, QWidget *parent)
    : QDialog(parent)
    , m_find(new QLineEdit(this))
{
    const bool replacing = kind == Kind::Replace;
    setObjectName(replacing ? QStringLiteral("dlgNahradit") : QStringLiteral("dlgNajit"));
    setWindowTitle(replacing ? QStringLiteral("Nahradit") : QStringLiteral("Najít"));
    setModal(false);
    setProperty("kind", int(kind));

    m_find->setObjectName(QStringLiteral("edHledat"));
    m_find->setAccessibleName(QStringLiteral("Hledaný text"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Najít:"), m_find);
    if (replacing) {
        m_replace = new QLineEdit(this);
        m_replace->setObjectName(QStringLiteral("edNahradit"));
        m_replace->setAccessibleName(QStringLiteral("Nahradit čím"));
        form->addRow(QStringLiteral("Nahradit &čím:"), m_replace);
    }

    auto *buttons = new QVBoxLayout;
    const auto addButton = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    // Enter finds, in both dialogs: replacing, which here always covers the
    // whole text, takes a click or its letter.
    QPushButton *next = addButton("btnNajitDalsi", QStringLiteral("Najít &další"));
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &FindReplaceDialog::findNext);
    if (replacing) {
        QPushButton *one = addButton("btnNahradit", QStringLiteral("Nah&radit"));
        QPushButton *all = addButton("btnNahraditVse", QStringLiteral("Nahradit &vše"));
        connect(one, &QPushButton::clicked, this, &FindReplaceDialog::replace);
        connect(all, &QPushButton::clicked, this, &FindReplaceDialog::replace);
    }
    QPushButton *close = addButton("btnZavrit", QStringLiteral("Zavřít"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    resize(replacing ? 420 : 380, sizeHint().height());
}

QString FindReplaceDialog::findText() const
{
    return m_find->text();
}

void FindReplaceDialog::setFindText(const QString &text)
{
    m_find->setText(text);
}

QString FindReplaceDialog::replaceText() const
{
    return m_replace ? m_replace->text() : QString();
}

// The area must be in screen coordinates, like the frame it is compared with.
void FindReplaceDialog::keepClearOf(const QRect &area)
{
    const QRect frame = frameGeometry();
    const int gap = fontMetrics().height() / 2;
    if (!frame.intersects(area.adjusted(0, -gap, 0, gap)))
        return;
    // Just below or just above, whichever is the shorter move and stays on
    // the screen; sideways the dialog stays where the user put it.
    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect();
    std::optional<int> best;
    // For an area from 300 to 319, a gap of 8 and a frame 150 high, the candidates are 328 and
    // 142. A dialog at 250 moves to 328, 78 pixels against 108. On a tie the place below, tried
    // first, wins.
    for (const int top : {area.bottom() + 1 + gap, area.top() - gap - frame.height()}) {
        if (screenArea.isValid() && (top < screenArea.top() || top + frame.height() > screenArea.bottom() + 1))
            continue;
        if (!best || qAbs(top - frame.top()) < qAbs(*best - frame.top()))
            best = top;
    }
    // When neither place fits on the screen, the dialog stays where it is.
    if (best)
        move(frame.left(), *best);
}

void FindReplaceDialog::showEvent(QShowEvent *event)
{
    const int kind = property("kind").toInt();
    if (!m_placed && !event->spontaneous()) {
        m_placed = true;
        if (lastPlace[kind])
            move(*lastPlace[kind]);
    }
    QDialog::showEvent(event);
    if (!event->spontaneous() && !m_comingBack) {
        m_find->setFocus();
        m_find->selectAll();
        Q_EMIT opened();
    }
}

void FindReplaceDialog::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (isVisible())
        lastPlace[property("kind").toInt()] = pos();
}

void FindReplaceDialog::stepAside()
{
    if (!isVisible())
        return;
    m_aside = true;
    hide();
}

void FindReplaceDialog::comeBack()
{
    if (!m_aside)
        return;
    m_aside = false;
    m_comingBack = true;
    const bool quiet = testAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    m_comingBack = false;
}
