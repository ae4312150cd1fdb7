// The welcome window of a first start from the menu (and of a start whose shop folder is gone): what it says, its
// default, the sample shop it makes, the folders it opens, and what ends the program.
#include "app/welcomeform.h"
#include "base/shopfolder.h"
#include "scripteddesktopservices.h"
#include "testfiles.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// The window on a home folder of its own, shown as the program shows it.
struct Welcome
{
    QTemporaryDir home;
    ScriptedDesktopServices services;
    std::unique_ptr<welcomeform> form;
    explicit Welcome(const QString &missing = QString(), const QString &sample = shopfolder::samplefile())
    {
        form = std::make_unique<welcomeform>(services, missing, home.path(), sample);
        form->show();
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
    }
    QPushButton *button(const char *name) const { return form->findChild<QPushButton *>(name); }
    QString label(const char *name) const { return form->findChild<QLabel *>(name)->text(); }
    QStringList entries() const { return QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }
    bool open() const { return form->isVisible() && form->result() != QDialog::Accepted; }
};
} // namespace

class WelcomeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void firstStartOpensTheSample();
    void sampleNotMade_data();
    void sampleNotMade();
    void shopFolderChoices_data();
    void shopFolderChoices();
    void missingFolderNamed();
    void endsWithoutAFolder_data();
    void endsWithoutAFolder();
};

void WelcomeTest::firstStartOpensTheSample()
{
    Welcome w;
    QCOMPARE(w.form->windowTitle(), QString("Welcome to Tradewick"));
    QCOMPARE(w.label("Label1"), QString("Welcome to Tradewick"));
    QVERIFY(!w.form->findChild<QLabel *>("Label3")->isVisible());
    // What a shop folder is, in two sentences.
    QCOMPARE(w.label("Label2").count(". "), 1);
    QVERIFY(w.label("Label2").contains("productfile.txt"));
    QCOMPARE(w.button("Command1")->text(), QString("Open the &Sample Shop"));
    QCOMPARE(w.button("Command2")->text(), QString("&New Empty Shop\u2026"));
    QCOMPARE(w.button("Command3")->text(), QString("&Open a Shop Folder\u2026"));
    // The sample is the default and has the keyboard: Enter takes it.
    QVERIFY(w.button("Command1")->isDefault());
    QCOMPARE(QApplication::focusWidget(), w.button("Command1"));
    for (const char *name : {"Command1", "Command2", "Command3"}) {
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(w.button(name));
        QVERIFY(!spoken->text(QAccessible::Name).isEmpty());
        QVERIFY(!spoken->text(QAccessible::Description).isEmpty());
    }

    QVERIFY(QDir(w.home.path()).mkdir("Tradewick Sample")); // an earlier sample: a new one beside it
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w.form->result(), int(QDialog::Accepted));
    QCOMPARE(w.form->folder(), w.home.filePath("Tradewick Sample 2"));
    QCOMPARE(testfiles::readbytes(w.home.filePath("Tradewick Sample 2/productfile.txt")),
             testfiles::readbytes(shopfolder::samplefile()));
    QVERIFY(QDir(w.home.filePath("Tradewick Sample")).isEmpty());
    QVERIFY(w.services.calls.isEmpty());
}

void WelcomeTest::sampleNotMade_data()
{
    QTest::addColumn<bool>("installed"); // else no sample catalogue is found
    QTest::addColumn<QString>("reason"); // part of what the merchant is told under the message
    QTest::newRow("not installed") << false << "not installed";
    QTest::newRow("home takes nothing new") << true << "Tradewick Sample";
}

void WelcomeTest::sampleNotMade()
{
    // Said with the reason, and the window stays for another choice.
    QFETCH(bool, installed);
    QFETCH(QString, reason);
    Welcome w(QString(), installed ? shopfolder::samplefile() : QString());
    testfiles::FolderLock lock(installed ? w.home.path() : QString());
    if (installed && !lock.locked())
        QSKIP("no way to make a folder refuse a new entry here");
    QTest::mouseClick(w.button("Command1"), Qt::LeftButton);
    lock.release();
    const QList<ScriptedDesktopServices::Call> messages = w.services.callsof(CallKind::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text, QString("The sample shop could not be made."));
    QCOMPARE(messages.first().icon, MessageIcon::Warning);
    QVERIFY2(messages.first().detail.contains(reason), qPrintable(messages.first().detail));
    QVERIFY(w.open());
    QCOMPARE(w.entries(), QStringList());
}

