// The product list window: entry fields, the grid of products, Add/Update, Remove Item and Copy.
#pragma once

#include "app/twfunctions.h"
#include "products/productgrid.h"

#include <QWidget>

class LinkIcon;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class productlistform : public QWidget
{
    Q_OBJECT
public:
    productlistform(twfunctions::State &state, DesktopServices &services, QWidget *parent = nullptr);
    ~productlistform() override;

    const twfunctions::ProductGrid &grid() const { return rows; }
    LinkIcon *uploadlink() const { return upload; }

    // The grid click on a row, as a mouse click or Space/Enter on the grid's current row does it.
    void gridclick(int row);
    void addorupdate(); // Command1, also Enter in Text4
    void removeitem();  // Command3
    void copylist();    // Command2

signals:
    void uploadrequested(); // the highlighted upload icon was clicked

protected:
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void buildentry();
    void buildhelp();
    void buildgrid();
    void connectcontrols();
    void chooseoption(bool optionitem);
    void showfields(const twfunctions::ProductEntry &fields);
    void clean(QLineEdit *box, QString (*cleaner)(const QString &));
    void entered(QLineEdit *box);
    void focuschanged(QWidget *old, QWidget *now);
    void showrows();
    void showcount();

    twfunctions::State &shared;
    DesktopServices &desktop;
    twfunctions::ProductGrid rows;
    bool closed = false;
    QObject *enterpressed = nullptr; // the box where Enter went down, until it comes up
    bool productidleft = false;      // the Product ID box lost the focus outside this window, not yet copied
    int paintedrow = 0;              // the row painted light yellow, 0 for none

    QFrame *Frame2, *Frame1;
    QRadioButton *Option1, *Option2;
    QLabel *Label1, *Label2, *Label3, *Label5, *Label39, *Label38, *Label24, *Label4, *Label6, *Label8;
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text6;
    LinkIcon *upload; // Image28 idle, Image7 highlighted
    QPushButton *Command1, *Command2, *Command3;
    QTableWidget *Grid1;
    QPlainTextEdit *Text5;
};
