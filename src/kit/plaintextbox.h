// A plain-text box that gives back the text it was given, character for character, with CR LF between its lines.
#pragma once

#include <QString>

class QPlainTextEdit;

namespace plaintextbox {

// Makes the box's Shift+Enter a line end like Enter (the box would put a U+2028 there, which a page keeps as a
// character, not as a line end).
void keeplineends(QPlainTextEdit *box);

// Shows text in the box; a U+2029 of it stays one (see toeditorbox). `undoable`: as an edit of its own, so that
// Undo brings the text before it back.
void settext(QPlainTextEdit *box, const QString &text, bool undoable = false);

// The box's text on its way out: CR LF line ends, every other character as it stands (a no-break space too).
QString text(const QPlainTextEdit *box);

} // namespace plaintextbox
