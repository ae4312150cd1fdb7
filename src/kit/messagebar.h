// A message bar along the foot of a window: what the merchant must act on, shown whole (wrapped, never cut), until
// it is dismissed or the next message takes its place.
#pragma once

#include <QFrame>
#include <QStringList>

class QLabel;
class QToolButton;

class MessageBar : public QFrame
{
    Q_OBJECT
public:
    explicit MessageBar(QWidget *parent);

    // Shows the messages, one paragraph each, in place of what the bar said before; none hides the bar.
    void say(const QStringList &messages);
    void dismiss();
    QString text() const;

    // The height the bar needs at the given width to show its messages whole.
    int neededheight(int width) const;

signals:
    // Shown, hidden or given another text: the window makes room for it.
    void changed();

private:
    QLabel *messages;
    QToolButton *close;
};
