/*
 * Carries text into and out of a QPlainTextEdit by way of the two twfunctions conversions. The
 * paragraph mark chosen on the way in is stored on the box itself as a property, and reading the
 * text out needs that same mark. A separate event filter handles Shift+Enter.
 */
#include "kit/plaintextbox.h"

#include "base/textfiles.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace plaintextbox {

namespace {
const char paragraphproperty[] = "tradewickParagraphMark";

QChar paragraphmark(const QPlainTextEdit *box)
{
    // A box that settext() has not filled has no such property and gives a null QChar.
    const QVariant mark = box->property(paragraphproperty);
    return mark.isValid() ? QChar(char16_t(mark.toUInt())) : QChar();
}

class LineEnds : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            auto *box = qobject_cast<QPlainTextEdit *>(watched);
            if (box && !box->isReadOnly() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & Qt::ShiftModifier)) {
                box->textCursor().insertBlock();
                box->ensureCursorVisible();
                // Taking the event here keeps the box from adding its own U+2028 after the new
                // block.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void keeplineends(QPlainTextEdit *box)
{
    box->installEventFilter(new LineEnds(box));
}

void settext(QPlainTextEdit *box, const QString &text, bool undoable)
{
    const twfunctions::EditorBoxText boxed = twfunctions::toeditorbox(text, paragraphmark(box));
    // Stored before the text goes in, so a slot run by the box's textChanged already reads with
    // the new mark.
    box->setProperty(paragraphproperty, uint(boxed.paragraph.unicode()));
    if (!undoable) {
        // setPlainText also clears the undo history.
        box->setPlainText(boxed.text);
        return;
    }
    QTextCursor cursor(box->document());
    // The edit block makes the removal of the old text and the insertion a single Undo step.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(boxed.text);
    cursor.endEditBlock();
}

QString text(const QPlainTextEdit *box)
{
    // toRawText, not toPlainText: the latter turns every no-break space into a plain one, and a U+2028 into a
    // line end.
    return twfunctions::fromeditorbox(box->document()->toRawText(), paragraphmark(box));
}

} // namespace plaintextbox
