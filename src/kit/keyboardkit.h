// What the keyboard needs in every window: a focus ring that shows where the keys go, and Enter pressing a focused
// push button as Space does.
#pragma once

#include <QColor>

class QPalette;
class QWidget;

namespace keyboardkit {

// Installed once for the application (again, it does nothing): from then on every focused control carries the ring.
void install();

// The ring: this many pixels wide, one pixel clear of the control's edge.
constexpr int ringwidth = 2;
constexpr int ringgap = 1;

// The ring's colour on a background: the selection colour while it stands out at least 3:1 from the background,
// else a darker (or lighter) shade of it, else the text colour.
QColor ringcolour(const QPalette &palette, const QColor &background);

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b);

// The ring now on screen, for tests; nullptr when no control has the focus.
QWidget *ring();

} // namespace keyboardkit
