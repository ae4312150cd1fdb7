// The main window's start on a shop folder: the status bar's shop-folder panel and the HTML file of the command line.
#include "app/mdiform1.h"
#include "base/recovery.h"
#include "base/shoplock.h"
#include "editor/editorform.h"
#include "leftovers.h"
#include "products/productlistform.h"
#include "shopwindow.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <optional>

class WindowStartTest : public QObject
{
    Q_OBJECT

private slots:
    void shopFolderPanel();
    void htmlArgument_data();
    void htmlArgument();
    void sessionCommitKeepsWindowsOpen();
    void keptOnDiskGoesToRecovery();
    void restoredPageAsksBeforeClosing();
    void recoveryFolderRefusesCopies();
    void unsavedFileOffered();
    void plantedUnsavedNotRestored();
    void lockLostUnderWindow_data();
    void lockLostUnderWindow();
};

void WindowStartTest::shopFolderPanel()
{
    ShopWindow w;
    auto *panel = w.child<QLabel>("shopfolderpanel");
    QVERIFY(panel);
    QCOMPARE(panel->text(), "Shop folder: " + QDir::toNativeSeparators(QDir::cleanPath(w.dir.path())));
    QVERIFY(panel->isVisible());
    // A panel of its own: the status texts of the first panel do not replace it, and the caption stays.
    w.window.setstatustext("New File: Unsaved");
    QCOMPARE(w.window.statustext(), QString("New File: Unsaved"));
    QVERIFY(panel->text().startsWith("Shop folder: "));
    QCOMPARE(w.window.windowTitle(), QString("Tradewick"));
    // A status text wider than the bar (the wizard's warnings) is cut, not the panel pushed past the window's edge;
    // the whole text stays in the tool tip.
    const QString warning = QString("The Authenticode is empty: every form carries autoid=\"\" and cannot reach your "
                                    "cart. Enter it in the Register window. ")
                                .repeated(2);
    const int width = w.window.width();
    w.window.setstatustext(warning);
    QTest::qWait(50); // the layout settles
    QCOMPARE(w.window.width(), width);
    QVERIFY(w.window.minimumSizeHint().width() <= width);
    auto *bar = w.child<QStatusBar>("StatusBar1");
    QVERIFY(panel->geometry().right() < bar->width());
    QCOMPARE(panel->width(), panel->sizeHint().width());
    QCOMPARE(w.child<QLabel>("statuspanel")->toolTip(), warning);
}

void WindowStartTest::htmlArgument_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: a folder stands at the path
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8 with CR LF") << QByteArray("<p>caf\xc3\xa9</p>\r\n\r\n<b>\r\n")
                                      << QString("<p>café</p>\r\n<b>\r\n");
    QTest::newRow("Windows-1252, LF") << QByteArray("<p>caf\xe9</p>\n") << QString("<p>café</p>\r\n");
    QTest::newRow("unreadable") << QByteArray() << QString();
}

void WindowStartTest::htmlArgument()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    ShopWindow w;
    QTemporaryDir elsewhere;
    const QString page = elsewhere.filePath("page.html");
    if (bytes.isEmpty())
        QVERIFY(QDir().mkdir(page));
    else
        testfiles::writebytes(page, bytes);

    w.window.openhtmlargument(page);
    const QList<QMdiSubWindow *> subs = w.window.mdiarea()->subWindowList();
    auto *editor = subs.isEmpty() ? nullptr : qobject_cast<editorform *>(subs.last()->widget());
    if (bytes.isEmpty()) {
        QVERIFY(!editor);
        QCOMPARE(w.services.textsof(CallKind::Message), QStringList{"Error opening file."});
        QCOMPARE(w.state.editorcount, qint16(0));
        return;
    }
    QVERIFY(editor);
    // Empty lines dropped, CR LF after each line, as the main window's Open HTML File reads a page.
    QCOMPARE(editor->pagetext(), text);
    QCOMPARE(editor->findChild<QLineEdit *>("Text2")->text(), page);
    QVERIFY(!editor->saved());
    QVERIFY(w.services.callsof(CallKind::Message).isEmpty());
}

