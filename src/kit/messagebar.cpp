/*
 * Shows the current messages as one wrapped text beside a dismiss button, in a frame that starts
 * hidden. New messages replace the old text as a whole, while an empty list takes the same path as
 * the button. Both paths return early when nothing would change, so the signal reaches the window
 * only for a real change of text or visibility.
 */
#include "kit/messagebar.h"

#include "kit/controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

MessageBar::MessageBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("messagebar"));
    setFrameShape(QFrame::StyledPanel);
    twips::yellowpanel(this, twips::paleyellow);
    messages = new QLabel(this);
    messages->setObjectName(QStringLiteral("messagetext"));
    messages->setWordWrap(true);
    // As plain text, a message holding < or & appears as it stands and is not read as markup.
    messages->setTextFormat(Qt::PlainText);
    messages->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    messages->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    close = new QToolButton(this);
    close->setObjectName(QStringLiteral("dismiss"));
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QStringLiteral("Dismiss"));
    close->setAccessibleName(QStringLiteral("Dismiss"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 4, 4);
    row->addWidget(messages, 1);
    row->addWidget(close, 0, Qt::AlignTop);
    connect(close, &QToolButton::clicked, this, &MessageBar::dismiss);
    hide();
}

void MessageBar::say(const QStringList &said)
{
    if (said.isEmpty()) {
        dismiss();
        return;
    }
    const QString text = said.join(QStringLiteral("\n"));
    // Said again as it stands (a page saved again with the same warning): nothing changes, nothing is laid out again.
    if (!isHidden() && messages->text() == text)
        return;
    messages->setText(text);
    setAccessibleDescription(messages->text());
    show();
    emit changed();
}

void MessageBar::dismiss()
{
    if (isHidden() && messages->text().isEmpty())
        return;
    messages->clear();
    hide();
    emit changed();
}

QString MessageBar::text() const
{
    // isVisibleTo leaves the window's own state out, so a bar that is set to show gives its text
    // even before its window is shown.
    return isVisibleTo(parentWidget()) ? messages->text() : QString();
}

int MessageBar::neededheight(int width) const
{
    const QMargins m = layout()->contentsMargins();
    // At width 400, with spacing 6 and a button 22 wide, 400 - 8 - 4 - 6 - 22 leaves 360 for the
    // text.
    const int textwidth = width - m.left() - m.right() - layout()->spacing() - close->sizeHint().width();
    const int text = messages->heightForWidth(std::max(textwidth, 1));
    return std::max(text, close->sizeHint().height()) + m.top() + m.bottom() + 2 * frameWidth();
}
