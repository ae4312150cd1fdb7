#include "base/cascade.h"

#include <algorithm>
#include <cstdlib>

namespace cascade {

QPoint place(const Background &b)
{
    // What must lie on the background: the whole window on each side where it fits, else half of it.
    const auto need = [](int window, int room) { return window <= room ? window : std::min(window / 2, room); };
    const QSize needed(need(b.window.width(), b.room.width()), need(b.window.height(), b.room.height()));
    const QPoint first(std::max(0, std::min(b.first.x(), b.room.width() - b.window.width())),
                       std::max(0, std::min(b.first.y(), b.room.height() - b.window.height())));
    if (!b.last)
        return first;
    const int step = std::max(1, b.step);
    const auto fits = [&](QPoint p) {
        return p.x() >= 0 && p.y() >= 0 && p.x() + needed.width() <= b.room.width() &&
               p.y() + needed.height() <= b.room.height();
    };
    // Clear of an open window: a title bar's height or more away from its place, across or down.
    const auto clear = [&](QPoint p) {
        return std::all_of(b.open.cbegin(), b.open.cend(), [&](QPoint q) {
            return std::abs(p.x() - q.x()) >= step || std::abs(p.y() - q.y()) >= step;
        });
    };
    // Down and right from the last; where down would not fit, right only, moved up as far as a taller window needs.
    const int maxy = b.room.height() - needed.height();
    const QPoint last = *b.last;
    const QPoint next(last.x() + step,
                      last.y() + step <= maxy ? last.y() + step : std::max(0, std::min(last.y(), maxy)));
    if (fits(next) && clear(next))
        return next;
    // Starting again at the left edge: the first window's row, then the rows above it, then those below.
    QList<int> rows;
    for (int y = first.y(); y >= 0; y -= step)
        rows << y;
    for (int y = first.y() + step; y + needed.height() <= b.room.height(); y += step)
        rows << y;
    for (int y : rows) {
        for (QPoint p(0, y); fits(p); p.rx() += step) {
            if (clear(p))
                return p;
        }
    }
    return QPoint(0, first.y());
}

} // namespace cascade
