// The product list window: entry fields, the grid of products, Add/Update, Remove Item and Copy, and the selected
// product's picture.
#pragma once

#include "base/twfunctions.h"
#include "products/picturestore.h"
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
class QThreadPool;
class QTimer;

class productlistform : public QWidget
{
    Q_OBJECT
public:
    productlistform(twfunctions::State &state, DesktopServices &services, QWidget *parent = nullptr);
    ~productlistform() override;

    const products::ProductGrid &grid() const { return rows; }
    LinkIcon *uploadlink() const { return upload; }

    // The grid click on a row, as a mouse click or Space/Enter on the grid's current row does it.
    void gridclick(int row);
    void addorupdate();   // Command1, also Enter in Text4
    void removeitem();    // Command3
    void copylist();      // Command2
    void undoremove();    // Ctrl+Z in the grid: the last row removed comes back
    void choosepicture(); // "Picture…": a file chosen becomes the selected product's picture
    void removepicture(); // "Remove Picture": the selected product's picture goes to the trash
    // The selected product's picture is shown once its decode, off this window's thread, is done.
    bool previewpending() const { return previewwaiting != 0; }

    // The end of the session: the changed rows are written when no question is needed, else kept in a recovery
    // file with the reason; nothing is asked.
    void endsession();
    // The window lost the shop's lock: changed rows are kept aside with the recovery files at once (the file is
    // not written) unless the write that found the loss keeps them, and the list is shown read-only from now on.
    void keepaside(bool rows = true);
    // Rows kept from a run that did not end cleanly come back, unsaved, and are kept again at once.
    void restore(const QList<products::ProductRow> &kept);
    // Fires about two seconds after the last change of the rows, to keep them in the recovery file.
    QTimer *recoverytimer() const { return idle; }

signals:
    void uploadrequested(); // the highlighted upload icon was clicked
    // A short word on an outcome that shows nothing else, for the main window's status bar.
    void outcome(const QString &text);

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
    void showfields(const products::ProductEntry &fields);
    void clean(QLineEdit *box, QString (*cleaner)(const QString &), products::EntryField field);
    void entered(QLineEdit *box);
    void focuschanged(QWidget *old, QWidget *now);
    void showrows();
    void showcount();
    void rowschanged();
    void keeprecovery(const QString &reason = QString());
    void showreadonly();
    void buildpicture();
    QString selectedid() const;
    void showpicture();
    void showdecoded(int request, const QImage &image, const QString &text);
    void productidchanged(const QString &from, const QString &to);
    void renamepictures();

    twfunctions::State &shared;
    DesktopServices &desktop;
    products::ProductGrid rows;
    bool closed = false;
    QTimer *idle = nullptr;           // single-shot: the recovery file is written when the merchant pauses
    QObject *enterpressed = nullptr;  // the box where Enter went down, until it comes up
    bool productidleft = false;       // the Product ID box lost the focus outside this window, not yet copied
    int paintedrow = 0;               // the row painted light yellow, 0 for none
    products::PictureRenames renames; // pictures that follow a changed Product ID at the next write
    QThreadPool *previews = nullptr;  // the one thread that decodes the preview
    int previewrequest = 0;           // the latest preview asked for; an older one's result is dropped
    int previewwaiting = 0;           // the preview asked for and not shown yet, 0 for none

    QFrame *Frame2, *Frame1;
    QRadioButton *Option1, *Option2;
    QLabel *Label1, *Label2, *Label3, *Label5, *Label39, *Label38, *Label24, *Label4, *Label6, *Label8;
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text6;
    LinkIcon *upload; // Image28 idle, Image7 highlighted
    QPushButton *Command1, *Command2, *Command3;
    QLabel *picturebox, *picturesize;
    QPushButton *picturebutton, *removepicturebutton;
    QTableWidget *Grid1;
    QPlainTextEdit *Text5;
};
