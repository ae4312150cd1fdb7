// An HTML editor window: one page as plain text, with New, Open, Save, the JavaScript viewer, View In WebBrowser and
// Exit. Up to five are open at once.
#pragma once

#include "base/twfunctions.h"
#include "editor/editorpage.h"

#include <QWidget>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QToolButton;

class editorform : public QWidget
{
    Q_OBJECT
public:
    // Loads the window with the shared editortext; `format` is how that text's file was stored (new pages UTF-8).
    // `javascript` is the main window's JavaScript command, which Picture5 offers.
    editorform(twfunctions::State &state, DesktopServices &services, QAction *javascript,
               const TextFormat &format = TextFormat(), QWidget *parent = nullptr);

    bool saved() const { return page.saved(); }
    const TextFormat &textformat() const { return page.format(); }
    // The page text as it leaves the box: CR LF between lines.
    QString pagetext() const;
    void setfilename(const QString &name);
    // The window holds the file it was opened from: the name line shows it, Ctrl+S writes to it.
    void holdfile(const QString &path);

    // The text differs from what the window last loaded or saved (a restored text differs until it is saved).
    bool differs() const;
    // The title as the window list shows it: the unsaved mark in place of its placeholder.
    QString showntitle() const;
    // Writes the text to this window's recovery file when it differs, else removes that file. The idle timer calls
    // it about two seconds after the last change; the end of the session calls it at once.
    void keeprecovery();
    // A text kept from a run that did not end cleanly, shown in this window: unsaved under its file name, and kept
    // again at once.
    void restore(const QString &filename);
    QTimer *recoverytimer() const { return idle; }

signals:
    // The main window's status text, as this window's commands set it.
    void statustext(const QString &text);
    // A short word on an outcome that shows nothing else (a browser that did not start).
    void outcome(const QString &text);

public slots:
    void newfile();       // Picture4
    void openfile();      // Picture8
    void savefile();      // Picture1
    void savetofile();    // Ctrl+S: to the file held, without the dialog; the dialog when there is none
    void showfind();      // Ctrl+F: the find bar over the name line
    void viewinbrowser(); // Picture3
    void exitwindow();    // Picture2

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildtoolstrip(QAction *javascript);
    void placecontrols();
    void showtext(const QString &text);
    void buildfindbar();
    void findnext();
    void hidefind();
    void writeto(const QString &path);
    // New and Open ask before they replace a text that differs from what was last loaded or saved: true to go on.
    bool mayreplacetext();
    // "HTML Code", the file held (or "new page N") and the unsaved mark, on the window and on its frame.
    void updatetitle();

    twfunctions::State &shared;
    DesktopServices &desktop;
    editor::EditorPage page;
    bool counted = true;       // still counted in editorcount
    bool restoredtext = false; // shows a text kept from a run that did not end cleanly, not saved since
    QTimer *idle = nullptr;    // single-shot: the recovery file is written when the merchant pauses
    QString recoverykey;       // this window's recovery file, once it has one
    int pagenumber = 0;        // N of "new page N" while the window holds no file; 0 until one is needed

    QWidget *Toolbar1 = nullptr;
    QToolButton *Picture4 = nullptr;
    QToolButton *Picture8 = nullptr;
    QToolButton *Picture1 = nullptr;
    QToolButton *Picture5 = nullptr;
    QToolButton *Picture3 = nullptr;
    QToolButton *Picture2 = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *findtext = nullptr; // the find bar: Enter finds the next match, Escape closes it
};
