// The editor windows and the main window's new-page and open-file commands, driven through the scripted desktop.
#include "app/mdiform1.h"
#include "base/textfiles.h"
#include "editor/editorform.h"
#include "editor/editorwindows.h"
#include "editor/javaform.h"
#include "kit/childframe.h"
#include "kit/twips.h"
#include "scripteddesktopservices.h"
#include "shopwindow.h"
#include "testfiles.h"
#include "wizard/builderform.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using editor::mainpagetemplate;

// Drives editor windows as a user would, by tool button clicks and key presses, and compares page
// text, window counts, titles, files on disk and the calls that the scripted services recorded. A
// test builds its own Fixture, so windows, state and temporary folder start fresh for each test
// function and data row. Answers to questions and file dialogs have to be queued before the click
// that raises them, because the click runs straight through the dialog and returns after it.
// Deleting a closed window is left for later, so tests flush deferred deletes before they count
// what remains. SaveOver builds on the Fixture for the save tests, which need an old file in the
// way.
class EditorTest : public QObject
{
    Q_OBJECT

public:
    // A shop window with shortcuts to its editor windows. The using-declaration keeps the base's
    // click visible: the two-argument click declared below would otherwise hide it, and
    // openFailures needs it to press a button of the main window.
    struct Fixture : ShopWindow
    {
        using ShopWindow::click;
        // The editor windows, in the order they opened (the start page, open since start-up, is left out).
        QList<QMdiSubWindow *> subs() const
        {
            // subWindowList() gives creation order by default, which lets an index stand for the
            // order of opening. The cast also passes over the JavaScript viewer, which lives in
            // the same area.
            QList<QMdiSubWindow *> found;
            for (QMdiSubWindow *sub : window.mdiarea()->subWindowList())
                if (qobject_cast<editorform *>(sub->widget()))
                    found << sub;
            return found;
        }
        // The index must belong to an open window: value() gives a null pointer past the end, and
        // it is dereferenced at once.
        editorform *editor(int i = 0) const { return qobject_cast<editorform *>(subs().value(i)->widget()); }
        // Presses the main window's new-page button and returns the newest editor. With five
        // windows open the click adds nothing and the fifth is returned again, so fiveWindowLimit
        // counts windows and does not look at the result.
        editorform *newpage()
        {
            QTest::mouseClick(window.findChild<QToolButton *>("Picture11"), Qt::LeftButton);
            return editor(subs().size() - 1);
        }
        static void click(editorform *form, const char *button)
        {
            // The search starts at the form, because button names repeat: the main window has a
            // Picture8 of its own.
            QTest::mouseClick(form->findChild<QToolButton *>(button), Qt::LeftButton);
        }
        // The pages inside the frames that subs() lists, in the same order, so last() is the
        // window opened last.
        QList<editorform *> editors() const
        {
            QList<editorform *> found;
            for (QMdiSubWindow *sub : subs())
                if (auto *form = qobject_cast<editorform *>(sub->widget()))
                    found << form;
            return found;
        }
        // The edit's own plain text has line feeds between lines, while pagetext() gives CR LF.
        // Tests that care about the exact page therefore compare pagetext() and use this widget
        // for typing, undo and cursor work.
        static QPlainTextEdit *text1(editorform *form) { return form->findChild<QPlainTextEdit *>("Text1"); }
        static QString text2(editorform *form) { return form->findChild<QLineEdit *>("Text2")->text(); }
        // Carries out pending deleteLater() calls. A test function does not return to the event
        // loop where these would normally run, so without this a closed window could still be
        // listed by subs().
        static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    };

private slots:
    // Runs once before the first test. Test mode sends the standard writable locations to separate
    // test folders, which keeps the user's own settings and data out of the run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void replaceAsks_data();
    void replaceAsks();
    void viewInBrowserOverAFileItDidNotWrite();
    void newPageWindow();
    void typingGoesIntoThePage();
    void buttons_data();
    void buttons();
    void fiveWindowLimit();
    void windowsOpenOnTheBackground();
    void codeViewSixthWindow();
    void save();
    void saveCancelled();
    void saveRefused();
    void changeAfterSaveAsksAgain();
    void exitAnsweredNoThenYes();
    void frameCloseAsks();
    void untouchedPageClosesUnasked_data();
    void untouchedPageClosesUnasked();
    void mainExitStopsAtEditorNo();
    void openInEditor();
    void separatorsKept_data();
    void separatorsKept();
    void openFailures_data();
    void openFailures();
    void mainOpenFile();
    void editorNewAndUndo();
    void pasteInJavaScriptShowsViewer();
    void viewInBrowserTwice();
    void viewInBrowserUnwritable();
    void resizeRule();
    void titleNamesThePage();
    void frameToldWithItsState();
    void shortcuts();
};

// Checks what one click on the new-page button produces: status text, window count, designed size,
// template text and the look of the two text fields.
void EditorTest::newPageWindow()
{
    Fixture f;
    editorform *form = f.newpage();
    QVERIFY(form);
    QCOMPARE(f.window.statustext(), QString("New File: Unsaved"));
    QCOMPARE(int(f.state.editorcount), 1);
    // "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it as it was set,
    // whether or not the mark would be shown.
    QCOMPARE(form->windowTitle(), QString("HTML Code \u2014 new page 1[*]"));
    // The designed size belongs to the frame, not to the page inside it. Both sides are in pixels
    // after the twips conversion, so the check holds at whatever scale is in use.
    QCOMPARE(f.subs().first()->size(), twips::size(7740, 6360));
    QVERIFY(f.subs().first()->windowFlags() & Qt::WindowMaximizeButtonHint); // sizable
    QCOMPARE(form->pagetext().toUtf8(), mainpagetemplate().toUtf8());
    QCOMPARE(Fixture::text2(form), QString("temp.html"));
    // The flag is false although the title shows no mark and Exit would not ask. A Save turns it
    // on and a later change turns it off; the mark and the exit question depend on whether the
    // page was changed.
    QVERIFY(!form->saved());

    QPlainTextEdit *text1 = Fixture::text1(form);
    QCOMPARE(text1->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(text1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(text1->font().pointSizeF(), 9.75 * twips::scale());
    auto *text2 = form->findChild<QLineEdit *>("Text2");
    QVERIFY(text2->isReadOnly());
    QCOMPARE(text2->palette().color(QPalette::Base), QColor(255, 255, 128));
    QVERIFY(!text2->accessibleName().isEmpty());
    QVERIFY(!text1->accessibleName().isEmpty());
}

void EditorTest::typingGoesIntoThePage()
{
    // A new window takes the keyboard in its page text, not on its first picture button.
    Fixture f;
    // focusWidget() is null until the application has an active window, so the main window is made
    // active first. The events are then run to let the new page take the focus.
    QApplication::setActiveWindow(&f.window);
    editorform *form = f.newpage();
    QApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), Fixture::text1(form));
    // The keys go to whatever holds the keyboard, not to Text1 by name, so the next check shows
    // where real typing lands. The cursor stands at the top of a new page, which puts the three
    // characters before the template's first tag.
    QTest::keyClicks(QApplication::focusWidget(), "<P>");
    QVERIFY(form->pagetext().startsWith("<P><HTML>\r\n"));
    // Shift+Enter ends a line as Enter does: the page gets CR LF, not a U+2028.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(form->pagetext().startsWith("<P>\r\n<HTML>\r\n"));

    f.window.openeditor(); // the second window gets the keyboard in turn
    QApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), Fixture::text1(f.editor(1)));
}

