#include "profile/authenticodeform.h"

#include "app/linkicon.h"
#include "app/twips.h"
#include "profile/profile.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

authenticodeform::authenticodeform(twfunctions::State &state, DesktopServices &services, QWidget *parent)
    : QWidget(parent), shared(state), desktop(services)
{
    setObjectName(QStringLiteral("authenticodeform"));
    setWindowTitle(QStringLiteral("Register"));
    setFixedSize(twips::size(4875, 3645));

    auto label = [this](const char *name, const QString &text, QRect place) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        l->setGeometry(place);
        return l;
    };
    auto box = [this](const char *name, QRect place) {
        auto *t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setGeometry(place);
        return t;
    };

    Label10 = label("Label10",
                    QStringLiteral("Click on the icon to start the Tradewick registration process.  You must have an "
                                   "established connection to the Internet."),
                    twips::rect(720, 180, 3960, 660));
    signup = new LinkIcon(this, QStringLiteral("Image27"), QStringLiteral("Image16"), 120, 300,
                          QStringLiteral("Sign up with Tradewick"));
    Label3 = label("Label3",
                   QStringLiteral("Once you have completed the online registration, enter you Authenticode and User ID "
                                  "numbers below"),
                   twips::rect(120, 900, 4560, 660));
    Label1 = label("Label1", QStringLiteral("Authenticode"), twips::rect(120, 1710, 1500, 285));
    Text1 = box("Text1", twips::rect(1680, 1680, 3000, 345));
    Label2 = label("Label2", QStringLiteral("User ID"), twips::rect(120, 2160, 1500, 285));
    Text2 = box("Text2", twips::rect(1680, 2130, 3000, 345));
    Label4 = label("Label4", QStringLiteral("E-Mail Address"), twips::rect(120, 2610, 1500, 285));
    Text3 = box("Text3", twips::rect(1680, 2580, 3000, 345));
    Label1->setBuddy(Text1);
    Label2->setBuddy(Text2);
    Label4->setBuddy(Text3);
    Text1->setAccessibleName(Label1->text());
    Text2->setAccessibleName(Label2->text());
    Text3->setAccessibleName(Label4->text());

    Command1 = new QPushButton(QStringLiteral("Accept"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twips::rect(1680, 3075, 1500, 405));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &authenticodeform::accept);
    // Enter in any of the boxes presses Accept, as in a dialog.
    for (QLineEdit *text : {Text1, Text2, Text3})
        connect(text, &QLineEdit::returnPressed, Command1, &QPushButton::click);
    connect(signup, &LinkIcon::activated, this, &authenticodeform::signuprequested);

    // Loading: the boxes show the account values of this moment.
    Text1->setText(shared.authcode);
    Text2->setText(shared.userid);
    Text3->setText(shared.useremail);
}

void authenticodeform::mouseMoveEvent(QMouseEvent *event)
{
    signup->reset();
    QWidget::mouseMoveEvent(event);
}

void authenticodeform::accept()
{
    if (const Result<> accepted = twfunctions::acceptaccount(shared, Text1->text(), Text2->text(), Text3->text());
        !accepted) {
        desktop.message(QStringLiteral("Unable to right profile.  Please restart the application."), QString(),
                        MessageIcon::None, failuredetail(accepted.error(), shared.profilefile));
        return; // the window stays open
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}
