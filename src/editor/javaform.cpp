#include "editor/javaform.h"

#include "base/javafile.h"
#include "base/pagewarnings.h"
#include "base/shopsettings.h"
#include "kit/controls.h"
#include "kit/twips.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

javaform::javaform(twfunctions::State &state, DesktopServices &services, QWidget *parent)
    : QWidget(parent), desktop(services)
{
    setObjectName(QStringLiteral("javaform"));
    setWindowTitle(QStringLiteral("JavaScript Program Code"));
    setFixedSize(twips::size(7650, 6675));

    Label1 = new QLabel(
        QStringLiteral("Place the JavaScript code between the <HEAD></HEAD> tags in your HTML document."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText); // the tags are text, not markup
    Label1->setWordWrap(true);
    twips::yellowpanel(Label1);
    Label1->setGeometry(twips::rect(0, 0, 7650, 480));

    // A second line under the label when the library sends orders to another cart than the cart buttons.
    librarytext = twfunctions::loadjavafile(state, desktop);
    // Both styles' schemes, as this shop's settings make them.
    twfunctions::ShopSettings shop = twfunctions::readshopsettings(twfunctions::shopsettingspath(state.apppath))
                                         .value_or(twfunctions::ShopSettings{});
    shop.style = twfunctions::PageStyle::Classic;
    const QString classic = twfunctions::cartscheme(shop);
    shop.style = twfunctions::PageStyle::Modern;
    const std::optional<QString> carthost =
        twfunctions::libraryviewernote(librarytext, classic, twfunctions::cartscheme(shop));
    Label2 = new QLabel(carthost.value_or(QString()), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setWordWrap(true);
    twips::yellowpanel(Label2);
    const QRect below = twips::rect(0, 480, 7650, 0);
    const int warningheight = carthost ? Label2->heightForWidth(below.width()) + 2 : 0; // in pixels, all its lines
    Label2->setGeometry(below.adjusted(0, 0, 0, warningheight));
    Label2->setVisible(carthost.has_value());

    Command1 = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAccessibleName(Command1->text());
    Command1->setGeometry(twips::rect(0, 480, 7650, 375).translated(0, warningheight));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("JavaScript library code"));
    Text1->setReadOnly(true); // read only, yet it still scrolls and selects
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setGeometry(twips::rect(0, 855, 7650, 6675 - 855).adjusted(0, warningheight, 0, 0));

    connect(Command1, &QPushButton::clicked, this, &javaform::copytoclipboard);

    // Loading: the library is read once, above; bringing the window to the front later does not read it again.
    Text1->setPlainText(librarytext);
}

void javaform::copytoclipboard()
{
    // The box is read only, so its text is the library text as read, CR LF line ends included.
    desktop.setclipboardtext(librarytext);
    emit outcome(QStringLiteral("JavaScript copied: paste it between the <HEAD></HEAD> tags of your page"));
}
