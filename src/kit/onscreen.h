// Keeps top-level windows wholly on the screen: a window larger than the screen's free area, or opened at a point
// near its edge, would have its frame buttons, status bar or lowest controls out of reach.
#pragma once

class QWidget;

namespace onscreen {

// Whether fitting may make the window smaller: not a window put back at the size the merchant gave it last time.
enum class Size { Shrink, Keep };

// Moves the window, frame included, into its screen's available area, and shrinks it first when it is larger and
// its size is not fixed (and `size` allows it). A window whose frame is not known yet (never shown) counts its
// parent window's frame.
void fit(QWidget *window, Size size = Size::Shrink);

// Fits the window now, and once more as soon as the window manager has put its frame around it (it is known only
// some time after the window is first shown).
void fitwhenframed(QWidget *window, Size size = Size::Shrink);

} // namespace onscreen
