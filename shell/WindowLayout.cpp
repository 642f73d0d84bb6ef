#include "shell/WindowLayout.h"

#include <algorithm>

namespace {

// The size a window at `roh` may have: at most `zadana`, ending with the area.
QSize doKonce(const QRect &plocha, QPoint roh, QSize zadana)
{
    return zadana.boundedTo(QSize(plocha.right() + 1 - roh.x(), plocha.bottom() + 1 - roh.y()));
}

} // namespace

QRect WindowLayout::novyDokument(const QRect &plocha, const std::optional<QRect> &predchozi, QSize obvykla,
                                  int krok)
{
    const QSize nejmensi = obvykla.boundedTo(plocha.size() / 2);
    QPoint roh = plocha.topLeft();
    if (predchozi) {
        const QPoint dalsi = predchozi->topLeft() + QPoint(krok, krok);
        const QSize velikost = doKonce(plocha, dalsi, obvykla);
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
    krok = std::max(krok, 1);
    // Steps that leave each window at least half the area each way.
    const int kroku = std::min(plocha.width() - plocha.width() / 2, plocha.height() - plocha.height() / 2) / krok;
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
