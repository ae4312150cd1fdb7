/*
 * Draws both link icon pictures from one themed globe. The two public functions share one painting
 * routine and differ by a flag, which adds a yellow panel behind the globe.
 */
#include "app/icons.h"

#include <QApplication>
#include <QPainter>

namespace icons {

QIcon themed(const QStringList &names, QStyle::StandardPixmap fallback)
{
    for (const QString &name : names) {
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return QApplication::style()->standardIcon(fallback);
}

namespace {
QPixmap linkpicture(int size, bool highlighted)
{
    const QIcon globe = themed({"web-browser", "applications-internet", "network-workgroup"}, QStyle::SP_DriveNetIcon);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (highlighted) {
        painter.setBrush(QColor(255, 255, 128));
        painter.setPen(QPen(QColor(0, 0, 160), 1.5));
        // The 1.5 wide pen is centred on the path, so the 0.75 inset keeps the whole stroke inside
        // the pixmap.
        painter.drawRoundedRect(QRectF(0.75, 0.75, size - 1.5, size - 1.5), 4, 4);
    }
    // Integer division: a size of 29 gives 3, leaving 23 pixels for the globe.
    const int inset = size / 8;
    globe.paint(&painter, QRect(inset, inset, size - 2 * inset, size - 2 * inset), Qt::AlignCenter,
                highlighted ? QIcon::Active : QIcon::Normal);
    return pixmap;
}
} // namespace

QPixmap linkidle(int size)
{
    return linkpicture(size, false);
}
QPixmap linkhighlighted(int size)
{
    return linkpicture(size, true);
}

} // namespace icons
