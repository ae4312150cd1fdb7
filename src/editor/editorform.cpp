#include "editor/editorform.h"

#include "base/recovery.h"
#include "base/shopfiles.h"
#include "base/temppages.h"
#include "base/textfiles.h"
#include "editor/editorwindows.h"
#include "editor/filedialogs.h"
#include "kit/childframe.h"
#include "kit/controls.h"
#include "kit/icons.h"
#include "kit/plaintextbox.h"
#include "kit/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace {
const QString fileerror = QStringLiteral("File Error");

// 9.75 pt at the design font, and as much larger as every other window's text with a larger desktop font: the
// desktop's fixed font gives its family, never its size.
QFont pagefont()
{
    QFont font;
    if (QFontDatabase::families().contains(QStringLiteral("MS Sans Serif")))
        font = QFont(QStringLiteral("MS Sans Serif"));
    else
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont); // HTML reads best in columns
    font.setPointSizeF(9.75 * twips::scale());
    return font;
}
} // namespace

editorform::editorform(twfunctions::State &state, DesktopServices &services, QAction *javascript,
                       const TextFormat &format, QWidget *parent)
    : QWidget(parent), shared(state), desktop(services)
{
    setObjectName(QStringLiteral("editorform"));
    setWindowTitle(QStringLiteral("HTML Code"));
    // The frame is told to a screen reader by this window's name, which says the unsaved mark in words.
    childframe::announcewindownames();

    buildtoolstrip(javascript);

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
    twips::yellowpanel(Text2);
    buildfindbar();

    // Loading: the page handed over through editortext.
    plaintextbox::keeplineends(Text1);
    plaintextbox::settext(Text1, shared.editortext);
    page = editor::EditorPage(pagetext(), format);
    // The keyboard goes to the page when the window opens, not to its first picture button.
    Text1->setFocus();

    idle = new QTimer(this);
    idle->setObjectName(QStringLiteral("recoverytimer"));
    idle->setSingleShot(true);
    idle->setInterval(recovery::idlems);
    connect(idle, &QTimer::timeout, this, &editorform::keeprecovery);

    connect(Text1->document(), &QTextDocument::contentsChanged, this, [this] {
        page.edited(pagetext());
        updatetitle();
        if (shared.recovery)
            idle->start(); // restarted by every change: written once the merchant pauses
    });
}

