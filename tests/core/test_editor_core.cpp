// The editor's text file procedures, templates and window rules, on exact bytes.
#include "base/shopfolder.h"
#include "base/temppages.h"
#include "base/textfiles.h"
#include "editor/editorpage.h"
#include "editor/editorwindows.h"
#include "scripteddesktopservices.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace twfunctions;
using namespace editor;

// Qt Test runs the private slots in the order they are declared, and a slot named with _data fills
// the rows for the slot of the same name, which then runs once per row. The class has no fields,
// so tests pass nothing to each other in memory, and the ones that touch files build them in a
// fresh QTemporaryDir. What two tests do share is the settings file behind temppages.
// temporaryPageOverAFile deletes it before each row, and temporaryPagesCountBounded deletes it
// when its child has finished.
class EditorCore : public QObject
{
    Q_OBJECT

private slots:
    void temporaryPageOverAFile_data();
    void temporaryPageOverAFile();
    void temporaryPagesCountBounded();
    void templates_data();
    void templates();
    void skeletonRoundTrip();
    void readtextfile_data();
    void readtextfile();
    void readMissingCreatesEmptyFile();
    void readUnreadableLeavesPathAlone();
    void noPathReadsAndWritesNothing();
    void writeFailureKeepsOldFile_data();
    void writeFailureKeepsOldFile();
    void windows1252WrittenBackAlike();
    void fromeditorbox_data();
    void fromeditorbox();
    void toeditorbox();
    void fiveEditorSlots();
    void openPageRules_data();
    void openPageRules();
    void quitQuestion_data();
    void quitQuestion();
    void editorlayout_data();
    void editorlayout();
};

void EditorCore::templates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // The two templates hold the same lines and differ only in where the marker stands, so each is
    // pinned to the byte. The eight empty lines are one after the marker and seven inside the
    // body.
    QTest::newRow("main window: marker inside the head")
        << mainpagetemplate()
        << QByteArray("<HTML>\r\n<HEAD>\r\n<TITLE>\r\n</TITLE>\r\n<!--Insert JavaScript below this line -->\r\n\r\n"
                      "</HEAD>\r\n<BODY>\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n</BODY>\r\n</HTML>");
    QTest::newRow("editor window: marker after the head")
        << editorpagetemplate()
        << QByteArray("<HTML>\r\n<HEAD>\r\n<TITLE>\r\n</TITLE>\r\n</HEAD>\r\n<!--Insert JavaScript below this line -->"
                      "\r\n\r\n<BODY>\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n</BODY>\r\n</HTML>");
}

void EditorCore::templates()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(text.toUtf8(), bytes);
    QCOMPARE(text.count(QLatin1String("\r\n")), 16); // 17 lines, none after the last
}

// The template has no line end after </HTML>, and writetextfile adds one, so the file on disk is
// the template plus CR LF. Reading drops empty lines, so a page that is written and read back is
// not the same text.
void EditorCore::skeletonRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.html");
    QCOMPARE(writetextfile(path, mainpagetemplate()), QString("Pass"));
    QCOMPARE(testfiles::readbytes(path), mainpagetemplate().toUtf8() + "\r\n");
    // Opened again: the eight empty lines are gone, every line ends with CR LF.
    QCOMPARE(twfunctions::readtextfile(path).toUtf8(),
             QByteArray("<HTML>\r\n<HEAD>\r\n<TITLE>\r\n</TITLE>\r\n<!--Insert JavaScript below this line -->\r\n"
                        "</HEAD>\r\n<BODY>\r\n</BODY>\r\n</HTML>\r\n"));
}