// The index is the button's place from the left. It has to agree with the list in buttons(), which
// finds the neighbour on the left as order[index - 1].
void EditorTest::buttons_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("Picture4") << 0 << "Picture4"
                              << "Create a new blank file";
    QTest::newRow("Picture8") << 1 << "Picture8"
                              << "Open HTML File";
    QTest::newRow("Picture1") << 2 << "Picture1"
                              << "Save Current Page";
    QTest::newRow("Picture5") << 3 << "Picture5"
                              << "Paste in JavaScript JavaScript";
    QTest::newRow("Picture3") << 4 << "Picture3"
                              << "View In WebBrowser";
    QTest::newRow("Picture2") << 5 << "Picture2"
                              << "Exit Program";
}

void EditorTest::buttons()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, tooltip);
    Fixture f;
    editorform *form = f.newpage();
    auto *button = form->findChild<QToolButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->toolTip(), tooltip);
    // The buttons carry pictures, so the accessible name is what a screen reader has to go by. It
    // is held to the same words as the tooltip.
    QCOMPARE(button->accessibleName(), tooltip);
    QVERIFY(button->autoRaise());
    QVERIFY(!button->icon().isNull());
    QVERIFY(button->isVisible());
    // In their order from the left, every one inside the window.
    const QStringList order{"Picture4", "Picture8", "Picture1", "Picture5", "Picture3", "Picture2"};
    // The leftmost button has no neighbour to compare with. QRect::right() is the last pixel
    // inside, so buttons may touch: one at x 0 and 20 wide ends at 19, and the next passes at x
    // 20.
    if (index > 0)
        QVERIFY(form->findChild<QToolButton *>(order[index - 1])->geometry().right() < button->x());
    // The mapped point lies one pixel past the button's right edge, which is why equality is
    // allowed: in a form 500 wide, a button at x 480 and 20 wide maps to 500 and is still wholly
    // inside.
    QVERIFY(button->mapTo(form, QPoint(button->width(), 0)).x() <= form->width());
}

// Opens windows up to the limit, shows that the toolbar and openeditor() are both refused there,
// then frees one slot and shows that it can be used again.
void EditorTest::fiveWindowLimit()
{
    Fixture f;
    for (int i = 0; i < 5; ++i)
        f.newpage();
    QCOMPARE(f.subs().size(), 5);
    QCOMPARE(int(f.state.editorcount), 5);

    // The sixth click must change neither the windows nor the counter. The status line is what
    // tells the user why nothing opened.
    f.newpage();
    QCOMPARE(f.subs().size(), 5);
    QCOMPARE(int(f.state.editorcount), 5);
    QCOMPARE(f.window.statustext(), QString("Max Files Open"));

    // The wizard's Code View comes in through the same door.
    f.state.editortext = "<P>code view</P>\r\n";
    f.window.openeditor();
    QCOMPARE(f.subs().size(), 5);

    f.services.answers.enqueue(true); // "Quit without saving?"
    // A window from the middle is closed, so the freed slot does not depend on the order of
    // opening. The later windows move down by one place in subs().
    Fixture::click(f.editor(2), "Picture2");
    Fixture::flush();
    QCOMPARE(f.subs().size(), 4);
    QCOMPARE(int(f.state.editorcount), 4);

    f.window.openeditor();
    QCOMPARE(f.subs().size(), 5);
    QCOMPARE(int(f.state.editorcount), 5);
    // The new window comes last in the list, not in the gap: the four that remained hold places 0
    // to 3, so this one is at 4.
    QCOMPARE(f.editor(4)->pagetext(), QString("<P>code view</P>\r\n"));
}

void EditorTest::windowsOpenOnTheBackground()
{
    // Each new window lies wholly on the background of the designed main window, its Exit button in reach.
    Fixture f;
    // Lets the pending layout run first. The viewport measured on the next line would otherwise
    // not yet have its final size.
    QApplication::processEvents();
    // A frame's geometry is relative to the area's viewport, so the background is a rectangle from
    // 0,0 in the same coordinates and the two can be compared directly.
    const QRect background(QPoint(0, 0), f.window.mdiarea()->viewport()->size());
    for (int i = 0; i < 5; ++i) {
        editorform *form = f.newpage();
        QMdiSubWindow *sub = f.subs().value(i);
        QCOMPARE(sub->size(), twips::size(7740, 6360));
        QVERIFY2(background.contains(sub->geometry()), qPrintable(QString("window %1").arg(i + 1)));
        auto *exit = form->findChild<QToolButton *>("Picture2");
        // mapTo() gives the button's place inside the frame, and adding the frame's position turns
        // it into viewport coordinates. A button at 400,30 in a frame at 20,20 is tested at
        // 420,50.
        QVERIFY(background.contains(QRect(exit->mapTo(sub, QPoint(0, 0)) + sub->pos(), exit->size())));
    }
}

// The same limit, reached by pressing the wizard's own button instead of calling openeditor(). The
// wizard stays open throughout, so the refused press and the successful one come from the same
// button.
void EditorTest::codeViewSixthWindow()
{
    Fixture f;
    for (int i = 0; i < 5; ++i)
        f.newpage();
    QTest::mouseClick(f.window.findChild<QToolButton *>("Picture7"), Qt::LeftButton);
    auto *wizard = f.window.findChild<builderform *>("builderform");
    QVERIFY(wizard);
    auto *codeView = wizard->findChild<QPushButton *>("Command5");
    QTest::mouseClick(codeView, Qt::LeftButton);
    QCOMPARE(f.window.statustext(), QString("Max Files Open"));
    QCOMPARE(f.editors().size(), 5);
    QCOMPARE(int(f.state.editorcount), 5);

    // A slot freed: the same Code View opens its page in a new editor window.
    f.services.answers.enqueue(true); // "Quit without saving?"
    Fixture::click(f.editors().first(), "Picture2");
    Fixture::flush();
    QTest::mouseClick(codeView, Qt::LeftButton);
    QCOMPARE(f.editors().size(), 5);
    // The new window is the last in opening order. Its page has to be a whole document, from the
    // opening tag to the closing one, and to carry a new page's file name.
    editorform *code = f.editors().last();
    QVERIFY(code->pagetext().startsWith("<HTML>\r\n"));
    QVERIFY(code->pagetext().endsWith("</HTML>\r\n"));
    QCOMPARE(Fixture::text2(code), QString("temp.html"));
}

