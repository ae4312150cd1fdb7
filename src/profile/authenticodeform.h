// The account window: the Authenticode, User ID and e-mail address of the merchant's service account.
#pragma once

#include "base/twfunctions.h"

#include <QWidget>

class LinkIcon;
class QLabel;
class QLineEdit;
class QPushButton;

class authenticodeform : public QWidget
{
    Q_OBJECT
public:
    authenticodeform(twfunctions::State &state, DesktopServices &services, QWidget *parent = nullptr);

    LinkIcon *signuplink() const { return signup; }

signals:
    void signuprequested(); // the highlighted sign-up icon was clicked

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void accept();

    twfunctions::State &shared;
    DesktopServices &desktop;

    QLabel *Label10, *Label3, *Label1, *Label2, *Label4;
    LinkIcon *signup; // Image27 idle, Image16 highlighted
    QLineEdit *Text1, *Text2, *Text3;
    QPushButton *Command1;
};
