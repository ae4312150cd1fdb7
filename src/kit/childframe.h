// The frame a window has inside the main window, and a child too large for the background scrolling inside it.
#pragma once

class QMdiSubWindow;
class QSize;
class QWidget;

namespace childframe {

// The main window's frame around the window (directly, or around the scroll area it was put in); nullptr when the
// window is not a child of the main window.
QMdiSubWindow *of(QWidget *form);

// Closes the window through its frame, so that the frame goes with it (and asks what its close box asks).
void close(QWidget *form);

// Brings the window's frame to the front of the background and makes it the active child (shown normal when it
// was minimised), so that a question it is about to ask is seen beside the window it is about.
void bringforward(QWidget *form);

// Keeps the frame within `room`: a window whose fixed size is larger goes into a scroll area inside the frame, and
// the frame shrinks to the room, so that its title bar and close box stay in view and every control is reached by
// scrolling the window's own content; a sizable one is made smaller. A window that fits is left as it is.
void fitwithin(QMdiSubWindow *sub, const QSize &room);

// From now on a frame made is told to screen readers by its window's accessible name, where the window has one
// (Qt's own reads the frame's title alone, with the unsaved mark's placeholder taken out): a window whose title
// carries a state in a mark says it in words. Else, and for frames made before, the title as Qt reads it. Once is
// enough; again, it does nothing.
void announcewindownames();

// Tells screen readers that the frame around the window (if any) now has another name.
void namechanged(QWidget *form);

} // namespace childframe
