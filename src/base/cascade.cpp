#include "base/cascade.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace cascade {

QPoint place(const Background &b)
{
    // What must lie on the background: the whole window where it fits; of a wider one half its width, of a taller
    // one the background's whole height (it never steps down, where it would lose more of its height).
    const QSize needed(b.window.width() <= b.room.width() ? b.window.width()
                                                          : std::min(b.window.width() / 2, b.room.width()),
                       std::min(b.window.height(), b.room.height()));
    const QPoint first(std::max(0, std::min(b.first.x(), b.room.width() - b.window.width())),
                       std::max(0, std::min(b.first.y(), b.room.height() - b.window.height())));
    if (!b.last)
        return first;
    const int step = std::max(1, b.step);
    const auto fits = [&](QPoint p) {
        return p.x() >= 0 && p.y() >= 0 && p.x() + needed.width() <= b.room.width() &&
               p.y() + needed.height() <= b.room.height();
    };
    // How far a place is from the nearest open window's place, across or down; a step or more is clear of it.
    const auto distance = [&](QPoint p) {
        int nearest = std::numeric_limits<int>::max();
        for (QPoint q : b.open)
            nearest = std::min(nearest, std::max(std::abs(p.x() - q.x()), std::abs(p.y() - q.y())));
        return nearest;
    };
    // Down and right from the last; where down would not fit, right only, moved up as far as a taller window needs.
    const int maxy = b.room.height() - needed.height();
    const QPoint last = *b.last;
    const QPoint next(last.x() + step,
                      last.y() + step <= maxy ? last.y() + step : std::max(0, std::min(last.y(), maxy)));
    if (fits(next) && distance(next) >= step)
        return next;
    // Starting again at the left edge: the first window's row, then the rows above it, then those below. On a
    // background too full for a clear place, the place farthest from every open window.
    QList<int> rows;
    for (int y = first.y(); y >= 0; y -= step)
        rows << y;
    for (int y = first.y() + step; y + needed.height() <= b.room.height(); y += step)
        rows << y;
    QPoint best(0, first.y());
    int farthest = -1;
    for (int y : rows) {
        for (QPoint p(0, y); fits(p); p.rx() += step) {
            const int away = distance(p);
            if (away >= step)
                return p;
            if (away > farthest) {
                best = p;
                farthest = away;
            }
        }
    }
    return best;
}

} // namespace cascade