void WelcomeTest::shopFolderChoices_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");      // the folder chosen in the dialog, in the home folder
    QTest::addColumn<bool>("shop");           // the folder holds a product file already
    QTest::addColumn<QStringList>("choices"); // the buttons pressed when asked about it
    QTest::addColumn<QString>("title");       // the folder dialog's title
    QTest::addColumn<bool>("taken");          // the window ends on that folder
    QTest::newRow("new empty shop") << "Command2"
                                    << "Tradewick" << false << QStringList{} << "New Empty Shop" << true;
    QTest::newRow("new empty shop on a shop, opened")
        << "Command2"
        << "Mine" << true << QStringList{"Open It"} << "New Empty Shop" << true;
    QTest::newRow("open a shop folder") << "Command3"
                                        << "Mine" << true << QStringList{} << "Open a Shop Folder" << true;
    QTest::newRow("open a folder without a shop, made one")
        << "Command3"
        << "Other" << false << QStringList{"Make It a New Shop"} << "Open a Shop Folder" << true;
    QTest::newRow("open a folder without a shop, then cancelled")
        << "Command3"
        << "Other" << false << QStringList{"Choose Again"} << "Open a Shop Folder" << false;
}

void WelcomeTest::shopFolderChoices()
{
    QFETCH(QString, button);
    QFETCH(QString, answer);
    QFETCH(bool, shop);
    QFETCH(QStringList, choices);
    QFETCH(QString, title);
    QFETCH(bool, taken);
    Welcome w;
    const QString folder = w.home.filePath(answer);
    QVERIFY(QDir().mkpath(folder));
    if (shop)
        testfiles::writebytes(folder + "/productfile.txt", "0,0,Your cart is Empty,--\r\n");
    w.services.dialoganswers.enqueue(folder); // a second dialog, after Choose Again, is cancelled
    for (const QString &c : choices)
        w.services.choices.enqueue(c);
    QTest::mouseClick(w.button(qPrintable(button)), Qt::LeftButton);
    QCOMPARE(w.services.dialogmodes.first(), FileDialogMode::Folder);
    QCOMPARE(w.services.dialogsettings.first().title, title);
    QVERIFY(w.services.choices.isEmpty());
    QCOMPARE(w.open(), !taken);
    if (taken)
        QCOMPARE(w.form->folder(), folder);
    // A shop opened is as it was; nothing is written here either way (the start-up makes a new shop's files).
    QCOMPARE(QFileInfo::exists(folder + "/productfile.txt"), shop);
}

void WelcomeTest::missingFolderNamed()
{
    // The folder used last is gone: the window names it, and the merchant's own folder is the default.
    Welcome w("/media/usb/Shop");
    QCOMPARE(w.label("Label1"), QString("The shop folder used last is not there any more"));
    QVERIFY(w.form->findChild<QLabel *>("Label3")->isVisible());
    QVERIFY(w.label("Label3").startsWith("/media/usb/Shop\n"));
    QVERIFY(w.button("Command3")->isDefault());
    QVERIFY(!w.button("Command1")->isDefault());
    QCOMPARE(QApplication::focusWidget(), w.button("Command3"));
    // Looked for where it was, else in the home folder.
    w.services.dialoganswers.enqueue(std::nullopt);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w.services.dialogsettings.first().title, QString("Open a Shop Folder"));
    QCOMPARE(w.services.dialogsettings.first().filename, w.home.path());
    QVERIFY(w.open()); // cancelled: the window stays
    // Each choice has its key (pressed as a click is, seen a moment later).
    QApplication::setActiveWindow(w.form.get());
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::ALT | Qt::Key_N));
    QTRY_COMPARE(w.services.dialogsettings.size(), 2);
    QCOMPARE(w.services.dialogsettings.last().title, QString("New Empty Shop"));
}

void WelcomeTest::endsWithoutAFolder_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("the close box") << "close";
    QTest::newRow("a signal") << "signal"; // last: the application's loops end at once after it
}

void WelcomeTest::endsWithoutAFolder()
{
    // Each ends the program as a cancelled choice did: the window's run answers no folder, and nothing is made.
    QFETCH(QString, how);
    Welcome w;
    w.form->hide();
    QTimer::singleShot(0, w.form.get(), [&] {
        if (how == "escape")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (how == "close")
            w.form->close();
        else
            QCoreApplication::exit(0); // what the program does on SIGTERM or SIGHUP before its main window
    });
    QCOMPARE(w.form->exec(), int(QDialog::Rejected));
    QCOMPARE(w.form->folder(), QString());
    QCOMPARE(w.entries(), QStringList());
}

QTEST_MAIN(WelcomeTest)
#include "test_welcome.moc"
