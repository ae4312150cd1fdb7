// Window geometry is designed in twips: 1440 to the inch, 15 to a device-independent pixel.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtMath>

namespace twips {

inline constexpr int perPixel = 15;

constexpr int px(int twips)
{
    return (twips + (twips >= 0 ? perPixel / 2 : -perPixel / 2)) / perPixel;
}
constexpr int fromPx(int pixels)
{
    return pixels * perPixel;
}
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
