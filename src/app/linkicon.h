// A link icon: an idle and a highlighted picture at the same place; moving over the idle one highlights it,
// a click on the highlighted one runs its shortcut, and the window's background returns it to idle.
#pragma once

#include <QLabel>
#include <QObject>

class LinkIcon : public QObject
{
    Q_OBJECT
public:
    // Creates both pictures on `form` at the given place (twips); they are named idleName and highlightedName.
    LinkIcon(QWidget *form, const QString &idleName, const QString &highlightedName, int left, int top,
             const QString &accessibleName);

    QLabel *idle() const { return idleImage; }
    QLabel *highlighted() const { return highlightedImage; }
    bool ishighlighted() const { return highlightedImage->isVisible(); }

    void highlight();
    void reset(); // back to idle

signals:
    void hovered();   // the idle picture was highlighted by the mouse
    void activated(); // the highlighted picture was clicked

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *idleImage;
    QLabel *highlightedImage;
};