void EditorCore::readtextfile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");
    QTest::newRow("empty") << QByteArray() << QString() << int(TextEncoding::Utf8);
    // Four line ends in three styles hold nothing but empty lines. These are all dropped, so no CR
    // LF is added either and the text is empty.
    QTest::newRow("only line ends") << QByteArray("\r\n\r\n\n\r") << QString() << int(TextEncoding::Utf8);
    // The bytes split into "<P>", " ", an empty line, "A", "B" and "C". Only the truly empty line
    // goes, while the one holding a space counts as content. A lone CR and a lone LF both end a
    // line, and "C" gains the CR LF it lacked.
    QTest::newRow("spaces stay, any line end, no final end")
        << QByteArray("<P>\r\n \r\n\r\nA\rB\nC") << QString("<P>\r\n \r\nA\r\nB\r\nC\r\n") << int(TextEncoding::Utf8);
    // The byte e9 followed by CR is not valid UTF-8, so the whole file is taken as Windows-1252,
    // where e9 is é and 80 is the euro sign.
    QTest::newRow("windows-1252") << QByteArray("caf\xe9\r\n\r\n\x80 5\r\n") << QString::fromUtf8("café\r\n€ 5\r\n")
                                  << int(TextEncoding::Windows1252);
    // The pair c2 a0 is valid UTF-8 and must arrive as a no-break space, not as a plain one. The
    // literal is split because a hex escape takes every hex digit that follows, and "b" is one.
    QTest::newRow("utf-8 with no-break space") << QByteArray("a\xc2\xa0"
                                                             "b\r\n")
                                               << QString::fromUtf8("a\u00a0b\r\n") << int(TextEncoding::Utf8);
}

void EditorCore::readtextfile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, encoding);
    QTemporaryDir dir;
    const QString path = dir.filePath("page.html");
    testfiles::writebytes(path, bytes);
    const Result<TextFile> read = readtextfilewithformat(path);
    // QVERIFY leaves the test when it fails, so the result is not dereferenced below unless it
    // holds a file.
    QVERIFY(read);
    QCOMPARE(read->text, text);
    QCOMPARE(int(read->format.encoding), encoding);
    QCOMPARE(twfunctions::readtextfile(path), text);
    QCOMPARE(testfiles::readbytes(path), bytes); // reading never touches the file
}

// Reading has a side effect here: a path with no file is created as an empty file, and the read
// succeeds with empty text. Callers that only want to know whether a page exists cannot use it for
// that.
void EditorCore::readMissingCreatesEmptyFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.html");
    const Result<TextFile> read = readtextfilewithformat(path);
    QVERIFY(read);
    QCOMPARE(read->text, QString());
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QFileInfo(path).size(), 0);

    // A missing file that cannot be created is a failure, not an empty page.
    const Result<TextFile> nofolder = readtextfilewithformat(dir.filePath("no/such/folder/new.html"));
    QVERIFY(!nofolder);
    QVERIFY(!failurereason(nofolder.error()).isEmpty());
}

void EditorCore::readUnreadableLeavesPathAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.html");
    QVERIFY(QDir(dir.path()).mkdir("page.html")); // root reads any file: a folder stands at the path instead
    const Result<TextFile> read = readtextfilewithformat(path);
    QVERIFY(!read);
    QVERIFY(!failurereason(read.error()).isEmpty());
    // This shorter form returns an empty string on failure, the same as for an empty file. Only
    // readtextfilewithformat lets a caller tell the two apart.
    QCOMPARE(twfunctions::readtextfile(path), QString());
    QVERIFY(QFileInfo(path).isDir()); // nothing created or truncated in its place
}