void editorform::buildtoolstrip(QAction *javascript)
{
    Toolbar1 = new QWidget(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setGeometry(twips::rect(0, 0, 7740, 480));

    // The window's own commands, their keys working anywhere in this window; Picture5 offers the main window's.
    const auto own = [this](icons::Picture picture, const QKeySequence &keys, void (editorform::*command)()) {
        auto *action = new QAction(icons::picture(picture), QString(), this);
        action->setShortcut(keys);
        // Keeps the keys to the editor holding the focus. With window-wide keys, two editors in
        // one main window would make Ctrl+S ambiguous, and Qt would then run neither.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    const struct
    {
        // A reference to the member pointer itself, so that the loop below can set each button
        // through its row.
        QToolButton *&member;
        const char *name;
        int left;
        QAction *action;
        QString tooltip;
    } buttons[] = {
        {Picture4, "Picture4", 120, own(icons::Picture::NewPage, QKeySequence::New, &editorform::newfile),
         QStringLiteral("Create a new blank file")},
        {Picture8, "Picture8", 600, own(icons::Picture::OpenFile, QKeySequence::Open, &editorform::openfile),
         QStringLiteral("Open HTML File")},
        {Picture1, "Picture1", 1080, own(icons::Picture::Save, {}, &editorform::savefile),
         QStringLiteral("Save Current Page")},
        {Picture5, "Picture5", 1560, javascript, QStringLiteral("Paste in JavaScript JavaScript")},
        {Picture3, "Picture3", 2040, own(icons::Picture::ViewInBrowser, {}, &editorform::viewinbrowser),
         QStringLiteral("View In WebBrowser")},
        {Picture2, "Picture2", 7740 - 900, own(icons::Picture::Exit, {}, &editorform::exitwindow),
         QStringLiteral("Exit Program")},
    };
    for (const auto &b : buttons)
        b.member = twips::picturebutton(Toolbar1, b.name, twips::rect(b.left, 60, 375, 360), b.action, b.tooltip);
    // Keys without a button: Ctrl+S saves to the file held (Save Current Page keeps its dialog), Ctrl+F finds.
    own(icons::Picture::Save, QKeySequence::Save, &editorform::savetofile);
    own(icons::Picture::Save, QKeySequence::Find, &editorform::showfind);
}

void editorform::buildfindbar()
{
    findtext = new QLineEdit(this);
    findtext->setObjectName(QStringLiteral("findtext"));
    findtext->setAccessibleName(QStringLiteral("Find in the page"));
    findtext->setPlaceholderText(QStringLiteral("Find in the page: Enter for the next, Escape to close"));
    findtext->setClearButtonEnabled(true);
    findtext->hide();
    connect(findtext, &QLineEdit::returnPressed, this, &editorform::findnext);
    auto *close = new QAction(findtext);
    close->setShortcut(Qt::Key_Escape);
    // Escape belongs to the find box alone: it closes the box only while the keyboard is in it.
    close->setShortcutContext(Qt::WidgetShortcut);
    findtext->addAction(close);
    connect(close, &QAction::triggered, this, &editorform::hidefind);
}

void editorform::showfind()
{
    findtext->setGeometry(Text2->geometry());
    Text2->hide();
    findtext->show();
    findtext->raise();
    findtext->setFocus();
    // The words of the last search are still there; selected, they are replaced by typing or
    // searched again by Enter.
    findtext->selectAll();
}

void editorform::hidefind()
{
    findtext->hide();
    Text2->show();
    Text1->setFocus();
}

// Searches onward from the cursor. A hit leaves the match selected, so the next Enter goes on
// behind it: with two matches below the cursor, the third Enter comes round to the first.
void editorform::findnext()
{
    const QString wanted = findtext->text();
    if (wanted.isEmpty())
        return;
    if (!Text1->find(wanted)) {
        // From the top again, once.
        Text1->moveCursor(QTextCursor::Start);
        // When this fails too, the cursor stays at the top of the page.
        if (!Text1->find(wanted))
            emit outcome(QStringLiteral("\"%1\" is not in the page").arg(wanted));
    }
}

// Both sides of a comparison must be read through here, or a difference made by the box itself
// would look like an edit.
QString editorform::pagetext() const
{
    return plaintextbox::text(Text1);
}

// Changes only the name shown. page.file() stays as it was, so Ctrl+S does not start writing to
// this name.
void editorform::setfilename(const QString &name)
{
    Text2->setText(name);
    updatetitle();
}

// The file's text must already be in the box: it is read back here and given to the page as what
// the file holds, in the format the page already has.
void editorform::holdfile(const QString &path)
{
    page.opened(path, TextFile{pagetext(), page.format()});
    Text2->setText(path);
    updatetitle();
}

QString editorform::showntitle() const
{
    return QString(windowTitle()).replace(QStringLiteral("[*]"), isWindowModified() ? QStringLiteral("*") : QString());
}

void editorform::updatetitle()
{
    // Five windows are told apart in the window list by what they hold; a restored page by the name it had.
    QString held = page.file();
    if (held.isEmpty() && restoredtext && Text2->text() != editor::editorstartname)
        held = Text2->text();
    QString name;
    if (!held.isEmpty()) {
        name = QFileInfo(held).fileName();
    } else {
        if (pagenumber == 0)
            pagenumber = ++shared.newpagenumber;
        name = QStringLiteral("new page %1").arg(pagenumber);
    }
    const QString title = QStringLiteral("HTML Code \u2014 %1[*]").arg(name);
    const bool unsaved = differs();
    setWindowTitle(title);
    setWindowModified(unsaved);
    if (QMdiSubWindow *sub = childframe::of(this)) {
        sub->setWindowTitle(title);
        sub->setWindowModified(unsaved);
    }
    // What a screen reader says of the window: the title, and the mark in words.
    const QString spoken =
        QString(title).remove(QStringLiteral("[*]")) + (unsaved ? QStringLiteral(", unsaved") : QString());
    if (spoken != accessibleName()) {
        setAccessibleName(spoken);
        childframe::namechanged(this);
    }
}

// The change signal runs during this call, while the page still holds its old file, so callers
// tell the page about the new text afterwards.
void editorform::showtext(const QString &text)
{
    // An edit of its own, so that Undo brings the page before it back.
    plaintextbox::settext(Text1, text, true);
    Text1->moveCursor(QTextCursor::Start);
}

// Must be asked before showtext(): after it, differs() no longer speaks of the text about to be
// lost.
bool editorform::mayreplacetext()
{
    if (!differs())
        return true;
    return desktop.question(QStringLiteral("Replace the unsaved text?"), QStringLiteral("HTML Code"));
}

void editorform::newfile()
{
    if (!mayreplacetext())
        return;
    shared.editortext = editor::editorpagetemplate();
    showtext(shared.editortext);
    page.newpage(pagetext());
    restoredtext = false;
    keeprecovery(); // the text replaced was the merchant's choice: its kept copy goes
    pagenumber = 0; // a new page of its own: the next number
    updatetitle();
    emit statustext(QStringLiteral("New File: Unsaved"));
}

void editorform::openfile()
{
    const Result<QString> path = editor::chooseopenfile(shared, desktop);
    if (!path)
        return;
    // A file removed since it was chosen is reported, never made anew.
    const Result<TextFile> read = twfunctions::readexistingtextfile(*path);
    if (!read) {
        desktop.message(QStringLiteral("Error openning file."), fileerror, MessageIcon::None,
                        failuredetail(read.error(), *path));
        return;
    }
    // Asked only once the file has been read, so an unreadable file costs no question. A refusal
    // leaves the text, the file name and the recovery copy as they were.
    if (!mayreplacetext())
        return;
    shared.editortext = read->text;
    showtext(read->text);
    // The format goes in with the text because writeto() takes it from the page when saving.
    page.opened(*path, TextFile{pagetext(), read->format});
    Text2->setText(*path);
    restoredtext = false;
    updatetitle();
    keeprecovery();
}

void editorform::savefile()
{
    const Result<QString> path = editor::choosesavefile(shared, desktop, page.file());
    if (!path)
        return; // the dialog was cancelled
    writeto(*path);
}

void editorform::savetofile()
{
    if (page.file().isEmpty()) {
        savefile();
        return;
    }
    writeto(page.file());
    // writeto() gives no result back, so the page's own state decides whether the message is sent.
    if (page.saved())
        emit outcome(QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(page.file())));
}

// The name, the page and the recovery copy change only after the write has succeeded; a failed or
// cancelled write returns before them.
void editorform::writeto(const QString &path)
{
    const Result<atomicfile::Stored> written =
        twfunctions::writetext(path, pagetext(), page.format(), atomicfile::Target::Chosen);
    if (!written) {
        // A cancelled write is no error and stays silent.
        if (written.error().kind != FailureKind::Cancelled)
            desktop.message(QStringLiteral("Error Saving file."), fileerror, MessageIcon::None,
                            failuredetail(written.error(), QDir::toNativeSeparators(path)));
        return;
    }
    // A write in place is still a save: the merchant is warned, and the steps below go on.
    if (!written->atomic)
        desktop.message(atomicfile::inplacemessage(path), fileerror, MessageIcon::Warning);
    Text2->setText(path);
    page.savedas(path, pagetext());
    restoredtext = false;
    updatetitle();
    keeprecovery(); // saved: the recovery file goes
}

// A restored page counts as unsaved whatever its text is. Only a new page, an opened file or a
// save ends that.
bool editorform::differs() const
{
    return restoredtext || page.differs(pagetext());
}

// Brings the recovery copy into line with the box: keeps one while the text is unsaved, drops it
// otherwise. It runs from the idle timer, and directly where the state changes at once.
void editorform::keeprecovery()
{
    recovery::Run *run = shared.recovery;
    if (!run)
        return;
    // This call does the work a waiting timer would have done.
    idle->stop();
    // Made once and then reused, so that each later keep or drop in this window means the same
    // entry.
    if (recoverykey.isEmpty())
        recoverykey = run->newkey(QStringLiteral("editor"));
    if (!differs()) {
        run->drop(recoverykey);
        return;
    }
    recovery::Entry entry;
    entry.kind = recovery::Kind::Editor;
    // The shown name, not page.file(): a restored page has only the former.
    entry.name = Text2->text();
    entry.text = pagetext();
    entry.format = page.format();
    // Only logged, since this can run from the timer while the merchant is working.
    if (const Result<> kept = run->keep(recoverykey, entry); !kept)
        qWarning("tradewick: a page could not be kept for recovery: %s", qPrintable(failuretext(kept.error())));
}

// The recovered text must already be in the box, because keeprecovery() stores what it finds
// there. The flag is set before setfilename(), whose title update takes the name from Text2 only
// for a restored page.
void editorform::restore(const QString &filename)
{
    restoredtext = true;
    page = editor::EditorPage(QString(), page.format()); // nothing on disk holds it: closing asks first
    setfilename(filename);
    keeprecovery();
}

void editorform::viewinbrowser()
{
    const QString path = desktop.fullpath(editor::editortempfilename);
    // Resolved once, as the wizard's preview: looked at and written there alone.
    Result<atomicfile::Place> place = atomicfile::Place::resolve(path);
    if (!place) {
        desktop.message(atomicfile::pagewritemessage(path, place.error()), fileerror);
        return;
    }
    if (const std::optional<QString> own = twfunctions::shopownfile(shared, *place)) {
        emit outcome(twfunctions::temppageownmessage(path, *own));
        return;
    }
    if (!temppages::mayreplace(desktop, *place)) {
        emit outcome(temppages::keptmessage(path));
        return;
    }
    if (const Result<atomicfile::Stored> written = twfunctions::writetext(*place, pagetext(), page.format());
        !written) {
        desktop.message(atomicfile::pagewritemessage(path, written.error()), fileerror);
        return; // an old copy of the page is not shown in its place
    }
    temppages::remember(path);
    // There is no fallback; a browser that could not be started is said in the status bar, not in a box.
    if (!desktop.openwithdefaulthandler(path))
        emit outcome(QStringLiteral("The page was not shown: no web browser could be started for %1")
                         .arg(QDir::toNativeSeparators(path)));
}

void editorform::exitwindow()
{
    if (page.asksbeforequit(pagetext())) {
        if (!editor::confirmeditorquit(shared, desktop, page.file(), showntitle()))
            return;
        page.quitconfirmed();
    }
    childframe::close(this);
}

void editorform::closeEvent(QCloseEvent *event)
{
    // Through the frame, or the main window closing: unsaved text is not lost without the same question.
    if (counted && page.asksbeforequit(pagetext())) {
        childframe::bringforward(this); // the question comes with the window it is about in front
        if (!editor::confirmeditorquit(shared, desktop, page.file(), showntitle())) {
            event->ignore();
            return;
        }
        page.quitconfirmed();
    }
    if (counted) {
        editor::releaseeditorslot(shared);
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
    // The layout rule works in twips, so pixels are converted on the way in and its rectangles on
    // the way back.
    const auto layout = editor::editorlayout(twips::frompx(outer->width()), twips::frompx(outer->height()));
    if (!layout)
        return; // 1500 twips high or less: nothing moves
    const auto place = [](const QRect &r) { return twips::rect(r.x(), r.y(), r.width(), r.height()); };
    Text1->setGeometry(place(layout->text1));
    Text2->setGeometry(place(layout->text2));
    // Follows Text2 even while hidden or in use, so resizing during a search does not leave it
    // behind.
    findtext->setGeometry(Text2->geometry());
    // This width is already in pixels and needs no conversion.
    Toolbar1->resize(outer->width(), Toolbar1->height());
    // Only this button follows the window's width; the others keep the left edges from
    // buildtoolstrip().
    Picture2->move(twips::px(layout->picture2left), Picture2->y());
}
