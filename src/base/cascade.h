// Where a new window of a cascade opens on the main window's background: pure geometry, in the background's pixels.
#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <optional>

namespace cascade {

struct Background
{
    QSize room;                 // the background in view
    QSize window;               // the new window's whole frame
    QPoint first;               // the designed place of the first window
    int step = 0;               // one title bar's height
    std::optional<QPoint> last; // the place of the window of the cascade opened last, while it is open
    QList<QPoint> open;         // the places of every open window of the cascade
};

// The new window's place. The first goes to its designed place, moved up and left as far as the whole window needs
// (never past the top left corner). Each next one steps down and right from the last by a title bar's height while
// it fits whole; where a step down would not fit it steps right only (moved up as far as a taller window needs);
// where neither fits, or the step lands within a step of an open window's place, the cascade starts again at the
// left edge, on the first window's row, then on the rows above and below it, at the first place a step clear of
// every open window. Only a window larger than the background scrolls inside its frame: a wider one needs half its
// width on the background, a taller one the background's whole height, so that it steps right only. On a background
// too full for any clear place a window goes where it is farthest from every open window's place.
QPoint place(const Background &background);

} // namespace cascade