namespace {
// An editor window's page over an old file: the window, the file, and Save clicked on it described as the merchant
// sees it (the saved flag, the file-name line, the messages).
struct SaveOver
{
    EditorTest::Fixture f;
    editorform *form = nullptr;
    QString folder;
    QString target;
    const QByteArray old = "old page\r\n";
    SaveOver()
    {
        form = f.newpage();
        // The target gets a folder to itself, so that checkunsaved() can list everything in it and
        // saveRefused() can lock it without touching the fixture's other files.
        folder = f.path("site");
        QDir(f.dir.path()).mkdir("site");
        target = folder + "/page.html";
        testfiles::writebytes(target, old);
        // The added paragraph makes the page differ from the template, so Exit has to ask. It also
        // takes the page well past 1000 bytes, the file-size limit set in saveRefused(): each of
        // the 3000 letters is one byte in UTF-8.
        EditorTest::Fixture::text1(form)->appendPlainText(QString(3000, u'x'));
    }
    // Queue the file dialog's answer before calling this. The outcome is packed into one string so
    // that a child process can hand it back through a file and a single comparison covers it all.
    QString save()
    {
        EditorTest::Fixture::click(form, "Picture1");
        QStringList messages;
        for (const auto &call : f.services.callsof(CallKind::Message))
            messages << call.text + " / " + call.title + (call.detail.isEmpty() ? QString() : " / " + call.detail);
        // Emptied so that checkunsaved() finds just the question raised by its own click. The
        // dialog settings are kept in a separate list, which save() reads afterwards.
        f.services.calls.clear();
        // The flag is a bool and prints as 1 or 0. The name and the messages are filled in by one
        // call, so a percent sign with a digit in a path is not taken for a place to fill.
        return QString("saved=%1 name=%2 messages=%3")
            .arg(form->saved())
            .arg(EditorTest::Fixture::text2(form), messages.join("|"));
    }
    // The page is not on disk: still unsaved, the old file whole, and Exit asks.
    void checkunsaved()
    {
        QCOMPARE(testfiles::readbytes(target), old);
        // Listing the whole folder shows more than the old file's survival: a failed save must not
        // leave a temporary or partial file beside it.
        QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"page.html"});
        // The No keeps the window open, so the form is still there after the click.
        f.services.answers.enqueue(false);
        EditorTest::Fixture::click(form, "Picture2");
        QCOMPARE(f.services.textsof(CallKind::Question), QStringList{"Quit without saving?"});
    }
};
} // namespace

// Saves over an existing file with a changed page and follows it through to an exit that needs no
// question.
void EditorTest::save()
{
    SaveOver s;
    s.f.services.dialoganswers.enqueue(s.target);
    QCOMPARE(s.save(), QString("saved=1 name=%1 messages=").arg(s.target));
    // Save writes the page text and one more CR LF after it, so a page holding just "A" becomes
    // the three bytes A, CR, LF.
    QCOMPARE(testfiles::readbytes(s.target), s.form->pagetext().toUtf8() + "\r\n");
    // appendPlainText() starts a new paragraph, which puts one line end between the template and
    // the first x.
    QVERIFY(testfiles::readbytes(s.target).startsWith(mainpagetemplate().toUtf8() + "\r\nxxx"));
    QCOMPARE(s.f.services.dialogsettings.last().title, QString("Save File"));
    QVERIFY(s.f.services.dialogsettings.last().confirmoverwrite);
    Fixture::click(s.form, "Picture2"); // saved: Exit asks nothing
    Fixture::flush();
    QCOMPARE(s.f.subs().size(), 0);
    // The flag records a Yes to the quit question. Since none was asked here, it has to stay
    // false.
    QVERIFY(!s.f.state.quitconfirmed);
}

void EditorTest::saveCancelled()
{
    SaveOver s;
    // An empty optional is a dialog that the user dismissed. The name line must keep its old text
    // and no message may appear, since nothing went wrong.
    s.f.services.dialoganswers.enqueue(std::nullopt);
    QCOMPARE(s.save(), QString("saved=0 name=temp.html messages="));
    s.checkunsaved();
}

void EditorTest::saveRefused()
{
    // The fixed words, and under them the file and the system's reason for the failing call.
    const auto refused = [](const QString &target, const QString &reason) {
        // Builds the string that SaveOver::save() returns for a failed write. The path is in
        // native separators, with the system's reason on the line below it.
        return QString("saved=0 name=temp.html messages=Error Saving file. / File Error / %1\n%2")
            .arg(QDir::toNativeSeparators(target), reason);
    };
    SaveOver s;

    // A full disk: the window runs in a child process with a small file-size limit and reports what it showed.
    s.f.services.dialoganswers.enqueue(s.target);
    // Made before the child starts, so that both processes know the same path. The child's memory
    // is its own, and a file is how its result gets back.
    QTemporaryDir report;
    const int status = testfiles::runwithfilesizelimit(1000, [&] {
        const QByteArray line = s.save().toUtf8();
        QFile out(report.filePath("seen"));
        // The exit status is 0 only if the whole line was written, so a report cut short fails the
        // status check before its text is compared. The report is written under the same size
        // limit and has to stay below it.
        return out.open(QIODevice::WriteOnly) && out.write(line) == line.size() ? 0 : 1;
    });
    QCOMPARE(status, 0);
    QCOMPARE(QString::fromUtf8(testfiles::readbytes(report.filePath("seen"))), refused(s.target, "File too large"));
    // The failed write must not have cut the old file short. The parent's own window took no part
    // in this save and still holds its unsaved page for the second half.
    QCOMPARE(testfiles::readbytes(s.target), s.old);
    s.f.services.dialoganswers.clear(); // the child took its copy of the answer

    // A folder that takes no new file.
    s.f.services.dialoganswers.enqueue(s.target);
    testfiles::FolderLock lock(s.folder);
    // Where the lock has no effect, the save would succeed and the comparison would mean nothing,
    // so the rest is skipped.
    if (!lock.locked())
        QSKIP("no way to make a folder refuse a new file here");
    const QString seen = s.save();
    // The reason is read while the lock stands. The lock goes before anything is checked, because
    // checkunsaved() and the removal of the temporary folder work on the folder afterwards.
    const QString reason = lock.reason();
    lock.release();
    QCOMPARE(seen, refused(s.target, reason));
    s.checkunsaved();
}