void EditorCore::noPathReadsAndWritesNothing()
{
    QTemporaryDir dir;
    // Both paths below are relative, so a file created by mistake would land in the current
    // folder. Moving into the empty temporary folder makes it show up in the listing at the end.
    // Declared after dir, this object is destroyed before the folder is removed.
    const testfiles::ScopedCurrentDir here(dir.path());
    QVERIFY(here.moved());
    for (const char *path : {"Fail", " "}) {
        QCOMPARE(twfunctions::readtextfile(path), QString());
        QVERIFY(!readtextfilewithformat(path));
        // An empty string is a third outcome of writetextfile beside "Pass" and "Fail": there was
        // no path, so no write was tried. The path "Fail" is treated like a blank one and is not
        // used as a file name.
        QCOMPARE(writetextfile(path, "text"), QString());
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void EditorCore::writeFailureKeepsOldFile_data()
{
    // Where the write goes (inside the folder site/, where page.html is the old file), whether the folder takes no
    // new file, and the file-size limit of the process that writes.
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("limit");
    // About a thousand million bytes, far above the 4015 that are written, so the limit plays no
    // part in these rows.
    const int none = 1 << 30;
    QTest::newRow("a folder that takes no new file") << "page.html" << true << none;
    // The page is 4013 characters and 4015 bytes with its final CR LF, so a limit of 1000 stops
    // the write partway. That is the case where a file overwritten in place would lose its old
    // content.
    QTest::newRow("a full disk") << "page.html" << false << 1000;
    // Here page.html is a file, so nothing can be created beneath it, and the attempt must not
    // remove or replace it to make room.
    QTest::newRow("a file where its folder should be") << "page.html/inner.html" << false << none;
}

void EditorCore::writeFailureKeepsOldFile()
{
    QFETCH(QString, target);
    QFETCH(bool, locked);
    QFETCH(int, limit);
    QTemporaryDir dir;
    const QString folder = dir.filePath("site");
    QVERIFY(QDir(dir.path()).mkdir("site"));
    const QByteArray old("<HTML>old page</HTML>\r\n");
    testfiles::writebytes(folder + "/page.html", old);
    const QString text = QString("<HTML>") + QString(4000, u'x') + "</HTML>";

    testfiles::FolderLock lock(locked ? folder : QString());
    // Without a working lock the write would simply succeed and the row would prove nothing, so it
    // is skipped. Rows that need no lock pass an empty folder name above and do not ask.
    if (locked && !lock.locked())
        QSKIP("no way to make a folder refuse a new file here");
    // The check macros return nothing on failure and so cannot stand in a lambda that returns an
    // int. It therefore answers 0 when both calls failed as expected and 1 otherwise, and the
    // status is compared outside.
    const int status = testfiles::runwithfilesizelimit(limit, [&] {
        const auto written = writetext(folder + "/" + target, text);
        const bool reported =
            !written && written.error().kind == FailureKind::WriteFailed && !written.error().reason.isEmpty();
        // Both forms are tried on the same target: writetext names the kind of failure and a
        // reason, while writetextfile reduces it to "Fail".
        return reported && writetextfile(folder + "/" + target, text) == "Fail" ? 0 : 1;
    });
    // Released before the checks, because the last write of this test goes into the same folder
    // and has to succeed.
    lock.release();
    QCOMPARE(status, 0);
    QCOMPARE(testfiles::readbytes(folder + "/page.html"), old);
    // The old page must be the only entry, so a failed write may leave no partial or helper file
    // beside it.
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"page.html"});

    // Where writing works, the same call replaces the file whole.
    QCOMPARE(writetextfile(folder + "/page.html", text), QString("Pass"));
    QCOMPARE(testfiles::readbytes(folder + "/page.html"), text.toUtf8() + "\r\n");
}

void EditorCore::windows1252WrittenBackAlike()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.html");
    // Byte 81 has no character assigned in Windows-1252, yet it must survive reading and writing
    // as the same byte, as é and the euro sign do.
    const QByteArray bytes("<P>caf\xe9 \x80\x81</P>\r\n");
    testfiles::writebytes(path, bytes);
    const Result<TextFile> read = readtextfilewithformat(path);
    QVERIFY(read);
    // The text arrives with CR LF after its last line and writetextfile adds one more: strip ours to compare.
    const QString page = read->text.chopped(2);
    // Passing the format found while reading is what makes the copy come out in Windows-1252. The
    // page's one line then gets back the CR LF that was stripped.
    QCOMPARE(writetextfile(dir.filePath("copy.html"), page, read->format), QString("Pass"));
    QCOMPARE(testfiles::readbytes(dir.filePath("copy.html")), bytes);
}

