// The wizard window: the HTML Wizard (a page list made into a shop page) or the Button Foundry (single buttons),
// chosen by pagemode when the window opens. A thin window over the product tree, the page items and the generators.
#pragma once

#include "base/shopsettings.h"
#include "base/twfunctions.h"
#include "wizard/pagegenerator.h"
#include "wizard/pageitems.h"
#include "wizard/producttree.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QWidget>
#include <memory>

class MessageBar;
class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class builderform : public QWidget
{
    Q_OBJECT
public:
    // Load steps 1 and 2: the flags, the caption and the controls of the mode that pagemode holds now.
    builderform(twfunctions::State &state, DesktopServices &services, QWidget *parent = nullptr);
    ~builderform() override;

    // Load step 3: builds the product tree. It lets other events run while it works; the window may close meanwhile.
    void load();

    bool pagemode() const { return htmlwizard; }
    // The window's number among the open windows of its mode, shown in its title from 2 on.
    int number() const { return titlenumber; }
    void setnumber(int number);
    bool savedflag() const { return items.savedflag; }
    bool notselectable() const { return items.notselectable; }
    const wizard::ProductTree &producttree() const { return tree; }
    const wizard::PageItems &pageitems() const { return items; }

    // The image key a tree view item shows (its "closed", "open", "leaf" or "used").
    static constexpr int imagekeyrole = Qt::UserRole + 1;

signals:
    // Code View has put the page text into editortext: a new editor window is to show it, keeping the encoding
    // "temp.html" was written in (that of the library the page holds).
    void editorrequested(const TextFormat &format);
    // A short word on an outcome that shows nothing else (a page saved, code copied, a browser that did not start).
    void outcome(const QString &text);
    // The shop's page settings were written to shop.ini: every wizard window is to show them.
    void shopsettingschanged(const twfunctions::ShopSettings &settings);

public slots:
    // Shows the shop's page settings as another window has just written them.
    void showshopsettings(const twfunctions::ShopSettings &settings);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildcontrols();
    void fitcaptions();
    void setupmode();
    void mirrornode(int index);
    void showstate(int index);
    void refreshimages();
    void refreshlists(qsizetype unchanged = 0);
    void settext9(const QString &text);
    QString text7() const;
    int selectednode() const;
    wizard::PageOptions pageoptions(wizard::PageKind kind) const;
    // Writes the preview page to "temp.html" in the current directory; its path, or nothing after the message.
    Result<QString> writetemppage();
    qint64 tempsize = 0; // what the last temporary page written held: its size and fingerprint
    QByteArray tempprint;
    // The warnings of the forms just made, in the message bar: an empty Authenticode each time, another cart host
    // once per run. A form made without either clears the bar.
    QString tellforms(const std::optional<QString> &carthost, const std::optional<QString> &prices = std::nullopt,
                      const std::optional<QString> &https = std::nullopt);
    // The window's designed size, grown by the message bar while it shows.
    void fitbar();
    void tellcarthost(const std::optional<QString> &warning);
    std::optional<QString> librarywarning() const;
    QString shopsettingspath() const;
    // Writes the settings to shop.ini and tells every wizard window; false, with the message shown, when the window
    // is read-only or the file could not be written (the settings then stay as they were on disk).
    bool saveshopsettings(const twfunctions::ShopSettings &settings);
    void modernclicked(bool checked);
    void pagesettings();

    void treeclicked();
    void treeexpandedorcollapsed(QTreeWidgetItem *item, bool expanded);
    void add();
    void remove();
    void clearall();
    void copytoclipboard();
    void javacode();
    void webview();
    void codeview();
    void save();
    void itembutton();
    void viewcart();
    void emptycart();

    twfunctions::State &shared;
    DesktopServices &desktop;
    bool htmlwizard = true;
    int titlenumber = 1;
    bool busy = false;   // the tree is being built
    bool closed = false; // the window has agreed to close
    wizard::ProductTree tree;
    wizard::PageItems items;
    QList<QTreeWidgetItem *> nodeitems;            // the tree view's item of each node, by index from 1
    std::unique_ptr<QTreeWidgetItem> detachedroot; // the root item while the tree is built apart from the view
    int lastkeyed = 0;                             // the last root or group added: the view scrolls to it
    QStringList shownlist2, shownlist3;            // the rows the two list boxes show

    QCheckBox *Check1, *Check2;
    QLabel *Label1;
    QTreeWidget *tv;
    QPlainTextEdit *Text9;
    QPushButton *Command1, *Command2, *Command3, *Command5, *Command4, *Command11, *Command6, *Command8, *Command9,
        *Command12, *Command7;
    QListWidget *List2;
    QPlainTextEdit *Text7;
    QListWidget *List3;
    QPlainTextEdit *Text8;
    QHash<QString, QIcon> ImageList1;
    MessageBar *bar;

    // The shop's page style and its settings (shop.ini), shown by Check3 and changed in the settings window.
    twfunctions::ShopSettings shop;
    std::optional<Failure> shopunread; // shop.ini could not be read when the window opened: said once it shows
    QCheckBox *Check3;
    QPushButton *Command13;
};