// Save removes the need to ask on exit, and a change after it brings the question back. The No
// then has to leave the window where it was.
void EditorTest::changeAfterSaveAsksAgain()
{
    Fixture f;
    editorform *form = f.newpage();
    f.services.dialoganswers.enqueue(f.path("page.html"));
    Fixture::click(form, "Picture1");
    QVERIFY(form->saved());
    QTest::keyClicks(Fixture::text1(form), "more");
    QVERIFY(!form->saved());
    f.services.answers.enqueue(false);
    Fixture::click(form, "Picture2");
    QCOMPARE(f.services.textsof(CallKind::Question), QStringList{"Quit without saving?"});
    QCOMPARE(f.subs().size(), 1);
}

void EditorTest::exitAnsweredNoThenYes()
{
    Fixture f;
    editorform *form = f.newpage();
    QTest::keyClicks(Fixture::text1(form), "x");
    f.services.answers.enqueue(false);
    Fixture::click(form, "Picture2");
    Fixture::flush();
    // value(0) gives an empty call if no question was recorded, so the test fails on the text
    // comparison and does not crash on an empty list.
    const auto question = f.services.callsof(CallKind::Question).value(0);
    QCOMPARE(question.text, QString("Quit without saving?"));
    QCOMPARE(question.title, QString("Exit ?"));
    // The detail names the window by its title with the unsaved mark filled in, so that with
    // several pages open the user can tell which one is meant.
    QCOMPARE(question.detail, QString("The window \u201cHTML Code \u2014 new page 1*\u201d. This new page has not "
                                      "been saved to a file."));
    QCOMPARE(f.subs().size(), 1);
    QVERIFY(!f.state.quitconfirmed);
    QCOMPARE(int(f.state.editorcount), 1);

    f.services.answers.enqueue(true);
    Fixture::click(form, "Picture2");
    Fixture::flush();
    QCOMPARE(f.services.callsof(CallKind::Question).size(), 2); // the close that follows asks nothing more
    QCOMPARE(f.subs().size(), 0);
    QVERIFY(f.state.quitconfirmed);
    QCOMPARE(int(f.state.editorcount), 0);

    // That Yes answered for the editor window alone: the main window's exit still asks its own question.
    f.services.answers.enqueue(false);
    // close() returns false when the window refuses to go. The profile is not written until the
    // exit goes through, so it must still read as empty after the No.
    QVERIFY(!f.window.close());
    QCOMPARE(f.services.textsof(CallKind::Question).last(), QString("Are you sure you want to exit"));
    QCOMPARE(testfiles::readbytes(f.path("profile.dbo")), QByteArray());
    f.services.answers.enqueue(true);
    QVERIFY(f.window.close());
    // Four in all: No and Yes for the editor window, then No and Yes for the main window.
    QCOMPARE(f.services.callsof(CallKind::Question).size(), 4);
    QCOMPARE(testfiles::readbytes(f.path("profile.dbo")), QByteArray("\r\n\r\n\r\n 0 \r\n"));
}

void EditorTest::untouchedPageClosesUnasked_data()
{
    QTest::addColumn<bool>("touched");
    QTest::addColumn<QString>("detail");
    // The detail is compared only in rows where something was typed, so it stays empty here.
    QTest::newRow("untouched template") << false << "";
    QTest::newRow("typed into") << true
                                << "The window \u201cHTML Code \u2014 new page 1*\u201d. This new page has not been "
                                   "saved to a file.";
}

void EditorTest::untouchedPageClosesUnasked()
{
    QFETCH(bool, touched);
    QFETCH(QString, detail);
    Fixture f;
    editorform *form = f.newpage();
    // An answer is queued only when a question is due. In the untouched row the recorded calls
    // must show that none was asked.
    if (touched) {
        QTest::keyClicks(Fixture::text1(form), "x");
        f.services.answers.enqueue(true);
    }
    Fixture::click(form, "Picture2");
    Fixture::flush();
    QCOMPARE(f.subs().size(), 0);
    QCOMPARE(f.services.callsof(CallKind::Question).size(), touched ? 1 : 0);
    if (touched)
        QCOMPARE(f.services.callsof(CallKind::Question).first().detail, detail);
}

// Closing the frame itself has to go the same way as the form's Exit button: the same question,
// and a No that stops the close.
void EditorTest::frameCloseAsks()
{
    Fixture f;
    QTest::keyClicks(Fixture::text1(f.newpage()), "x");
    f.services.answers.enqueue(false);
    QVERIFY(!f.subs().first()->close());
    QCOMPARE(f.services.textsof(CallKind::Question), QStringList{"Quit without saving?"});
    QCOMPARE(f.subs().size(), 1);
    QCOMPARE(int(f.state.editorcount), 1);
    f.services.answers.enqueue(true);
    QVERIFY(f.subs().first()->close());
    Fixture::flush();
    QCOMPARE(f.subs().size(), 0);
    QCOMPARE(int(f.state.editorcount), 0);
}

void EditorTest::mainExitStopsAtEditorNo()
{
    Fixture f;
    // With the start page gone, the area holds just the two editors opened next, so the active
    // window is one or the other.
    f.window.mdiarea()->subWindowList().first()->close(); // the start page
    QTest::keyClicks(Fixture::text1(f.newpage()), "x");
    // A second, untouched page in front: the first one's question comes with it brought forward.
    f.newpage();
    QCOMPARE(f.window.mdiarea()->activeSubWindow(), f.subs().last());
    QMdiSubWindow *asking = nullptr;
    // The hook runs at every question and keeps the latest value. At the main window's question
    // the second page is still in front; the editor's question comes after it, so what remains is
    // the window that was active for that one.
    f.services.onquestion = [&] { asking = f.window.mdiarea()->activeSubWindow(); };
    // The order matters, since answers are used up in the order the questions come. With the two
    // swapped, the main window's own question would get the No and no editor would be asked.
    f.services.answers << true << false; // "Are you sure you want to exit": Yes; the editor's question: No
    QVERIFY(!f.window.close());
    QCOMPARE(f.services.textsof(CallKind::Question),
             (QStringList{"Are you sure you want to exit", "Quit without saving?"}));
    QCOMPARE(asking, f.subs().first());
    // The untouched page must still be open as well: an exit that stops halfway closes neither
    // editor.
    QCOMPARE(f.subs().size(), 2);
    QCOMPARE(testfiles::readbytes(f.path("profile.dbo")), QByteArray()); // not written: the exit stopped

    // Both questions come again on the second try. The earlier Yes to leaving the program does not
    // carry over from an exit that was stopped.
    f.services.answers << true << true;
    QVERIFY(f.window.close());
    QCOMPARE(testfiles::readbytes(f.path("profile.dbo")), QByteArray("\r\n\r\n\r\n 0 \r\n"));
}

