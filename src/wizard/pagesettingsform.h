// The "Page settings" window of the wizard: the shop's name, language and currency for the modern page, and whether
// its cart is reached over HTTPS.
#pragma once

#include "base/shopsettings.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

class pagesettingsform : public QDialog
{
    Q_OBJECT
public:
    // Shows the shop's settings; an empty language or currency is proposed from the desktop's locale.
    pagesettingsform(const twfunctions::ShopSettings &settings, QWidget *parent = nullptr);

    // The settings as typed, once OK has taken them.
    twfunctions::ShopSettings settings() const { return shop; }

    void accept() override;

private:
    twfunctions::ShopSettings shop;
    QLineEdit *Text1, *Text2, *Text3;
    QCheckBox *Check1; // "The cart is reached over HTTPS": the shop's choice, else its style's default
    bool httpsshown;   // what Check1 showed at first: the choice is kept only once the merchant changes it
    QLabel *Label4;    // what is wrong with what was typed
    QLabel *Label5;    // which words the modern page gets for the language typed
    QDialogButtonBox *buttons;
};
