// The start page: one big button per feature on the left, the explanation area with its picture on the right;
// it collapses to the button column and expands again, and remembers that in the profile.
#pragma once

#include "base/shortcuts.h"
#include "base/startpage.h"
#include "base/twfunctions.h"

#include <QWidget>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class startup : public QWidget
{
    Q_OBJECT
public:
    // The main-window commands that four of the feature buttons run.
    struct Actions
    {
        QAction *account = nullptr;       // "Authenticode"
        QAction *productlist = nullptr;   // "Product List"
        QAction *htmlwizard = nullptr;    // "HTML Page Mill"
        QAction *buttonfoundry = nullptr; // "Button Foundry"
    };

    startup(twfunctions::State &state, const Actions &actions, QWidget *parent = nullptr);

    // The load handler: collapsed when the profile says so, the notice hidden, the page counted as open.
    void load();

    void collapse(); // Command8 "<"
    void expand();   // Command9 ">"

signals:
    void loaded();   // the main window hides its background hint
    void unloaded(); // the main window shows its background hint for a few seconds
    void shortcutrequested(twfunctions::Shortcut shortcut); // Get Orders, Contact Tradewick, Personal Information

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void explain(const twfunctions::FeatureButton &button);
    void shownotice(); // the yellow Internet notice, in its own font and height from its first showing on
    QAction *commandof(const twfunctions::FeatureButton &button) const; // none for a shortcut
    void setpagewidth(int twipswidth);

    twfunctions::State &shared;
    Actions commands;
    QList<twfunctions::FeatureButton> features;
    QList<QPushButton *> featurebuttons; // in the order of features

    QWidget *Picture1;
    QPushButton *Command4, *Command3, *Command2, *Command7, *Command1, *Command5, *Command6;
    QWidget *Picture2;
    QLabel *Label1;
    QPlainTextEdit *Text1;
    bool noticeready = false; // the notice has its font, margin and height
    QPushButton *Command8;
    QPushButton *Command9;
};
