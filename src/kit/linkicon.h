// A link icon: an idle and a highlighted picture at the same place; moving over the idle one highlights it,
// a click on the highlighted one runs its shortcut, and the window's background returns it to idle.
// Both pictures are buttons to the keyboard and to screen readers: Tab reaches the icon (and highlights it),
// Space or Enter runs it.
#pragma once

#include <QAbstractButton>
#include <QObject>

class LinkPicture : public QAbstractButton
{
    Q_OBJECT
public:
    LinkPicture(bool highlighted, QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool lit;
};

class LinkIcon : public QObject
{
    Q_OBJECT
public:
    // Creates both pictures on `form` at the given place (twips); they are named idlename and highlightedname.
    LinkIcon(QWidget *form, const QString &idlename, const QString &highlightedname, int left, int top,
             const QString &accessibleName);

    QAbstractButton *idle() const { return idleimage; }
    QAbstractButton *highlighted() const { return highlightedimage; }
    bool ishighlighted() const { return highlightedimage->isVisibleTo(highlightedimage->parentWidget()); }

    void highlight();
    void reset(); // back to idle

signals:
    void hovered();   // the idle picture was highlighted
    void activated(); // the highlighted picture was clicked, or pressed from the keyboard

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LinkPicture *idleimage;
    LinkPicture *highlightedimage;
};