void EditorCore::fromeditorbox_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("paragraph"); // the box's stand-in for U+2029, 0 for none
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QString() << 0 << QByteArray();
    // Each U+2029 is a paragraph end of the box and becomes one CR LF, so two in a row give an
    // empty line.
    QTest::newRow("paragraphs") << QString("<P>\u2029\u2029</P>") << 0 << QByteArray("<P>\r\n\r\n</P>");
    QTest::newRow("line feed") << QString("a\nb") << 0 << QByteArray("a\r\nb");
    // U+2028 is not taken as a line end: it goes to the file as its own three UTF-8 bytes.
    QTest::newRow("U+2028 stays") << QString("a\u2028b") << 0
                                  << QByteArray("a\xe2\x80\xa8"
                                                "b");
    // Three characters take three paths. U+E001 is the substitute named for this row and turns
    // back into a real U+2029, bytes e2 80 a9. The U+2029 in the raw text is a paragraph end and
    // becomes CR LF. U+E000 is not the substitute, so it stays as ee 80 80. A restored U+2029 must
    // not be turned into a line end in its turn.
    QTest::newRow("the stand-in is U+2029 again") << QString("a\ue001b\u2029\ue000") << 0xe001
                                                  << QByteArray("a\xe2\x80\xa9"
                                                                "b\r\n\xee\x80\x80");
    QTest::newRow("no-break space stays") << QString("a\u00a0b") << 0
                                          << QByteArray("a\xc2\xa0"
                                                        "b");
}

void EditorCore::fromeditorbox()
{
    QFETCH(QString, raw);
    QFETCH(int, paragraph);
    QFETCH(QByteArray, bytes);
    // A 0 in the row becomes a null QChar, which means that no character of the text is a
    // substitute.
    QCOMPARE(twfunctions::fromeditorbox(raw, paragraph ? QChar(char16_t(paragraph)) : QChar()).toUtf8(), bytes);
}

// The box uses U+2029 for its own paragraph ends, so one that belongs to the text has to be
// swapped before it goes in. The chosen character is returned with the text, since fromeditorbox
// needs the same one to undo the swap.
void EditorCore::toeditorbox()
{
    // The stand-in is a private-use character the text does not hold; the box's own one while it still fits.
    const EditorBoxText first = twfunctions::toeditorbox("a\u2029\ue000");
    // The text already holds U+E000, so the next one, U+E001, is taken. Using U+E000 would make
    // the two impossible to tell apart on the way back.
    QCOMPARE(first.paragraph, QChar(0xe001));
    QCOMPARE(first.text, QString("a\ue001\ue000"));
    // The character the box already uses, U+E005, does not occur in this text, so it is kept.
    QCOMPARE(twfunctions::toeditorbox("b\u2029", QChar(0xe005)).text, QString("b\ue005"));
    // Now the text itself holds U+E005, so the box's character is given up and the search finds
    // U+E000 free.
    QCOMPARE(twfunctions::toeditorbox("\ue005\u2029", QChar(0xe005)).paragraph, QChar(0xe000));
    // A text without U+2029 goes in as it is.
    QCOMPARE(twfunctions::toeditorbox("c\u2028d").text, QString("c\u2028d"));
}

void EditorCore::fiveEditorSlots()
{
    State state;
    for (int i = 1; i <= 5; ++i) {
        QVERIFY(claimeditorslot(state));
        QCOMPARE(int(state.editorcount), i);
    }
    // A refused claim must leave the count at 5. If it were counted, the single release below
    // would bring it back only to 5 and the next claim would fail.
    QVERIFY(!claimeditorslot(state)); // the sixth is refused and not counted
    QCOMPARE(int(state.editorcount), 5);
    releaseeditorslot(state);
    QCOMPARE(int(state.editorcount), 4);
    QVERIFY(claimeditorslot(state));
    QCOMPARE(int(state.editorcount), 5);
}

void EditorCore::quitQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes closes and confirms the quit") << true;
    QTest::newRow("No keeps the window and the flag") << false;
}

void EditorCore::quitQuestion()
{
    QFETCH(bool, yes);
    State state;
    ScriptedDesktopServices services;
    // The scripted services give this queued answer to the question, so no dialog is needed.
    services.answers.enqueue(yes);
    QCOMPARE(confirmeditorquit(state, services), yes);
    // On No the flag keeps the value a new State starts with. Only a Yes may set it.
    QCOMPARE(state.quitconfirmed, yes);
    const QList<ScriptedDesktopServices::Call> asked = services.callsof(CallKind::Question);
    // Exactly one question may be asked, and checking the size first also guards the two calls of
    // first() below.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().text, QString("Quit without saving?"));
    QCOMPARE(asked.first().title, QString("Exit ?"));
}

