#include "editor/editorform.h"

#include "app/icons.h"
#include "app/mdiform1.h"
#include "app/recovery.h"
#include "app/twips.h"
#include "editor/filedialogs.h"
#include "editor/textfiles.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace {
const QString fileerror = QStringLiteral("File Error");

QFont pagefont()
{
    QFont font;
    if (QFontDatabase::families().contains(QStringLiteral("MS Sans Serif")))
        font = QFont(QStringLiteral("MS Sans Serif"));
    else
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont); // HTML reads best in columns
    font.setPointSizeF(9.75);
    return font;
}
} // namespace

editorform::editorform(MDIForm1 &mainWindow, const TextFormat &textFormat, QWidget *parent)
    : QWidget(parent), main(mainWindow), shared(mainWindow.state()), desktop(mainWindow.services()), format(textFormat)
{
    setObjectName(QStringLiteral("editorform"));
    setWindowTitle(QStringLiteral("HTML Code"));

    buildtoolstrip();

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Page text"));
    Text1->setGeometry(twips::rect(60, 480, 7575, 5475));
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setFont(pagefont());

    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setAccessibleName(QStringLiteral("File name"));
    Text2->setGeometry(twips::rect(60, 6075, 7575, 285));
    Text2->setReadOnly(true);
    Text2->setFocusPolicy(Qt::NoFocus);
    Text2->setFrame(false);
    QPalette yellow = Text2->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 128));
    yellow.setColor(QPalette::Text, Qt::black);
    Text2->setPalette(yellow);

    // Loading: the page handed over through editortext.
    Text1->setPlainText(shared.editortext);
    loadedtext = pagetext();
    // The keyboard goes to the page when the window opens, not to its first picture button.
    Text1->setFocus();

    idle = new QTimer(this);
    idle->setObjectName(QStringLiteral("recoverytimer"));
    idle->setSingleShot(true);
    idle->setInterval(recovery::idlems);
    connect(idle, &QTimer::timeout, this, &editorform::keeprecovery);

    connect(Text1->document(), &QTextDocument::contentsChanged, this, [this] {
        // A change after a Save is unsaved again (a new font's relayout alone changes nothing).
        if (savedflag && pagetext() != savedtext)
            savedflag = false;
        if (shared.recovery)
            idle->start(); // restarted by every change: written once the merchant pauses
    });

    const struct
    {
        QKeySequence keys;
        void (editorform::*command)();
    } shortcuts[] = {{QKeySequence::New, &editorform::newfile},
                     {QKeySequence::Open, &editorform::openfile},
                     {QKeySequence::Save, &editorform::savefile}};
    for (const auto &s : shortcuts) {
        auto *shortcut = new QShortcut(s.keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, s.command);
    }
}