void EditorTest::openInEditor()
{
    Fixture f;
    editorform *form = f.newpage();
    const QString source = f.path("shop.html");
    // Bytes E9 and A0 are é and the no-break space in Windows-1252 and do not form valid UTF-8
    // here. The literal is split because a hex escape takes in every hex digit after it, and the b
    // and a of "bar" would be read as part of \xa0.
    testfiles::writebytes(source, "<P>caf\xe9\xa0"
                                  "bar</P>\r\n\r\n<P>x</P>\r\n");
    f.services.dialoganswers.enqueue(source);
    Fixture::click(form, "Picture8");
    // Opening drops the empty line: the two CR LF pairs between the paragraphs become one. The
    // final CR LF stays in the page text.
    QCOMPARE(form->pagetext(), QString::fromUtf8("<P>café\u00a0bar</P>\r\n<P>x</P>\r\n"));
    QCOMPARE(f.state.editortext, form->pagetext());
    QCOMPARE(Fixture::text2(form), source);
    // An opened page does not count as saved until Save is used, though its text matches what was
    // read.
    QVERIFY(!form->saved());
    QCOMPARE(int(form->textformat().encoding), int(TextEncoding::Windows1252));

    // Saved under a new name: the same bytes in the same code page, no-break space included.
    QTextCursor end = Fixture::text1(form)->textCursor();
    end.movePosition(QTextCursor::End);
    // The page ends in CR LF, which the edit shows as an empty last line. Save adds a CR LF of its
    // own, so without this deletion the copy would end in two.
    end.deletePreviousChar(); // the empty last line
    Fixture::text1(form)->setTextCursor(end);
    f.services.dialoganswers.enqueue(f.path("copy.html"));
    Fixture::click(form, "Picture1");
    QCOMPARE(testfiles::readbytes(f.path("copy.html")), QByteArray("<P>caf\xe9\xa0"
                                                                   "bar</P>\r\n<P>x</P>\r\n"));

    // Cancelled: nothing changes. The open after that save asks as an open, proposing no file.
    Fixture::click(form, "Picture8");
    QCOMPARE(Fixture::text2(form), f.path("copy.html"));
    QVERIFY(f.services.callsof(CallKind::Message).isEmpty());
    QCOMPARE(f.services.dialogmodes.last(), FileDialogMode::Open);
    QCOMPARE(f.services.dialogsettings.last().title, QString("Open File"));
    QCOMPARE(f.services.dialogsettings.last().filename, QString("*.html"));
    QVERIFY(!f.services.dialogsettings.last().confirmoverwrite);
}

void EditorTest::separatorsKept_data()
{
    QTest::addColumn<QString>("where"); // "editor": opened and read back; "clipboard": the wizard's JavaCode copied
    QTest::addColumn<QString>("text");
    // Qt's text document uses U+2029 between paragraphs and U+2028 for a line break within one,
    // and toPlainText() turns both into line feeds, so such text is easily changed on the way
    // through an edit. The last entry adds U+E000 and U+E001, which must also come back unchanged.
    const QList<std::pair<const char *, QString>> texts{
        {"ordinary lines", "<P>a</P>\r\n<P>b</P>\r\n"},
        {"U+2028 stays", "<P>a\u2028b</P>\r\n"},
        {"U+2029 stays", "<P>a\u2029b</P>\r\n"},
        {"beside the first private-use character", "\ue000\u2029\ue001\u2028x\r\n\u2029\r\n"}};
    // Each text gives two rows, one for either route, so the four texts make eight.
    for (const auto &[name, text] : texts) {
        QTest::addRow("editor, %s", name) << "editor" << text;
        QTest::addRow("clipboard, %s", name) << "clipboard" << text;
    }
}

void EditorTest::separatorsKept()
{
    // Only real line ends end a line; a U+2028 or U+2029 of the text comes back as itself.
    QFETCH(QString, where);
    QFETCH(QString, text);
    Fixture f;
    if (where == "editor") {
        editorform *form = f.newpage();
        testfiles::writebytes(f.path("page.html"), text.toUtf8());
        f.services.dialoganswers.enqueue(f.path("page.html"));
        Fixture::click(form, "Picture8");
        QCOMPARE(form->pagetext().toUtf8(), text.toUtf8());
        f.services.dialoganswers.enqueue(f.path("copy.html"));
        Fixture::click(form, "Picture1");
        // The separators have to survive the write as well as the read. The extra CR LF at the end
        // is the one that Save adds.
        QCOMPARE(testfiles::readbytes(f.path("copy.html")), text.toUtf8() + "\r\n");
        return;
    }
    testfiles::writebytes(f.path("javaTW.js"), text.toUtf8());
    f.state.pagemode = false;
    // This wizard is built directly on the fixture's state and services, outside the main window,
    // so what it copies arrives in the same scripted clipboard. The script file and the page mode
    // are set before it loads.
    builderform wizard(f.state, f.services);
    wizard.show();
    wizard.load();
    QTest::mouseClick(wizard.findChild<QPushButton *>("Command12"), Qt::LeftButton);
    QTest::mouseClick(wizard.findChild<QPushButton *>("Command7"), Qt::LeftButton);
    QCOMPARE(f.services.clipboard.toUtf8(), text.toUtf8());
}

void EditorTest::openFailures_data()
{
    QTest::addColumn<bool>("mainwindow"); // the main window's Open HTML File, else the editor window's Open
    QTest::addColumn<bool>("folder");     // a folder stands at the path, else nothing does (removed since chosen)
    QTest::newRow("editor, a folder") << false << true;
    QTest::newRow("editor, a missing file") << false << false;
    QTest::newRow("main window, a folder") << true << true;
    QTest::newRow("main window, a missing file") << true << false;
}

