// Window geometry is designed in twips: 1440 to the inch, 15 to a device-independent pixel at the design font.
// A larger application font scales the whole design, so captions keep their room; at the design font nothing moves.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace twips {

inline constexpr int perpixel = 15;

// The design's scale: the application font's height over the design font's (Qt's default font on Debian, 9 pt
// Sans Serif, which is DejaVu Sans), never below 1.
double scale();

int px(int twips);
int frompx(int pixels);

inline QRect rect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}
inline QSize size(int width, int height)
{
    return QSize(px(width), px(height));
}
inline QPoint point(int left, int top)
{
    return QPoint(px(left), px(top));
}

} // namespace twips