void editorform::buildtoolstrip()
{
    Toolbar1 = new QWidget(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setGeometry(twips::rect(0, 0, 7740, 480));

    struct Button
    {
        QToolButton *&member;
        const char *name;
        int left;
        QString tooltip;
        icons::Picture picture;
        void (editorform::*command)();
    };
    // clang-format off
    const Button buttons[] = {
        {Picture4, "Picture4", 120, QStringLiteral("Create a new blank file"), icons::Picture::NewPage,
         &editorform::newfile},
        {Picture8, "Picture8", 600, QStringLiteral("Open HTML File"), icons::Picture::OpenFile, &editorform::openfile},
        {Picture1, "Picture1", 1080, QStringLiteral("Save Current Page"), icons::Picture::Save, &editorform::savefile},
        {Picture5, "Picture5", 1560, QStringLiteral("Paste in JavaScript JavaScript"), icons::Picture::JavaScript,
         &editorform::showjavascript},
        {Picture3, "Picture3", 2040, QStringLiteral("View In WebBrowser"), icons::Picture::ViewInBrowser,
         &editorform::viewinbrowser},
        {Picture2, "Picture2", 7740 - 900, QStringLiteral("Exit Program"), icons::Picture::Exit,
         &editorform::exitwindow},
    };
    // clang-format on
    for (const Button &b : buttons) {
        auto *button = new QToolButton(Toolbar1);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setAutoRaise(true); // borderless picture button
        button->setGeometry(twips::rect(b.left, 60, 375, 360));
        button->setIcon(icons::picture(b.picture));
        button->setIconSize(QSize(16, 16));
        button->setToolTip(b.tooltip);
        button->setAccessibleName(b.tooltip);
        connect(button, &QToolButton::clicked, this, b.command);
        b.member = button;
    }
}

QString editorform::pagetext() const
{
    // toRawText, not toPlainText: the latter turns every no-break space of the page into a plain one.
    return twfunctions::fromeditorbox(Text1->document()->toRawText());
}

void editorform::setfilename(const QString &name)
{
    Text2->setText(name);
}

void editorform::showtext(const QString &text)
{
    // An edit of its own, so that Undo brings the page before it back.
    QTextCursor cursor(Text1->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    Text1->moveCursor(QTextCursor::Start);
}

void editorform::newfile()
{
    shared.editortext = twfunctions::editorpagetemplate();
    format = TextFormat(); // a new page is a new file
    showtext(shared.editortext);
    main.setstatustext(QStringLiteral("New File: Unsaved"));
}

void editorform::openfile()
{
    const Result<QString> path = twfunctions::chooseopenfile(shared, desktop);
    if (!path)
        return;
    const Result<TextFile> read = twfunctions::readtextfilewithformat(*path);
    if (!read) {
        desktop.message(QStringLiteral("Error openning file."), fileerror);
        return;
    }
    shared.editortext = read->text;
    format = read->format;
    showtext(read->text);
    Text2->setText(*path);
    savedflag = false;
    loadedtext = pagetext();
    restoredtext = false;
    keeprecovery();
}

void editorform::savefile()
{
    const Result<QString> path = twfunctions::choosesavefile(shared, desktop);
    if (!path)
        return; // the dialog was cancelled
    const Result<> written = twfunctions::writetext(*path, pagetext(), format);
    if (!written) {
        if (written.error().kind != FailureKind::Cancelled)
            desktop.message(QStringLiteral("Error Saving file."), fileerror);
        return;
    }
    Text2->setText(*path);
    savedflag = true;
    savedtext = pagetext();
    loadedtext = savedtext;
    restoredtext = false;
    keeprecovery(); // saved: the recovery file goes
}

bool editorform::differs() const
{
    return restoredtext || pagetext() != loadedtext;
}

void editorform::keeprecovery()
{
    recovery::Run *run = shared.recovery;
    if (!run)
        return;
    idle->stop();
    if (recoverykey.isEmpty())
        recoverykey = run->newkey(QStringLiteral("editor"));
    if (!differs()) {
        run->drop(recoverykey);
        return;
    }
    recovery::Entry entry;
    entry.kind = recovery::Kind::Editor;
    entry.name = Text2->text();
    entry.text = pagetext();
    entry.format = format;
    if (const Result<> kept = run->keep(recoverykey, entry); !kept)
        qWarning("tradewick: a page could not be kept for recovery: %s", qPrintable(failuretext(kept.error())));
}

void editorform::restore(const QString &filename)
{
    setfilename(filename);
    restoredtext = true;
    keeprecovery();
}

void editorform::showjavascript()
{
    main.showjavascript();
}

void editorform::viewinbrowser()
{
    const QString path = desktop.fullPath(twfunctions::editortempfilename);
    if (const Result<> written = twfunctions::writetext(path, pagetext(), format); !written) {
        desktop.message(
            QStringLiteral("The page could not be written to %1: %2").arg(path, failurereason(written.error())),
            fileerror);
        return; // an old copy of the page is not shown in its place
    }
    desktop.openWithDefaultHandler(path); // the result is not examined and there is no fallback
}

void editorform::exitwindow()
{
    if (!savedflag) {
        if (!twfunctions::confirmeditorquit(shared, desktop))
            return;
        quitanswered = true;
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void editorform::closeEvent(QCloseEvent *event)
{
    // Through the frame, or the main window closing: unsaved text is not lost without the same question.
    if (counted && !savedflag && !quitanswered) {
        if (!twfunctions::confirmeditorquit(shared, desktop)) {
            event->ignore();
            return;
        }
        quitanswered = true;
    }
    if (counted) {
        twfunctions::releaseeditorslot(shared);
        counted = false;
    }
    // Saved, or closed without saving by the merchant's choice: nothing is left to recover.
    idle->stop();
    if (shared.recovery && !recoverykey.isEmpty())
        shared.recovery->drop(recoverykey);
    event->accept();
}

void editorform::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placecontrols();
}

void editorform::placecontrols()
{
    // The rule counts the window's outer size: the frame around it inside the main window.
    const QWidget *outer = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    const auto layout = twfunctions::editorlayout(twips::fromPx(outer->width()), twips::fromPx(outer->height()));
    if (!layout)
        return; // 1500 twips high or less: nothing moves
    const auto place = [](const QRect &r) { return twips::rect(r.x(), r.y(), r.width(), r.height()); };
    Text1->setGeometry(place(layout->text1));
    Text2->setGeometry(place(layout->text2));
    Toolbar1->resize(outer->width(), Toolbar1->height());
    Picture2->move(twips::px(layout->picture2left), Picture2->y());
}
