/*
 * Edits a copy of the shop's settings: the constructor fills the boxes from the settings passed
 * in, and accept() writes the boxes back to the copy once they pass its checks. Until then, and
 * after Cancel, settings() returns what was passed in. An empty language or currency is filled
 * with a proposal, so OK on an untouched window stores that proposal.
 */
#include "wizard/pagesettingsform.h"

#include "base/settings.h"
#include "wizard/pagewords.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

pagesettingsform::pagesettingsform(const twfunctions::ShopSettings &settings, QWidget *parent)
    : QDialog(parent), shop(settings)
{
    setObjectName(QStringLiteral("pagesettingsform"));
    setWindowTitle(QStringLiteral("Page settings"));

    auto line = [this](const char *name, const QString &text, const QString &placeholder) {
        auto *edit = new QLineEdit(text, this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setPlaceholderText(placeholder);
        return edit;
    };
    Text1 = line("Text1", settings.title, QStringLiteral("Shop"));
    Text2 =
        line("Text2", settings.lang.isEmpty() ? twfunctions::proposedlanguage() : settings.lang, QStringLiteral("en"));
    Text3 = line("Text3", settings.currency.isEmpty() ? twfunctions::proposedcurrency() : settings.currency,
                 QStringLiteral("none"));
    // The text is already in the box, so this also cuts a longer stored currency down to three
    // characters.
    Text3->setMaxLength(3);

    // A choice the shop has made wins; with none stored, the box shows the style's scheme, checked
    // for "https". The value is kept so that accept() can tell a merchant's change from an
    // untouched box.
    httpsshown = settings.carthttps.value_or(twfunctions::stylecartscheme(settings.style) == QLatin1String("https"));
    Check1 = new QCheckBox(QStringLiteral("The cart is reached over &HTTPS"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(httpsshown);
    auto *schemehint = new QLabel(this);
    schemehint->setObjectName(QStringLiteral("Label6"));
    schemehint->setWordWrap(true);
    QString said = QStringLiteral("The cart forms post to https:// when it is checked, to http:// when not.");
    if (!settings.carthttps)
        said += QStringLiteral(" Unchanged, it follows the page style: HTTPS for the modern page.");
    // The variable is only reported here: it changes neither the box nor what accept() stores.
    if (const std::optional<QString> fromenv = ::settings::cartschemefromenv())
        said += QStringLiteral(" TRADEWICK_CART_SCHEME=%1 is set and goes before this box.").arg(*fromenv);
    schemehint->setText(said);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Shop name:"), Text1);
    form->addRow(QStringLiteral("&Language:"), Text2);
    form->addRow(QStringLiteral("&Currency:"), Text3);
    auto *hint = new QLabel(QStringLiteral("The shop name is the modern page's title and heading. The language is a "
                                           "tag such as en or de-CH; the currency a code such as EUR, or empty."),
                            this);
    hint->setWordWrap(true);

    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setWordWrap(true);
    // A tag that is not valid yet clears the note, so that half-typed text is not called
    // untranslated. An empty box is let through, since wordsnote() reads it as English.
    const auto sayswords = [this] {
        const QString lang = Text2->text().trimmed();
        Label5->setText(lang.isEmpty() || twfunctions::validlanguagetag(lang) ? wizard::wordsnote(lang) : QString());
    };
    // Called once by hand: the text was set before the connection was made, so textChanged does
    // not tell of it.
    sayswords();
    connect(Text2, &QLineEdit::textChanged, this, sayswords);

    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    Label4->setStyleSheet(QStringLiteral("color: #a40000"));
    Label4->hide();

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &pagesettingsform::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &pagesettingsform::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(Label5);
    layout->addWidget(Check1);
    layout->addWidget(schemehint);
    layout->addWidget(Label4);
    layout->addWidget(buttons);
}

void pagesettingsform::accept()
{
    const QString lang = Text2->text().trimmed();
    const QString currency = Text3->text().trimmed();
    QLineEdit *wrong = nullptr;
    // The language is checked first, so one mistake is shown at a time; both boxes may be empty.
    if (!lang.isEmpty() && !twfunctions::validlanguagetag(lang)) {
        Label4->setText(QStringLiteral("The language \"%1\" is not a language tag: two or three letters, such as en, "
                                       "then optional parts such as -CH.")
                            .arg(lang));
        wrong = Text2;
    } else if (!currency.isEmpty() && !twfunctions::validcurrencycode(currency)) {
        Label4->setText(
            QStringLiteral("The currency \"%1\" is not a currency code: three capital letters, such as EUR.")
                .arg(currency));
        wrong = Text3;
    }
    // Returning without QDialog::accept() keeps the window open, with the wrong text selected for
    // typing over; shop is still untouched.
    if (wrong) {
        Label4->show();
        wrong->setFocus();
        wrong->selectAll();
        return;
    }
    shop.title = Text1->text();
    shop.lang = lang;
    shop.currency = currency;
    // With no stored choice and the box shown checked, OK leaves carthttps unset and the cart goes
    // on following the style; unchecking the box stores false.
    if (Check1->isChecked() != httpsshown)
        shop.carthttps = Check1->isChecked();
    QDialog::accept();
}