// Runs both Open commands against a path that cannot be read. The null form marks the main-window
// rows, where no editor may exist before or after.
void EditorTest::openFailures()
{
    // A file that cannot be read, or that is gone by the time it is read, is reported with its path: no page opens
    // in its place and no empty file is made.
    QFETCH(bool, mainwindow);
    QFETCH(bool, folder);
    Fixture f;
    editorform *form = mainwindow ? nullptr : f.newpage();
    if (folder)
        QVERIFY(QDir(f.dir.path()).mkdir("page.html")); // unreadable, even as root
    f.services.dialoganswers.enqueue(f.path("page.html"));
    if (form)
        Fixture::click(form, "Picture8");
    else
        f.click("Picture8");
    const auto message = f.services.callsof(CallKind::Message).value(0);
    // The two commands word their message differently, so the expected text depends on which one
    // was used.
    QCOMPARE(message.text, QString(mainwindow ? "Error opening file." : "Error openning file."));
    QCOMPARE(message.title, QString("File Error"));
    // Only the path and the line break after it are fixed. What follows is the system's reason,
    // which can vary between platforms.
    QVERIFY2(message.detail.startsWith(f.path("page.html") + "\n"), qPrintable(message.detail));
    // In the missing-file rows both checks expect false, which shows that the attempt to read did
    // not create the file. In the folder rows the folder has to be there still.
    QCOMPARE(QFileInfo(f.path("page.html")).isDir(), folder);
    QCOMPARE(QFileInfo::exists(f.path("page.html")), folder);
    if (form) {
        QCOMPARE(form->pagetext(), mainpagetemplate()); // the page stays as it was
        QCOMPARE(Fixture::text2(form), QString("temp.html"));
    } else {
        QCOMPARE(f.subs().size(), 0);
        QCOMPARE(int(f.state.editorcount), 0);
        QCOMPARE(f.window.statustext(), QString()); // no "Loading file" left behind
    }
}

void EditorTest::mainOpenFile()
{
    Fixture f;
    auto *open = f.window.findChild<QToolButton *>("Picture8");
    // Cancelled: nothing opens, and "Loading file" does not stay once the dialog is gone.
    f.services.onfiledialog = [&f] { QCOMPARE(f.window.statustext(), QString("Loading file")); };
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(f.window.statustext(), QString());
    QCOMPARE(f.subs().size(), 0);
    QCOMPARE(f.services.dialogmodes.value(0), FileDialogMode::Open);

    // Plain line feeds, an empty line and no line end at the close: the page comes out with CR LF
    // throughout, the empty line gone and a CR LF after the last tag.
    testfiles::writebytes(f.path("shop.html"), "<HTML>\n\n<BODY>\n</HTML>");
    f.services.dialoganswers.enqueue(f.path("shop.html"));
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(f.subs().size(), 1);
    QCOMPARE(f.editor()->pagetext(), QString("<HTML>\r\n<BODY>\r\n</HTML>\r\n"));
    // The window holds the file opened: its name line names it, not a new page's temp.html.
    QCOMPARE(Fixture::text2(f.editor()), f.path("shop.html"));
}

// The editor's own New replaces the page inside the same window, and undo has to be able to bring
// the old page back.
void EditorTest::editorNewAndUndo()
{
    Fixture f;
    editorform *form = f.newpage();
    f.services.dialoganswers.enqueue(f.path("page.html"));
    Fixture::click(form, "Picture1");
    // Opening the window already set "New File: Unsaved", so the line is cleared here to show that
    // the editor's New sets it again.
    f.window.setstatustext(QString());
    Fixture::click(form, "Picture4");
    QCOMPARE(form->pagetext().toUtf8(), editor::editorpagetemplate().toUtf8());
    QCOMPARE(f.state.editortext, editor::editorpagetemplate());
    QCOMPARE(f.window.statustext(), QString("New File: Unsaved"));
    QCOMPARE(Fixture::text2(form), f.path("page.html")); // the file-name line stays
    QVERIFY(!form->saved());                             // the page changed since the Save
    // One undo brings back the whole former page, so New has to replace the text as a single step
    // and keep the edit's history. Loading the text with setPlainText() would clear that history.
    Fixture::text1(form)->undo();
    QCOMPARE(form->pagetext(), mainpagetemplate());
    Fixture::text1(form)->redo();
    QCOMPARE(form->pagetext(), editor::editorpagetemplate());
}

// The answer counts only where something was typed. The untouched rows set it to true, but the
// test queues it for typed pages alone.
void EditorTest::replaceAsks_data()
{
    QTest::addColumn<QString>("button"); // Picture4 New, Picture8 Open
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("answer");
    QTest::newRow("New over typed text, No") << "Picture4" << true << false;
    QTest::newRow("New over typed text, Yes") << "Picture4" << true << true;
    QTest::newRow("Open over typed text, No") << "Picture8" << true << false;
    QTest::newRow("Open over typed text, Yes") << "Picture8" << true << true;
    QTest::newRow("New over the untouched page") << "Picture4" << false << true;
    QTest::newRow("Open over the untouched page") << "Picture8" << false << true;
}

void EditorTest::replaceAsks()
{
    QFETCH(QString, button);
    QFETCH(bool, typed);
    QFETCH(bool, answer);
    Fixture f;
    editorform *form = f.newpage();
    if (typed)
        QTest::keyClicks(Fixture::text1(form), "typed");
    // Taken after the typing, so a refused replacement is compared with the text the user would
    // have lost.
    const QString before = form->pagetext();
    const bool open = button == "Picture8";
    testfiles::writebytes(f.path("other.html"), "<P>other</P>\r\n");
    if (open)
        f.services.dialoganswers.enqueue(f.path("other.html"));
    if (typed)
        f.services.answers.enqueue(answer);
    Fixture::click(form, qPrintable(button));
    QCOMPARE(f.services.callsof(CallKind::Question).size(), typed ? 1 : 0);
    if (typed) {
        const auto question = f.services.callsof(CallKind::Question).constFirst();
        QCOMPARE(question.text, QString("Replace the unsaved text?"));
        QCOMPARE(question.title, QString("HTML Code"));
    }
    // An untouched page is replaced without a question, and a typed one only on Yes. Typed with
    // the answer No is thus the one combination that keeps the old text.
    const bool replaced = !typed || answer;
    const QString after = open ? QString("<P>other</P>\r\n") : editor::editorpagetemplate();
    QCOMPARE(form->pagetext(), replaced ? after : before);
    // The name line changes only when a file was in fact opened. New leaves it alone, and a
    // refused Open must not name a file the window does not hold.
    QCOMPARE(Fixture::text2(form), replaced && open ? f.path("other.html") : editor::editorstartname);
    // The exit asks about what the window holds: the kept text, never the page that replaced it.
    if (!replaced)
        f.services.answers.enqueue(true);
    Fixture::click(form, "Picture2");
    Fixture::flush();
    QCOMPARE(f.subs().size(), 0);
    // A page that New or Open has just put in counts as unchanged and closes without a question.
    // The typed text that was kept still causes one.
    QCOMPARE(f.services.textsof(CallKind::Question).count("Quit without saving?"), replaced ? 0 : 1);
}

