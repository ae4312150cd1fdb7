/*
 * Builds a fixed-size window with three text boxes filled from the shared state, and passes their
 * texts to profile::acceptaccount when Accept is pressed. The boxes are read only at that moment,
 * so typing alone changes nothing in the state. The sign-up icon does no work here: its activation
 * is passed on as signuprequested. The window closes itself only after acceptaccount succeeds.
 */
#include "profile/authenticodeform.h"

#include "kit/childframe.h"
#include "kit/controls.h"
#include "kit/linkicon.h"
#include "kit/twips.h"
#include "profile/profile.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

authenticodeform::authenticodeform(twfunctions::State &state, DesktopServices &services, QWidget *parent)
    : QWidget(parent), shared(state), desktop(services)
{
    setObjectName(QStringLiteral("authenticodeform"));
    setWindowTitle(QStringLiteral("Register"));
    setFixedSize(twips::size(4875, 3645));

    using twips::label;
    using twips::textbox;
    Label10 = label(this, "Label10",
                    QStringLiteral("Click on the icon to start the Tradewick registration process.  You must have an "
                                   "established connection to the Internet."),
                    twips::rect(720, 180, 3960, 660));
    signup = new LinkIcon(this, QStringLiteral("Image27"), QStringLiteral("Image16"), 120, 300,
                          QStringLiteral("Sign up with Tradewick"));
    Label3 = label(this, "Label3",
                   QStringLiteral("Once you have completed the online registration, enter you Authenticode and User ID "
                                  "numbers below"),
                   twips::rect(120, 900, 4560, 660));
    Label1 = label(this, "Label1", QStringLiteral("Authenticode"), twips::rect(120, 1710, 1500, 285));
    Text1 = textbox(this, "Text1", Label1, twips::rect(1680, 1680, 3000, 345));
    Label2 = label(this, "Label2", QStringLiteral("User ID"), twips::rect(120, 2160, 1500, 285));
    Text2 = textbox(this, "Text2", Label2, twips::rect(1680, 2130, 3000, 345));
    Label4 = label(this, "Label4", QStringLiteral("E-Mail Address"), twips::rect(120, 2610, 1500, 285));
    Text3 = textbox(this, "Text3", Label4, twips::rect(1680, 2580, 3000, 345));

    Command1 = twips::pushbutton(this, "Command1", QStringLiteral("Accept"), twips::rect(1680, 3075, 1500, 405));
    // A default button answers Enter by itself only inside a QDialog, and this is a plain QWidget;
    // that is why returnPressed of each box is connected below.
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &authenticodeform::accept);
    // Enter in any of the boxes presses Accept, as in a dialog.
    for (QLineEdit *text : {Text1, Text2, Text3})
        connect(text, &QLineEdit::returnPressed, Command1, &QPushButton::click);
    connect(signup, &LinkIcon::activated, this, &authenticodeform::signuprequested);

    // Disabling the button blocks the Enter route too, because QPushButton::click does nothing on
    // a disabled button.
    if (shared.readonly) {
        Command1->setEnabled(false);
        Command1->setToolTip(datafile::readonlyreason());
    }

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
    // The texts go over as typed, without trimming. With an empty first box acceptaccount writes
    // no file and still succeeds, so the window closes in that case as well.
    const Result<> accepted = profile::acceptaccount(shared, desktop, Text1->text(), Text2->text(), Text3->text());
    if (!accepted) {
        // A cancelled write shows no message here, but like any other failure it leaves the window
        // open with the typed texts intact.
        if (accepted.error().kind != FailureKind::Cancelled) {
            desktop.message(QStringLiteral("Unable to right profile.  Please restart the application."), QString(),
                            MessageIcon::None,
                            failuredetail(accepted.error(), QDir::toNativeSeparators(shared.profilefile)));
        }
        return; // the window stays open
    }
    childframe::close(this);
}
