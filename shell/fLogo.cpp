/*
 * Builds a fixed-size, frameless splash window around one picture, read from disk once in the
 * constructor, and centres it on its screen.
 */
#include "shell/fLogo.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

TfrmLogo::TfrmLogo(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), imgLogo(new QLabel(this))
{
    setObjectName(QStringLiteral("frmLogo"));
    setWindowTitle(QStringLiteral("Aplikace se spouští..."));
    // The picture is 550 x 400 and the window one row shorter: the last row is
    // cut off rather than the picture squeezed.
    setFixedSize(550, 399);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(rect());
    imgLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgLogo->setScaledContents(false);

    // A missing or unreadable picture gives a null image: the label stays empty and the window
    // keeps its size.
    QImageReader reader(obrazekPath());
    const QImage image = reader.read();
    if (!image.isNull())
        imgLogo->setPixmap(QPixmap::fromImage(image));

    // Centred in the area that panels leave free: 1920 x 1040 at the origin puts the top-left
    // corner at (685, 320).
    if (const QScreen *screen = this->screen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QString TfrmLogo::obrazekPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("skribolo-logo.jpg"));
}