// View In WebBrowser writes the page to edit_temp.html before showing it. A file of that name
// which was there beforehand is replaced only after a Yes.
void EditorTest::viewInBrowserOverAFileItDidNotWrite()
{
    Fixture f;
    editorform *form = f.newpage();
    const QString temp = f.path("edit_temp.html");
    testfiles::writebytes(temp, "the merchant's own page\r\n");
    f.services.answers.enqueue(false);
    Fixture::click(form, "Picture3");
    QCOMPARE(f.services.textsof(CallKind::Question), QStringList{"Replace edit_temp.html?"});
    QCOMPARE(testfiles::readbytes(temp), QByteArray("the merchant's own page\r\n"));
    // After the No nothing may be opened, since the browser would show the old file and not the
    // page in the editor.
    QVERIFY(f.services.textsof(CallKind::Open).isEmpty());
    QCOMPARE(f.window.flashedstatus(), "Nothing was shown: " + QDir::toNativeSeparators(temp) + " was kept as it was");

    // Yes: written and shown, and from then on it is Tradewick's own page there, replaced unasked.
    f.services.answers.enqueue(true);
    Fixture::click(form, "Picture3");
    QCOMPARE(testfiles::readbytes(temp), mainpagetemplate().toUtf8() + "\r\n");
    Fixture::text1(form)->setPlainText("<P>second</P>");
    Fixture::click(form, "Picture3");
    QCOMPARE(testfiles::readbytes(temp), QByteArray("<P>second</P>\r\n"));
    QCOMPARE(f.services.textsof(CallKind::Open), (QStringList{temp, temp}));
    // Two questions for three clicks: the No, then the Yes. The third click replaces a file the
    // program wrote itself and must not ask.
    QCOMPARE(f.services.callsof(CallKind::Question).size(), 2);
}

// Despite its tooltip, the button pastes nothing into the page: it brings up a viewer of the
// script file, from which the user copies.
void EditorTest::pasteInJavaScriptShowsViewer()
{
    Fixture f;
    testfiles::writebytes(f.path("javaTW.js"), "<script>\r\n\r\nfunction emptyCart(){}\r\n</script>\r\n");
    editorform *form = f.newpage();
    Fixture::click(form, "Picture5");
    auto *viewer = f.window.findChild<javaform *>("javaform");
    QVERIFY(viewer);
    const QString library("<script>\r\nfunction emptyCart(){}\r\n</script>\r\n");
    // The edit gives back line feeds, so the expected text is converted to match. The script's
    // empty line was dropped on reading, as in an opened page.
    QCOMPARE(viewer->findChild<QPlainTextEdit *>("Text1")->toPlainText(), QString(library).replace("\r\n", "\n"));
    QCOMPARE(f.window.mdiarea()->activeSubWindow()->widget(), viewer);

    // From a second editor in front: the same viewer comes forward, its text not read again, nothing pasted.
    testfiles::writebytes(f.path("javaTW.js"), "<script>changed</script>\r\n");
    editorform *second = f.newpage();
    QCOMPARE(f.window.mdiarea()->activeSubWindow()->widget(), second);
    Fixture::click(second, "Picture5");
    QCOMPARE(f.window.findChildren<javaform *>().size(), 1);
    QCOMPARE(f.window.mdiarea()->activeSubWindow()->widget(), viewer);
    QTest::mouseClick(viewer->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    // The clipboard gets CR LF line ends, though the edit on screen holds line feeds.
    QCOMPARE(f.services.clipboard, library);
    QCOMPARE(second->pagetext(), mainpagetemplate());
    QCOMPARE(form->pagetext(), mainpagetemplate());
    QVERIFY(f.services.callsof(CallKind::Message).isEmpty());
}

// Here no edit_temp.html exists at the start. No answer is queued, so both clicks have to write
// and show the page without needing one.
void EditorTest::viewInBrowserTwice()
{
    Fixture f;
    editorform *form = f.newpage();
    const QString temp = f.path("edit_temp.html");
    Fixture::click(form, "Picture3");
    QCOMPARE(testfiles::readbytes(temp), mainpagetemplate().toUtf8() + "\r\n");
    Fixture::text1(form)->setPlainText("<P>second</P>");
    Fixture::click(form, "Picture3");
    QCOMPARE(testfiles::readbytes(temp), QByteArray("<P>second</P>\r\n"));
    QCOMPARE(f.services.textsof(CallKind::Open), (QStringList{temp, temp}));
    QVERIFY(f.services.callsof(CallKind::Message).isEmpty());
}

void EditorTest::viewInBrowserUnwritable()
{
    Fixture f;
    editorform *form = f.newpage();
    // A folder under the very name to be written makes the write fail for any user, whatever the
    // permissions.
    QVERIFY(QDir(f.dir.path()).mkdir("edit_temp.html"));
    Fixture::click(form, "Picture3");
    QVERIFY(f.services.textsof(CallKind::Open).isEmpty());
    const QStringList messages = f.services.textsof(CallKind::Message);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().contains(f.path("edit_temp.html")));
    QVERIFY(messages.first().contains("folder")); // the reason
    QCOMPARE(f.subs().size(), 1);
}

void EditorTest::resizeRule()
{
    Fixture f;
    editorform *form = f.newpage();
    QMdiSubWindow *sub = f.subs().first();
    auto *text1 = Fixture::text1(form);
    auto *text2 = form->findChild<QLineEdit *>("Text2");
    auto *exitButton = form->findChild<QToolButton *>("Picture2");

    // The rule works in twips of the frame's size. For 9000 by 5000, Text1 is 8700 wide and 3500
    // high from 480, so it ends at 3980; Text2 starts at 5000 - 1500 + 600 = 4100, and the Exit
    // button stands at 8100.
    sub->resize(twips::size(9000, 5000));
    QApplication::processEvents();
    QCOMPARE(text1->geometry(), twips::rect(60, 480, 9000 - 300, 5000 - 1500));
    QCOMPARE(text2->geometry(), twips::rect(60, 5000 - 1500 + 600, 9000 - 300, 285));
    QCOMPARE(exitButton->x(), twips::px(9000 - 900));

    const QRect before1 = text1->geometry(), before2 = text2->geometry();
    const int beforeExit = exitButton->x();
    // At a height of 1500 the rule would give Text1 a height of 1500 - 1500 = 0, so nothing is
    // laid out anew. The width is skipped too: the Exit button stays where it was and does not
    // move to 6000 - 900 = 5100.
    sub->resize(twips::size(6000, 1500));
    QApplication::processEvents();
    QCOMPARE(text1->geometry(), before1);
    QCOMPARE(text2->geometry(), before2);
    QCOMPARE(exitButton->x(), beforeExit);
}

