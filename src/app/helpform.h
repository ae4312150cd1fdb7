// The help window: the web site's address, the support e-mail address and three link icons (the book download,
// the home page twice).
#pragma once

#include "base/shortcuts.h"

#include <QWidget>

class LinkIcon;
class QAction;
class QLabel;

class helpform : public QWidget
{
    Q_OBJECT
public:
    // `homepage` is the main window's Home page command, which two of the icons run.
    explicit helpform(QAction *homepage, QWidget *parent = nullptr);

    QList<LinkIcon *> linkicons() const { return {book, site, support}; }

signals:
    void shortcutrequested(twfunctions::Shortcut shortcut); // the book download

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QLabel *Label1, *VisitLabel, *Label28, *Label31, *Label32, *Label14;
    LinkIcon *book;    // Image1 idle, Image2 highlighted
    LinkIcon *site;    // Image29 idle, Image11 highlighted
    LinkIcon *support; // Image36 idle, Image35 highlighted
};
