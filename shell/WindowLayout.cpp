/*
 * Works out places for document windows as plain rectangles, then moves the windows there. The
 * cascade and tile commands collect the visible, unminimized windows, ask kaskada() or dlazdice()
 * for one rectangle each, and let umisti() apply them in the same order. novyDokument() only
 * computes a place; its caller sets it.
 */
#include "shell/WindowLayout.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>

namespace {

// The size a window at `roh` may have: at most `zadana`, ending with the area.
QSize doKonce(const QRect &plocha, QPoint roh, QSize zadana)
{
    // QRect's right() and bottom() are the last pixels inside, hence the + 1: in an area 800 wide
    // starting at 0, a corner at x = 100 leaves 799 + 1 - 100 = 700.
    return zadana.boundedTo(QSize(plocha.right() + 1 - roh.x(), plocha.bottom() + 1 - roh.y()));
}

// Each window at its place, shown normal where it was maximized.
void umisti(const QList<QMdiSubWindow *> &okna, const QList<QRect> &mista, bool dopredu)
{
    // `mista` must hold a rectangle for each window, in the same order. Raising in list order
    // leaves the last window on top.
    for (qsizetype i = 0; i < okna.size(); ++i) {
        if (okna.at(i)->isMaximized())
            okna.at(i)->showNormal();
        okna.at(i)->setGeometry(mista.at(i));
        if (dopredu)
            okna.at(i)->raise();
    }
}

} // namespace

void WindowLayout::dlazdiceOken(QMdiArea &plocha, Qt::Orientation rezim)
{
    QList<QMdiSubWindow *> okna;
    for (QMdiSubWindow *okno : plocha.subWindowList(QMdiArea::CreationOrder))
        if (okno->isVisible() && !okno->isMinimized())
            okna << okno;
    if (okna.isEmpty())
        return;
    umisti(okna, dlazdice(plocha.viewport()->rect(), int(okna.size()), rezim), false);
}

void WindowLayout::kaskadaOken(QMdiArea &plocha)
{
    QMdiSubWindow *aktivni = plocha.currentSubWindow();
    QList<QMdiSubWindow *> okna;
    for (QMdiSubWindow *okno : plocha.subWindowList(QMdiArea::CreationOrder))
        if (okno->isVisible() && !okno->isMinimized() && okno != aktivni)
            okna << okno;
    // The active window goes last, which gives it the front place of the cascade.
    if (aktivni && aktivni->isVisible() && !aktivni->isMinimized())
        okna << aktivni;
    if (okna.isEmpty())
        return;
    umisti(okna, kaskada(plocha.viewport()->rect(), int(okna.size()), krok(plocha)), true);
    if (aktivni)
        plocha.setActiveSubWindow(aktivni);
}

int WindowLayout::krok(const QMdiArea &plocha)
{
    return plocha.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &plocha)
           + plocha.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &plocha);
}

QRect WindowLayout::novyDokument(const QRect &plocha, const std::optional<QRect> &predchozi, QSize obvykla,
                                  int krok)
{
    // Half the area, or the usual size where that is smaller. With an area of 1000 x 700 and a
    // usual size of 792 x 540 this is 500 x 350: a corner at y = 330 leaves 370 and is kept, one
    // at y = 360 leaves 340 and goes back to the area's corner.
    const QSize nejmensi = obvykla.boundedTo(plocha.size() / 2);
    QPoint roh = plocha.topLeft();
    if (predchozi) {
        const QPoint dalsi = predchozi->topLeft() + QPoint(krok, krok);
        const QSize velikost = doKonce(plocha, dalsi, obvykla);
        // The size test alone would pass a corner left of or above the area, where the room to the
        // far edge is larger still.
        if (plocha.contains(dalsi) && velikost.width() >= nejmensi.width() && velikost.height() >= nejmensi.height())
            roh = dalsi;
    }
    return QRect(roh, doKonce(plocha, roh, obvykla));
}

QList<QRect> WindowLayout::kaskada(const QRect &plocha, int pocet, int krok)
{
    QList<QRect> mista;
    if (pocet <= 0)
        return mista;
    // Keeps the division below from dividing by zero.
    krok = std::max(krok, 1);
    // Steps that leave each window at least half the area each way.
    const int kroku = std::min(plocha.width() - plocha.width() / 2, plocha.height() - plocha.height() / 2) / krok;
    // An area of 800 x 600 with a step of 30 allows min(400, 300) / 30 = 10 steps, so 11 windows
    // in a run, each 500 x 300; the twelfth starts again in the corner.
    const int vRade = std::min(pocet, kroku + 1);
    const QSize velikost(plocha.width() - (vRade - 1) * krok, plocha.height() - (vRade - 1) * krok);
    for (int i = 0; i < pocet; ++i) {
        const int k = i % vRade;
        mista << QRect(plocha.topLeft() + QPoint(k * krok, k * krok), velikost);
    }
    return mista;
}

QList<QRect> WindowLayout::dlazdice(const QRect &plocha, int pocet, Qt::Orientation rezim)
{
    QList<QRect> mista;
    for (qint64 i = 0; i < pocet; ++i) {
        QRect r = plocha;
        if (rezim == Qt::Horizontal) {
            // Both edges come from the same fraction, so each tile starts right after the one
            // before and the rounding leaves no gap: a height of 100 in three rows gives 0-32,
            // 33-65 and 66-99. The 64-bit `i` keeps the product from overflowing.
            r.setTop(plocha.top() + int(plocha.height() * i / pocet));
            r.setBottom(plocha.top() + int(plocha.height() * (i + 1) / pocet) - 1);
        } else {
            r.setLeft(plocha.left() + int(plocha.width() * i / pocet));
            r.setRight(plocha.left() + int(plocha.width() * (i + 1) / pocet) - 1);
        }
        mista << r;
    }
    return mista;
}