// Sends the keys to the text field, where a user would be typing, so the shortcuts have to work
// from inside the edit. The save comes first, and the later New then replaces the page without a
// question.
void EditorTest::shortcuts()
{
    Fixture f;
    editorform *form = f.newpage();
    f.window.activateWindow();
    QApplication::setActiveWindow(&f.window);
    QPlainTextEdit *text1 = Fixture::text1(form);
    text1->setFocus();
    f.services.dialoganswers.enqueue(f.path("page.html"));
    QTest::keyClick(text1, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(form->saved());
    QCOMPARE(f.services.dialogmodes, QList<FileDialogMode>{FileDialogMode::Save});
    // With no answer queued this dialog is cancelled, and the page stays. The recorded mode is
    // enough to show that the shortcut reached Open.
    QTest::keyClick(text1, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(f.services.dialogmodes.size(), 2);
    QCOMPARE(f.services.dialogmodes.last(), FileDialogMode::Open);
    QTest::keyClick(text1, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(form->pagetext(), editor::editorpagetemplate());
    QTest::keyClick(text1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form->pagetext(), mainpagetemplate());
}

void EditorTest::titleNamesThePage()
{
    // The window and its frame in the window list say what the window holds and whether it is unsaved.
    Fixture f;
    // Returns the title as a user would see it, with "[*]" replaced by a star or by nothing. If
    // frame and form disagree it returns a text that matches none of the expected titles, so each
    // use also checks that they agree.
    const auto title = [&f](int i) {
        QMdiSubWindow *sub = f.subs().value(i);
        // The frame carries the window's own title and mark.
        if (sub->windowTitle() != sub->widget()->windowTitle() ||
            sub->isWindowModified() != sub->widget()->isWindowModified())
            return QString("frame differs: ") + sub->windowTitle();
        return sub->windowTitle().replace("[*]", sub->isWindowModified() ? "*" : "");
    };
    editorform *first = f.newpage();
    f.newpage();
    QCOMPARE(title(0), QString("HTML Code \u2014 new page 1"));
    QCOMPARE(title(1), QString("HTML Code \u2014 new page 2"));

    QTest::keyClicks(Fixture::text1(first), "x");
    QCOMPARE(title(0), QString("HTML Code \u2014 new page 1*"));
    QTest::keyClick(Fixture::text1(first), Qt::Key_Backspace); // back to what it was: not unsaved
    QCOMPARE(title(0), QString("HTML Code \u2014 new page 1"));

    QTest::keyClicks(Fixture::text1(first), "y");
    f.services.dialoganswers.enqueue(f.path("saved.html"));
    Fixture::click(first, "Picture1");
    QCOMPARE(title(0), QString("HTML Code \u2014 saved.html"));

    testfiles::writebytes(f.path("shop.html"), "<P>x</P>\r\n");
    f.services.dialoganswers.enqueue(f.path("shop.html"));
    Fixture::click(first, "Picture8");
    QCOMPARE(title(0), QString("HTML Code \u2014 shop.html"));
    Fixture::click(first, "Picture4"); // the window's New: a new page of its own
    // New pages are numbered across all windows: 1 and 2 went to the two windows opened above, so
    // this page is 3 although its window began as page 1.
    QCOMPARE(title(0), QString("HTML Code \u2014 new page 3"));

    f.services.dialoganswers.enqueue(f.path("shop.html"));
    f.window.openhtmlfile(); // the main window's Open holds the file from the start
    // Index 2 is the third window: the main window's Open makes a window of its own and leaves the
    // first two alone.
    QCOMPARE(title(2), QString("HTML Code \u2014 shop.html"));
}

void EditorTest::frameToldWithItsState()
{
    // What a screen reader says of the window's frame: its title with the unsaved mark in words, in a frame whose
    // window scrolls inside it too. (The name-change events that go with it cannot be seen here: without a
    // platform's accessibility, as offscreen, Qt drops every event before any handler.)
    Fixture f;
    editorform *form = f.newpage();
    QMdiSubWindow *sub = f.subs().first();
    // The interface is asked for anew on each call, and a missing one gives a readable text in
    // place of a crash.
    const auto spoken = [sub] {
        QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(sub);
        return frame ? frame->text(QAccessible::Name) : QString("no interface");
    };
    QCOMPARE(spoken(), QString("HTML Code \u2014 new page 1"));
    QCOMPARE(QAccessible::queryAccessibleInterface(sub)->role(), QAccessible::Window);
    QCOMPARE(QAccessible::queryAccessibleInterface(sub)->child(0)->object(), form);
    QApplication::setActiveWindow(&f.window);
    // The focus goes to the edit inside the page, yet the frame around it has to report itself as
    // focused.
    Fixture::text1(form)->setFocus();
    QVERIFY(QAccessible::queryAccessibleInterface(sub)->state().focused);
    QVERIFY(QAccessible::queryAccessibleInterface(sub)->state().sizeable);

    QTest::keyClicks(Fixture::text1(form), "x");
    QCOMPARE(spoken(), QString("HTML Code \u2014 new page 1, unsaved"));
    QTest::keyClick(Fixture::text1(form), Qt::Key_Backspace); // back to what it was
    QCOMPARE(spoken(), QString("HTML Code \u2014 new page 1"));

    // Its window scrolling inside the frame (too large for the room): the name is found through the scroll area.
    sub->setMinimumSize(sub->size());
    childframe::fitwithin(sub, QSize(200, 150));
    QVERIFY(sub->findChild<QScrollArea *>("childscroll"));
    QTest::keyClicks(Fixture::text1(form), "z");
    QCOMPARE(spoken(), QString("HTML Code \u2014 new page 1, unsaved"));
    // The form is no longer the frame's direct content, so this checks that title and mark still
    // pass from one to the other.
    QCOMPARE(sub->windowTitle(), form->windowTitle());
    QVERIFY(sub->isWindowModified());

    f.services.dialoganswers.enqueue(f.path("saved.html"));
    Fixture::click(form, "Picture1");
    QCOMPARE(spoken(), QString("HTML Code \u2014 saved.html"));
    QVERIFY(!sub->isWindowModified());
}

// Supplies a main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file; without it the class's meta-object
// would be missing at link time.
QTEST_MAIN(EditorTest)
#include "test_editor.moc"