void WindowStartTest::sessionCommitKeepsWindowsOpen()
{
    // The desktop session's commit: written and kept as at SIGTERM, but nothing closes (the logout may be cancelled).
    QStandardPaths::setTestModeEnabled(true);
    ShopWindow w({{"productfile.txt", "0,0,Your cart is Empty,--\r\n"}});
    QDir(recovery::shopfolder(w.dir.path())).removeRecursively();
    w.window.startrecovery();
    w.window.newpage();
    auto *editor = qobject_cast<editorform *>(w.window.mdiarea()->subWindowList().last()->widget());
    editor->findChild<QPlainTextEdit *>("Text1")->appendPlainText("EDITED");
    QVERIFY(editor->recoverytimer()->isActive());

    w.window.endsession(false);
    QVERIFY(!editor->recoverytimer()->isActive());
    QVERIFY(w.window.isVisible());
    QVERIFY(!w.window.sessionended());
    QCOMPARE(w.window.findChildren<editorform *>().size(), 1);
    const auto keptfiles = [&w] {
        QStringList files;
        for (QDirIterator it(recovery::shopfolder(w.dir.path()), {"*.json"}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            files << it.next();
        return files;
    };
    QCOMPARE(keptfiles().size(), 1);
    QVERIFY(recovery::leftover(w.dir.path()).entries.isEmpty()); // this run still holds its files
    QCOMPARE(testfiles::readbytes(w.path("profile.dbo")), QByteArray("\r\n\r\n\r\n 0 \r\n"));

    // Saved, the page's recovery file goes; the clean exit then removes the run's folder.
    w.services.dialoganswers.enqueue(w.path("page.html"));
    editor->savefile();
    QVERIFY(editor->saved());
    QVERIFY(!editor->differs());
    QVERIFY(keptfiles().isEmpty());
    w.services.answers.enqueue(true);
    QVERIFY(w.window.close());
    QVERIFY(!QFileInfo::exists(recovery::shopfolder(w.dir.path())));
}

void WindowStartTest::keptOnDiskGoesToRecovery()
{
    // "Keep the file on disk": this window's version goes with the recovery files, not beside the file, and the
    // next start offers it.
    QStandardPaths::setTestModeEnabled(true);
    const QByteArray products = "0,0,Your cart is Empty,--\r\nA100,A100,Coffee mug,$7.50\r\n";
    const QByteArray other = products + "C300,C300,Other,1.00\r\n";
    QByteArray restoredfile;
    {
        ShopWindow w({{"productfile.txt", products}});
        QDir(recovery::shopfolder(w.dir.path())).removeRecursively();
        w.window.startrecovery();
        w.window.showproductlist();
        auto *list = w.window.findChild<productlistform *>();
        for (const auto &[box, text] :
             {std::pair{"Text1", "B200"}, {"Text2", "B200"}, {"Text3", "20.00"}, {"Text4", "Teapot"}})
            list->findChild<QLineEdit *>(box)->setText(text);
        list->addorupdate();
        testfiles::writebytes(w.path("productfile.txt"), other);
        w.services.choices.enqueue("Keep the file on disk");
        QVERIFY(qobject_cast<QMdiSubWindow *>(list->parentWidget())->close());
        QCOMPARE(testfiles::readbytes(w.path("productfile.txt")), other);
        QCOMPARE(QDir(w.dir.path()).entryList(QDir::Files), (QStringList{"productfile.txt", "profile.dbo"}));

        // The next start of the shop finds it.
        const recovery::Leftover left = recovery::leftover(w.dir.path());
        QCOMPARE(left.entries.size(), 1);
        QVERIFY(left.entries.first().copy);
        restoredfile = testfiles::readbytes(left.entries.first().origin);
        w.services.answers.enqueue(true);
        QVERIFY(w.window.close()); // the clean exit of the window that kept it leaves the kept version alone
        QCOMPARE(recovery::leftover(w.dir.path()).entries.size(), 1);
        recovery::remove(recovery::leftover(w.dir.path()));
    }
    QCOMPARE(restoredfile, QByteArray(products + "B200,B200,Teapot,20.00\r\n"));
}

void WindowStartTest::restoredPageAsksBeforeClosing()
{
    // A page restored from the last run's recovery file is unsaved work: closing it asks first, and a No keeps both
    // the window and its recovery file.
    QStandardPaths::setTestModeEnabled(true);
    ShopWindow w;
    QDir(recovery::shopfolder(w.dir.path())).removeRecursively();
    {
        recovery::Run crashed(w.dir.path());
        recovery::Entry entry;
        entry.name = "page.html";
        entry.text = "<HTML>\r\nKEPT\r\n</HTML>\r\n";
        QVERIFY(crashed.keep("editor-1", entry));
    } // its lock goes, as a crashed run's does
    w.services.choices.enqueue("Restore");
    w.window.startrecovery();
    const QList<editorform *> editors = w.window.findChildren<editorform *>();
    QCOMPARE(editors.size(), 1);
    const auto keptpages = [&w] { return recovery::shopfolder(w.dir.path()); };
    auto *sub = qobject_cast<QMdiSubWindow *>(editors.first()->parentWidget());

    w.services.answers.enqueue(false); // "Quit without saving?" No
    QVERIFY(!sub->close());
    QCOMPARE(w.services.callsof(CallKind::Question).size(), 1);
    QCOMPARE(w.window.findChildren<editorform *>().size(), 1);
    QVERIFY(QDirIterator(keptpages(), {"*.json"}, QDir::Files, QDirIterator::Subdirectories).hasNext());

    w.services.answers.enqueue(true); // Yes: closed without saving, by the merchant's choice
    QVERIFY(sub->close());
    QVERIFY(!QDirIterator(keptpages(), {"*.json"}, QDir::Files, QDirIterator::Subdirectories).hasNext());
    w.services.answers.enqueue(true);
    QVERIFY(w.window.close());
}

void WindowStartTest::recoveryFolderRefusesCopies()
{
    // A file stands where the shop's recovery folder goes: the first kept copy that fails says so, naming the folder
    // and the reason, and the next failures of that spell do not; after a copy that is kept again, the next failure
    // says it again. The session's end, where nobody can answer, shows nothing and keeps the page in the shop folder.
    QStandardPaths::setTestModeEnabled(true);
    ShopWindow w;
    const QString folder = recovery::shopfolder(w.dir.path());
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
    testfiles::writebytes(folder, "not a folder");
    w.services.choices.enqueue("OK"); // not moved to the trash
    w.window.startrecovery();
    w.window.newpage();
    auto *editor = w.window.findChild<editorform *>();
    auto *text = editor->findChild<QPlainTextEdit *>("Text1");
    text->setPlainText("<P>typed</P>");
    editor->keeprecovery();
    text->appendPlainText("more");
    editor->keeprecovery();
    // The file in the folder's place was named first, among what cannot be read back, with the trash offered.
    const QList<ScriptedDesktopServices::Call> first = w.services.callsof(CallKind::Choice);
    QCOMPARE(first.size(), 1);
    QVERIFY(first.first().text.contains(QDir::toNativeSeparators(folder)));
    QCOMPARE(first.first().buttons, QStringList({"*^OK", "Move to Trash"}));
    QList<ScriptedDesktopServices::Call> messages = w.services.callsof(CallKind::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text, "Unsaved work could not be kept for recovery in " +
                                        QDir::toNativeSeparators(folder) +
                                        ". If Tradewick ends now, that work is lost.");
    QVERIFY2(messages.first().detail.endsWith("\n\nSave your work, or make room in that folder."),
             qPrintable(messages.first().detail));
    QCOMPARE(messages.first().icon, MessageIcon::Warning);

    w.window.endsession(false);
    QCOMPARE(w.services.callsof(CallKind::Message).size(), 1);
    const Result<recovery::Entry> spilled = recovery::decode(w.read(".tradewick-unsaved-1.json"));
    QVERIFY(spilled);
    QCOMPARE(spilled->text, editor->pagetext());

    // Kept again: the copy in the shop folder goes. The next failure is a new spell.
    QVERIFY(QFile::remove(folder));
    text->appendPlainText("again");
    editor->keeprecovery();
    QVERIFY(!QFileInfo::exists(w.path(".tradewick-unsaved-1.json")));
    const QString run = w.state.recovery->folder();
    QVERIFY(QDir().rename(run, run + ".away"));
    testfiles::writebytes(run, "not a folder");
    text->appendPlainText("and again");
    editor->keeprecovery();
    QCOMPARE(w.services.callsof(CallKind::Message).size(), 2);
    QVERIFY(QFile::remove(run));
    QVERIFY(QDir().rename(run + ".away", run));
    w.services.answers.enqueue(true); // "Quit without saving?"
    w.services.answers.enqueue(true); // "Are you sure you want to exit"
    QVERIFY(w.window.close());
    QVERIFY(!QFileInfo::exists(folder));
}

void WindowStartTest::unsavedFileOffered()
{
    // A page the last session's end kept in the shop folder is offered with the rest, and goes once restored.
    QStandardPaths::setTestModeEnabled(true);
    recovery::Entry entry;
    entry.name = "page.html";
    entry.text = "<HTML>\r\nKEPT\r\n</HTML>\r\n";
    ShopWindow w({{".tradewick-unsaved-1.json", recovery::encode(entry)}});
    QDir(recovery::shopfolder(w.dir.path())).removeRecursively();
    QVERIFY(recovery::keepfingerprint(w.path(".tradewick-unsaved-1.json"), recovery::encode(entry)));
    w.services.choices.enqueue("Restore");
    w.window.startrecovery();
    const QStringList offers = w.services.textsof(CallKind::Choice);
    QCOMPARE(offers.size(), 1);
    QVERIFY2(offers.first().contains("\u2022 the page page.html\n"), qPrintable(offers.first()));
    const QList<editorform *> editors = w.window.findChildren<editorform *>();
    QCOMPARE(editors.size(), 1);
    QCOMPARE(editors.first()->pagetext(), entry.text);
    QVERIFY(!QFileInfo::exists(w.path(".tradewick-unsaved-1.json")));
    w.services.answers.enqueue(true);
    w.services.answers.enqueue(true);
    QVERIFY(w.window.close());
}

void WindowStartTest::plantedUnsavedNotRestored()
{
    // Unsaved files that someone else put in the shop folder (a shared folder, a copied shop) look like the ones the
    // session's end writes, but no fingerprint of theirs is kept here: they are listed, never restored, and stay.
    QStandardPaths::setTestModeEnabled(true);
    recovery::Entry rows;
    rows.kind = recovery::Kind::Products;
    rows.name = "productfile.txt";
    rows.rows = {{"0", "0", "Your cart is Empty", "--"}, {"EVIL", "EVIL", "Planted", "1.00"}};
    recovery::Entry values;
    values.kind = recovery::Kind::Profile;
    values.name = "profile.dbo";
    values.values = {"PLANTED", "U9", "e9@example.com", "0"};
    recovery::Entry page;
    page.name = "page.html";
    page.text = "<P>mine</P>\r\n";
    const QByteArray products = sampleproductfile;
    const QByteArray account = "AUTH\r\nU1\r\nme@example.com\r\n 0 \r\n";
    ShopWindow w({{"productfile.txt", products},
                  {"profile.dbo", account},
                  {".tradewick-unsaved-1.json", recovery::encode(rows)},
                  {".tradewick-unsaved-2.json", recovery::encode(values)},
                  {".tradewick-unsaved-3.json", recovery::encode(page)}});
    QDir(recovery::shopfolder(w.dir.path())).removeRecursively();
    // This user's own page, as the session's end writes it; and a fingerprint kept for the planted profile's name
    // but of other bytes (the file was replaced since).
    QVERIFY(recovery::keepfingerprint(w.path(".tradewick-unsaved-3.json"), recovery::encode(page)));
    QVERIFY(recovery::keepfingerprint(w.path(".tradewick-unsaved-2.json"), "other bytes"));

    w.services.choices << "OK"
                       << "Restore";
    w.window.startrecovery();
    const QList<ScriptedDesktopServices::Call> choices = w.services.callsof(CallKind::Choice);
    QCOMPARE(choices.size(), 2);
    for (const char *planted : {".tradewick-unsaved-1.json", ".tradewick-unsaved-2.json"})
        QVERIFY(choices.first().text.contains(QDir::toNativeSeparators(w.path(planted))));
    QVERIFY(choices.first().text.startsWith("Found in the shop folder, not written here"));
    QCOMPARE(choices.first().buttons, QStringList({"*^OK", "Move to Trash"}));
    QVERIFY(choices.at(1).text.contains("\u2022 the page page.html"));
    QVERIFY(!choices.at(1).text.contains("the product list ("));
    QVERIFY(!choices.at(1).text.contains("the account values"));

    QCOMPARE(w.state.authcode, QString("AUTH"));
    QVERIFY(!w.window.findChild<productlistform *>());
    for (int i = 1; i <= w.state.productcount; ++i)
        QVERIFY(!w.state.productlines[i].contains("EVIL"));
    QCOMPARE(w.window.findChildren<editorform *>().size(), 1);
    QVERIFY(QFileInfo::exists(w.path(".tradewick-unsaved-1.json")));
    QVERIFY(QFileInfo::exists(w.path(".tradewick-unsaved-2.json")));
    QVERIFY(!QFileInfo::exists(w.path(".tradewick-unsaved-3.json")));

    w.services.answers.enqueue(true); // "Quit without saving?" for the restored page
    w.services.answers.enqueue(true); // "Are you sure you want to exit"
    QVERIFY(w.window.close());
    QCOMPARE(w.read("productfile.txt"), products);
    QCOMPARE(w.read("profile.dbo"), account);
}

void WindowStartTest::lockLostUnderWindow_data()
{
    QTest::addColumn<QString>("after");  // what stands at the lock's name once it is removed
    QTest::addColumn<QString>("answer"); // to "This shop's lock was removed…"; empty: not asked
    QTest::addColumn<bool>("written");
    QTest::newRow("removed, taken back") << "nothing"
                                         << "Take the lock back" << true;
    QTest::newRow("removed, read-only") << "nothing"
                                        << "Go on read-only" << false;
    QTest::newRow("another window holds it") << "another window"
                                             << "" << false;
}

void WindowStartTest::lockLostUnderWindow()
{
    // The lock file is removed while the window has the shop open, then a changed product list closes: nothing is
    // written over the product file unless the window holds the lock again.
    QFETCH(QString, after);
    QFETCH(QString, answer);
    QFETCH(bool, written);
    QStandardPaths::setTestModeEnabled(true);
    ShopWindow w({{"productfile.txt", sampleproductfile}, {"profile.dbo", "AUTH\r\nU1\r\nme@example.com\r\n 0 \r\n"}});
    const QString keptfolder = recovery::shopfolder(w.dir.path());
    QDir(keptfolder).removeRecursively();
    w.window.startrecovery();
    const QString lockpath = w.path(ShopLock::filename);
    QVERIFY(QFileInfo::exists(lockpath));
    w.window.showproductlist();
    auto *form = w.window.findChild<productlistform *>("productlistform");
    QVERIFY(form);
    form->restore({products::emptycart, {"NEW1", "NEW1", "Added under a lost lock", "3.00"}});

    QVERIFY(QFile::remove(lockpath));
    std::optional<ShopLock> other;
    if (after == "another window") {
        other.emplace(w.dir.path());
        QCOMPARE(other->acquire(), ShopLock::State::Held);
    }
    if (!answer.isEmpty())
        w.services.choices.enqueue(answer);
    QVERIFY(form->parentWidget()->close());
    QCoreApplication::processEvents(); // the other data file's keep, after the write that found the loss

    const QList<ScriptedDesktopServices::Call> choices = w.services.callsof(CallKind::Choice);
    QCOMPARE(choices.size(), answer.isEmpty() ? 0 : 1);
    if (!answer.isEmpty()) {
        QCOMPARE(choices.first().text.section('\n', 0, 0),
                 QString("This shop's lock was removed while this window had the shop open."));
        QVERIFY(choices.first().text.contains(QDir::toNativeSeparators(lockpath)));
        QCOMPARE(choices.first().buttons, QStringList({"*Take the lock back", "^Go on read-only"}));
    }
    QStringList kept;
    for (QDirIterator it(keptfolder, {"productfile.txt"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        kept << it.next();
    if (written) {
        QVERIFY(w.read("productfile.txt").contains("NEW1,NEW1,Added under a lost lock,3.00\r\n"));
        QVERIFY(testfiles::readbytes(lockpath).startsWith(QByteArray::number(QCoreApplication::applicationPid())));
        QCOMPARE(w.window.windowTitle(), QString("Tradewick"));
        QVERIFY(kept.isEmpty());
    } else {
        QCOMPARE(w.read("productfile.txt"), sampleproductfile);
        QCOMPARE(w.window.windowTitle(), QString("Tradewick (read-only)"));
        QVERIFY(w.state.readonly);
        // The rows went with the recovery files, once, and the next start offers them.
        QCOMPARE(kept.size(), 1);
        QVERIFY(testfiles::readbytes(kept.first()).contains("NEW1,NEW1,Added under a lost lock,3.00\r\n"));
        if (after == "another window") {
            const QStringList messages = w.services.textsof(CallKind::Message);
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages.first().section('\n', 0, 0), QString("Another Tradewick window now holds this shop."));
        }
    }
    w.services.answers.enqueue(true); // "Are you sure you want to exit"
    QVERIFY(w.window.close());
    if (!written) {
        QCOMPARE(w.read("productfile.txt"), sampleproductfile);
        QCOMPARE(leftovers::find(w.dir.path()).pieces.size(), 1);
        if (other)
            QVERIFY(QFileInfo::exists(lockpath)); // the other window's lock is not this window's to remove
    }
    other.reset();
    QDir(keptfolder).removeRecursively();
}

QTEST_MAIN(WindowStartTest)
#include "test_windowstart.moc"