void EditorCore::openPageRules_data()
{
    // Each step is what the window tells its page: "edit:TEXT", "save:TEXT" (to TEXT.html), "open:TEXT" (a UTF-8
    // TEXT.html), "new:TEXT", or "yes" for a Yes to the quit question. The page opens on "A", read as Windows-1252.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("differs");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("windows1252");
    QTest::newRow("opened, untouched") << QStringList{} << false << false << false << "" << true;
    QTest::newRow("edited") << QStringList{"edit:B"} << false << true << true << "" << true;
    // Whether a page differs is judged by comparing texts, not by remembering that an edit took
    // place, so typing B and then A again leaves nothing to ask about.
    QTest::newRow("edited back to the loaded text")
        << QStringList{"edit:B", "edit:A"} << false << false << false << "" << true;
    QTest::newRow("saved, in its own encoding")
        << QStringList{"edit:B", "save:B"} << true << false << false << "B.html" << true;
    QTest::newRow("a change after Save is unsaved again")
        << QStringList{"save:A", "edit:C"} << false << true << true << "A.html" << true;
    // The box reports the same text again, as after a relayout. Only a text other than the present
    // one may clear the saved mark.
    QTest::newRow("a relayout after Save changes nothing")
        << QStringList{"save:A", "edit:A"} << true << false << false << "A.html" << true;
    // Saved and differs are separate. Save makes A the text to compare with and sets saved, the
    // edit to C clears saved, and going back to A makes differs false without setting saved again.
    QTest::newRow("changed back after Save stays unsaved, yet asks nothing")
        << QStringList{"save:A", "edit:C", "edit:A"} << false << false << false << "A.html" << true;
    // The edit to D arrives first and clears saved. Opening then makes D the text to compare with
    // and takes over the new name and format, so the page is unsaved but the quit question is not
    // asked.
    QTest::newRow("a file opened over a saved page is unsaved, yet untouched")
        << QStringList{"save:A", "open:D"} << false << false << false << "D.html" << false;
    QTest::newRow("opened, then edited") << QStringList{"open:D", "edit:E"} << false << true << true << "D.html"
                                         << false;
    // New drops the file name and the Windows-1252 format of the page before it, so neither the
    // old file nor its encoding carries over to the new text.
    QTest::newRow("New: a new file in UTF-8")
        << QStringList{"save:A", "edit:B", "new:T"} << false << false << false << "" << false;
    // The text still differs from the loaded one, but the confirmed quit overrides that, so the
    // user is not asked twice.
    QTest::newRow("Yes to the question: the close asks nothing more")
        << QStringList{"edit:B", "yes"} << false << true << false << "" << true;
}

void EditorCore::openPageRules()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, saved);
    QFETCH(bool, differs);
    QFETCH(bool, asks);
    QFETCH(QString, file);
    QFETCH(bool, windows1252);
    EditorPage page("A", TextFormat{TextEncoding::Windows1252, false});
    QString text = "A";
    for (const QString &step : steps) {
        // "edit:B" gives the verb "edit" and the text "B". "yes" has no colon, is its own verb and
        // leaves the text as it was.
        const QString verb = step.section(u':', 0, 0);
        if (verb == "yes") {
            page.quitconfirmed();
            continue;
        }
        text = step.section(u':', 1);
        page.edited(text); // the box shows the new text first, whatever brought it
        if (verb == "save")
            page.savedas(text + ".html", text);
        else if (verb == "open")
            page.opened(text + ".html", TextFile{text, TextFormat()});
        else if (verb == "new")
            page.newpage(text);
    }
    QCOMPARE(page.saved(), saved);
    // The page is asked about the text last shown in the box, so the result depends on this
    // argument as well as on the steps before it.
    QCOMPARE(page.differs(text), differs);
    QCOMPARE(page.asksbeforequit(text), asks);
    QCOMPARE(page.file(), file);
    QCOMPARE(page.format().encoding == TextEncoding::Windows1252, windows1252);
}

