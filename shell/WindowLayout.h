// Where document windows go in the document area: a new one down and right of
// the one before it, and the windows of a cascade, always wholly inside the
// area and as large as it allows, and tiles sharing the area out. The places
// are worked out as rectangles, so they are tested without windows; the
// cascade and the tiles then put the area's windows there.
#pragma once

#include <QList>
#include <QRect>

#include <optional>

class QMdiArea;

class WindowLayout
{
public:
    // The area's windows that are shown and not minimized, in the order
    // they were opened, as tiles (see dlazdice()).
    static void dlazdiceOken(QMdiArea &plocha, Qt::Orientation rezim);

    // The same windows as a cascade (see kaskada()), the active window in
    // front. Qt's own cascade shrinks every window to its smallest size;
    // this one keeps them as large as the area allows.
    static void kaskadaOken(QMdiArea &plocha);

    // How far a window goes down and right of the one before it: its title
    // bar shows.
    static int krok(const QMdiArea &plocha);

    // A new window of the usual size `obvykla`, `krok` pixels down and right
    // of the window before it (`predchozi`; none: the area's corner), made
    // smaller where the area ends. Where that would leave less than half the
    // area (or less than its usual size), it starts over in the corner.
    static QRect novyDokument(const QRect &plocha, const std::optional<QRect> &predchozi, QSize obvykla, int krok);

    // `pocet` windows in a cascade, back to front: each `krok` down and right
    // of the one behind it, all of one size, the largest that lets the whole
    // cascade fit the area. A cascade that would shrink the windows below
    // half the area starts over in the corner.
    static QList<QRect> kaskada(const QRect &plocha, int pocet, int krok);

    // `pocet` windows tiled over the whole area: in rows as wide as the area
    // (horizontally) or in columns as high as it (vertically), sharing the
    // other side out evenly.
    static QList<QRect> dlazdice(const QRect &plocha, int pocet, Qt::Orientation rezim);
};
