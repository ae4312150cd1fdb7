// The main window: a multiple-document frame with the tool strip, the status bar, the background hint and the hub
// of every command.
#pragma once

#include "base/shortcuts.h"
#include "base/twfunctions.h"
#include "leftovers.h"

#include <QMainWindow>
#include <QPointer>
#include <optional>

class Commands;
class QLabel;
class SessionSignals;
class QMdiArea;
class QMdiSubWindow;
class QStatusBar;
class QTimer;
class QToolButton;
class authenticodeform;
class productlistform;
class editorform;
class javaform;
class toolBar;
class startup;
class helpform;
class ShopLock;

class MDIForm1 : public QMainWindow
{
    Q_OBJECT
public:
    MDIForm1(twfunctions::State &state, DesktopServices &services, QWidget *parent = nullptr);
    ~MDIForm1() override;

    // The load handler: the shop folder's lock, the start-up sequence on the given start directory, then the start
    // page. False when the shop is open in another window and the merchant chose to quit.
    bool load(const QString &directory);

    QMdiArea *mdiarea() const { return workspace; }

    // Puts the window back at the size, place and maximised state it had when it last closed, before it is first
    // shown; the designed place stays on the first start and where the saved place lies off every screen. The
    // window start calls it (a test's window keeps the designed place). True when restored.
    bool restoreplace();

    // The main window's commands, for every window that offers one of them.
    Commands &commands() const { return *commandset; }

    // Puts a window into the main window as a child: fixed border unless sizable. The child is deleted on close.
    QMdiSubWindow *addchild(QWidget *form, bool sizable = false);
    void showonbackground(QMdiSubWindow *sub);
    // Brings an open child to the front.
    void raisechild(QWidget *form);

    // The first panel of the status bar.
    void setstatustext(const QString &text);
    // A short word on an outcome, shown over the status bar's first panel for a few seconds.
    void flashstatus(const QString &text);
    QString flashedstatus() const;
    QString statustext() const;

    // The background hint "Click background for Wizard.": shown when the start page closes, hidden by Timer1's
    // tick or by the start page's next load.
    void showbackgroundhint();
    void hidebackgroundhint();

    // Where the floating tools window is shown for a right-button release at a point of the background.
    QPoint floatingtoolsposition(const QPoint &backgroundPoint) const;

    QTimer *timer1() const { return Timer1; }
    toolBar *floatingtools() const;

public slots:
    void newpage();          // Picture11
    void openhtmlfile();     // Picture8
    void showaccount();      // Picture2
    void showproductlist();  // Picture3
    void newhtmlwizard();    // Picture7
    void newbuttonfoundry(); // Picture4
    void showjavascript();   // Picture5
    void openhomepage();     // Picture1
    void exitprogram();      // Picture9
    void showhelp();         // Picture6
    void showstartpage();    // a left-button release over the background
    void showfloatingtools(const QPoint &backgroundPoint);

    // Runs a shortcut to the service's pages; when neither the page nor its local copy opens, the status line says so.
    void runshortcut(twfunctions::Shortcut shortcut);

    // Opens a new editor window showing the shared editortext, within the limit of five.
    void openeditor();
    // Opens an HTML file in a new editor window that holds it; nullptr when not opened.
    editorform *openhtmlpath(const QString &path);
    // The HTML file given on the command line: opened the same way, its path on the file-name line.
    void openhtmlargument(const QString &path);

    // Keeps recovery files of unsaved work for this shop from now on, and offers once what an earlier run of the
    // shop left when it did not end cleanly: restored (editor pages, product rows, account values, all unsaved) or
    // discarded. The window start calls it after load; tests call it under QStandardPaths' test mode.
    // `early`, when given, is what was read of the earlier runs while the window was built (see leftovers::find);
    // a start that opened the shop read-only reads again, without the shop folder's unsaved files.
    void startrecovery(std::optional<leftovers::Found> early = std::nullopt);

    // The end of the session, when nobody can answer a question (SIGTERM and SIGHUP with `quit`, the desktop
    // session's commit without it): the product list and the profile are written as on a normal exit where that
    // needs no question, and everything a question would have protected goes to a recovery file instead, with every
    // unsaved editor page. With `quit` the program then ends.
    void endsession(bool quit);
    bool sessionended() const { return ended; }
    // Lets go of the shop's lock, as the program's end does (the start-up measurement ends the program at once).
    void releaselock();
    // A logout, a shutdown or `kill` (SIGTERM, SIGHUP) and the desktop session's commit reach endsession.
    void connectsessionend(SessionSignals &terminations);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildtoolstrip();
    void timer1tick();
    void placeedgebuttons();
    // Keeps the window's size, place and maximised state for the next start; a failure is said on standard error
    // and changes no other setting.
    void saveplace();
    void buildkeys();
    // F10: the keyboard on the tool strip's first button; the arrows move along it, Escape goes back.
    void entertoolstrip();
    bool toolstripkey(QToolButton *button, int key);
    QList<QToolButton *> toolstrip() const;
    // `held`: the file the window's text was read from, which it then holds.
    editorform *openeditorwindow(const TextFormat &format, const QString &held = QString());
    void openwizard();
    void offerrecovery(std::optional<leftovers::Found> early);
    // Asked before each write of a data file: whether this window still holds the shop's lock (see
    // datafile::LockCheck). A lock lost to another window, or let go by the merchant's choice, makes the window
    // read-only with its changes kept aside.
    datafile::LockCheck lockcheck(const QString &path);
    void loselock(const QString &trigger);

    twfunctions::State &shared;
    DesktopServices &desktop;
    Commands *commandset = nullptr;

    QWidget *CoolBar1 = nullptr;
    QWidget *Picture10 = nullptr;
    QLabel *Label1 = nullptr;
    QTimer *Timer1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *statuspanel = nullptr;
    QLabel *shopfolderpanel = nullptr;
    QMdiArea *workspace = nullptr;

    QToolButton *Picture11 = nullptr;
    QToolButton *Picture8 = nullptr;
    QToolButton *Picture2 = nullptr;
    QToolButton *Picture3 = nullptr;
    QToolButton *Picture7 = nullptr;
    QToolButton *Picture4 = nullptr;
    QToolButton *Picture5 = nullptr;
    QToolButton *Picture1 = nullptr;
    QToolButton *Picture9 = nullptr;
    QToolButton *Picture6 = nullptr;

    QPointer<authenticodeform> account;
    QPointer<productlistform> productlist;
    QPointer<javaform> javascript;
    QPointer<toolBar> tools;
    QPointer<startup> startpage;
    QPointer<helpform> helpwindow;
    QPointer<QWidget> beforestrip; // where the keyboard was when F10 took it to the tool strip

    bool shortcutrunning = false;
    QString shortcutstatus;         // the status line's last word on a shortcut that opened nothing
    std::unique_ptr<ShopLock> lock; // held from the load to the end of the window
    bool fitted = false;            // fitted to the screen at the first show
    bool restored = false;          // put back where the merchant left it: the fitting does not shrink it

    std::unique_ptr<recovery::Run> recoveryrun;
    bool loaded = false; // the start-up sequence has run
    bool ended = false;
    bool ending = false; // the session's end is writing: nobody can answer a question
};