void EditorCore::editorlayout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<QRect>("text1");
    QTest::addColumn<QRect>("text2");
    QTest::addColumn<int>("picture2left");
    // The numbers follow from the window size: the first box is 300 narrower and 1500 lower than
    // the window, the second box starts 900 above the bottom, and the picture stands 900 from the
    // right edge. For 7740 by 6360 that gives 7440, 4860, 5460 and 6840.
    QTest::newRow("design size") << 7740 << 6360 << true << QRect(60, 480, 7440, 4860) << QRect(60, 5460, 7440, 285)
                                 << 6840;
    // A height of 1515 leaves the first box 15 high, still more than nothing, so the controls are
    // moved.
    QTest::newRow("just above the limit")
        << 3000 << 1515 << true << QRect(60, 480, 2700, 15) << QRect(60, 615, 2700, 285) << 2100;
    // At 1500 the first box would have no height at all, so no layout is returned. The rectangles
    // in this row and the next are fillers that are not compared.
    QTest::newRow("at the limit") << 3000 << 1500 << false << QRect() << QRect() << 0;
    // The width of 9000 is ample, which shows that the height alone can stop the layout.
    QTest::newRow("below the limit") << 9000 << 600 << false << QRect() << QRect() << 0;
}

void EditorCore::editorlayout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, moves);
    const auto layout = editor::editorlayout(width, height);
    QCOMPARE(layout.has_value(), moves);
    if (!moves)
        return;
    QFETCH(QRect, text1);
    QFETCH(QRect, text2);
    QFETCH(int, picture2left);
    QCOMPARE(layout->text1, text1);
    QCOMPARE(layout->text2, text2);
    QCOMPARE(layout->picture2left, picture2left);
}

void EditorCore::temporaryPageOverAFile_data()
{
    QTest::addColumn<QString>("standing"); // what stands at temp.html before the write
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("nothing") << "nothing" << false << false << true;
    QTest::newRow("a page it wrote") << "ours" << false << false << true;
    QTest::newRow("a page it wrote, in an earlier run") << "ours, earlier run" << false << false << true;
    QTest::newRow("the merchant's file, kept") << "foreign" << true << false << false;
    QTest::newRow("the merchant's file, replaced") << "foreign" << true << true << true;
    // The text "mine" is as long as "page", so a comparison of sizes alone would take the changed
    // file for its own.
    QTest::newRow("its page, changed since, same size") << "ours, changed" << true << false << false;
    // What is remembered belongs to a path. Equal bytes under another path do not make a file
    // Tradewick's own.
    QTest::newRow("its page, written in another folder") << "ours, elsewhere" << true << false << false;
    // Reading through the link gives the very bytes that were remembered for this path, so only
    // noticing the link itself leads to the question.
    QTest::newRow("a link to its page") << "link" << true << false << false;
    // No question is asked about a folder and mayreplace lets it through, leaving the refusal to
    // the write itself.
    QTest::newRow("a folder, which the write refuses") << "folder" << false << false << false;
}

