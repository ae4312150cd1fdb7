#include "kit/twips.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QtMath>

#include <algorithm>

namespace twips {

namespace {
// Qt's default application font on Debian, the font the twips of the windows were laid out for.
const char *const designfamily = "DejaVu Sans";
constexpr qreal designpoints = 9;
} // namespace

double scale()
{
    if (!qGuiApp)
        return 1.0;
    const qreal design = QFontMetricsF(QFont(QString::fromLatin1(designfamily), designpoints)).height();
    const qreal current = QFontMetricsF(QGuiApplication::font()).height();
    return design > 0 ? std::max(1.0, double(current / design)) : 1.0;
}

int px(int twips)
{
    return qRound(twips * scale() / perpixel);
}

int frompx(int pixels)
{
    return qRound(pixels * perpixel / scale());
}

} // namespace twips
