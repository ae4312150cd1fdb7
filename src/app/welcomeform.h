// The first start from the menu: what a shop folder is, and the three ways to one (the sample shop, a new empty
// shop, a shop folder the merchant has); also when the folder used last is gone.
#pragma once

#include "base/desktopservices.h"

#include <QDialog>

class QLabel;
class QPushButton;

class welcomeform : public QDialog
{
    Q_OBJECT
public:
    // `missing`: the folder used last that is not there any more, named in the window ("" on a first start). The
    // sample shop is made in `home` from the catalogue `sample` ("" when none is installed).
    welcomeform(DesktopServices &services, const QString &missing, const QString &home, const QString &sample,
                QWidget *parent = nullptr);

    // The shop folder chosen, once the window is accepted.
    QString folder() const { return chosen; }

public slots:
    void opensample(); // Command1
    void newshop();    // Command2
    void openfolder(); // Command3

protected:
    void showEvent(QShowEvent *event) override;

private:
    void take(const QString &folder);

    DesktopServices &desktop;
    QString lastfolder;
    QString homefolder;
    QString catalogue;
    QString chosen;

    QLabel *Label1 = nullptr; // the heading
    QLabel *Label2 = nullptr; // what a shop folder is
    QLabel *Label3 = nullptr; // the folder used last, when it is gone
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
};