void EditorCore::temporaryPageOverAFile()
{
    QFETCH(QString, standing);
    QFETCH(bool, asked);
    QFETCH(bool, answer);
    QFETCH(bool, replaced);
    // Test mode sends the standard paths to a separate place, so the next line does not delete the
    // user's real settings.
    QStandardPaths::setTestModeEnabled(true);
    // Pages remembered by an earlier row would otherwise still count as known in this one.
    QFile::remove(shopfolder::settingspath());
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString path = dir.filePath("temp.html");
    const QByteArray page("<HTML>page</HTML>\r\n");
    // Tradewick's own write: the page, then remembered.
    const auto write = [](const QString &at, const QByteArray &bytes) {
        testfiles::writebytes(at, bytes);
        // Only the path is passed, so the page must already be on disk with its final bytes when
        // it is remembered.
        temppages::remember(at);
    };
    if (standing == "ours, earlier run") { // another process: the memory is in the settings, not in this one
        // The child returns an empty array, and what is checked is that any value came back at
        // all.
        QVERIFY(testfiles::runinchild([&] {
            write(path, page);
            return QByteArray();
        }));
    } else if (standing.startsWith("ours") || standing == "link") {
        write(standing == "ours, elsewhere" ? elsewhere.filePath("temp.html") : path, page);
    }
    if (standing == "ours, changed")
        testfiles::writebytes(path, "<HTML>mine</HTML>\r\n");
    if (standing == "ours, elsewhere")
        testfiles::writebytes(path, page); // the same bytes, but not written there by Tradewick
    if (standing == "foreign")
        testfiles::writebytes(path, "merchant's own\r\n");
    if (standing == "link") {
        // The page moves to the other folder and a link takes its place, so the remembered path
        // still leads to the same bytes.
        QVERIFY(QFile::rename(path, elsewhere.filePath("target.html")));
        QVERIFY(QFile::link(elsewhere.filePath("target.html"), path));
    }
    if (standing == "folder")
        QVERIFY(QDir(dir.path()).mkdir("temp.html"));
    const QByteArray before = QFileInfo(path).isFile() ? testfiles::readbytes(path) : QByteArray();

    ScriptedDesktopServices services;
    // An answer is queued only where a question is expected. The number of questions is checked
    // below in either case.
    if (asked)
        services.answers.enqueue(answer);
    const bool goes = temppages::mayreplace(services, path);
    QCOMPARE(services.callsof(CallKind::Question).size(), asked ? 1 : 0);
    if (asked) {
        const ScriptedDesktopServices::Call question = services.callsof(CallKind::Question).constFirst();
        QCOMPARE(question.text, QString("Replace temp.html?"));
        QVERIFY(
            question.detail.startsWith(QDir::toNativeSeparators(path) + " is a file that Tradewick did not write."));
    }
    QCOMPARE(goes, replaced || standing == "folder");
    if (goes && standing != "folder")
        write(path, "<HTML>new</HTML>\r\n");
    if (!replaced && standing != "folder")
        QCOMPARE(testfiles::readbytes(path), before);
    // What it wrote is its own from then on: the next write asks nothing.
    if (replaced) {
        // The single queued answer is used up by now, and the count of questions must stay where
        // it was.
        QVERIFY(temppages::mayreplace(services, path));
        QCOMPARE(services.callsof(CallKind::Question).size(), asked ? 1 : 0);
    }
}

void EditorCore::temporaryPagesCountBounded()
{
    // A hand-edited settings file claims two thousand million temporary pages: remembering and asking about a page
    // read no more than the 64 it ever writes, and the next write stores those alone. In a child that a stall ends.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    const QString path = dir.filePath("temp.html");
    const std::optional<QByteArray> told = testfiles::runinchild([&] {
        ::alarm(60);
        // The settings folder may not exist yet, and the forged file has to be in place before
        // temppages first reads it.
        QDir().mkpath(QFileInfo(shopfolder::settingspath()).absolutePath());
        testfiles::writebytes(shopfolder::settingspath(),
                              "[temporaryPages]\nsize=2147483647\n1\\path=/nowhere/temp.html\n");
        testfiles::writebytes(path, "<HTML>page</HTML>\r\n");
        temppages::remember(path);
        ScriptedDesktopServices services;
        // "own" needs both a yes from mayreplace and no call of any kind to the services.
        const bool asks = !temppages::mayreplace(services, path) || !services.calls.isEmpty();
        const QSettings stored(shopfolder::settingspath(), QSettings::IniFormat);
        return QByteArray(asks ? "asked" : "own") + ' ' + stored.value("temporaryPages/size").toByteArray();
    });
    // Deleted before the checks, since a failed check leaves the test at once and would keep the
    // forged settings on disk.
    QFile::remove(shopfolder::settingspath());
    QVERIFY(told);
    // The stored size is 2: the one entry the forged file really lists, plus the page just
    // remembered. The claimed size must not be written back.
    QCOMPARE(*told, QByteArray("own 2"));
}

// This main sets up an application object without a GUI, so the editor's rules are tested here
// with no window or text box.
QTEST_GUILESS_MAIN(EditorCore)
#include "test_editor_core.moc"
