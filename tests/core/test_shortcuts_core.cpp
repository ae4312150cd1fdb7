// The shortcuts to the service's pages: the four targets of every shortcut, the account query, the fallback order.
#include "base/shortcuts.h"
#include "scripteddesktopservices.h"
#include "testfiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace twfunctions;

// Lets the test tables carry the enum: addColumn and QFETCH move their cells by metatype. The
// macro specialises a template of Qt's, so it stands outside any namespace and names the type in
// full.
Q_DECLARE_METATYPE(twfunctions::Shortcut)

class ShortcutsCore : public QObject
{
    Q_OBJECT

    // The current folder and the two installation folders, each a temporary folder of its own.
    struct Places
    {
        // A QTemporaryDir deletes its folder with everything in it when it goes out of scope.
        // Every test function makes its own Places, so a page written for one data row is gone
        // before the next row looks for it.
        QTemporaryDir current, dir1, dir2;
        // Left as constructed, the state has no account values, and the two account addresses then
        // end in bare keys. accountqueryEncoding() fills in its values afterwards.
        State state;
        ScriptedDesktopServices services;
        ShortcutPlaces places;
        Places()
        {
            // The local target in the current folder is built from this scripted value, so the
            // tests can expect it at current.filePath() without moving the process to another
            // working folder.
            services.currentdir = current.path();
            // The first installation folder is given without a closing slash and the second with
            // one. targets() expects a single slash before the page name in both cases, so joining
            // folder and name must cope with either form.
            places = {QStringLiteral("www.example.test"), QStringLiteral("orders.example.test"), dir1.path(),
                      dir2.path() + u'/'};
        }
    };

private slots:
    // QTest runs these slots in the order of their declaration. A slot whose name ends in _data
    // fills the table first, and its partner then runs once for each row; the pair is matched by
    // name alone, so both must be renamed together.
    void targets_data();
    void targets();
    void accountqueryEncoding_data();
    void accountqueryEncoding();
    void fallbackOrder_data();
    void fallbackOrder();
    void localPagesFound_data();
    void localPagesFound();
    void nothingOpens();
    void installationFoldersFromEnvironment();
    void shippedLocalPages();
};

// The online name and the local name are separate columns because one does not follow from the
// other: the home page is index.html online but tw.html on disk, and the book is a zip online but
// an HTML page on disk.
void ShortcutsCore::targets_data()
{
    QTest::addColumn<Shortcut>("shortcut");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("fallback");

    const QString empty = QStringLiteral("?autocode=&useridcode=&email=");
    QTest::newRow("home page") << Shortcut::HomePage << "http://www.example.test/index.html"
                               << "tw.html";
    QTest::newRow("sign-up") << Shortcut::SignUp << "http://www.example.test/twreg.html"
                             << "twreg.html";
    QTest::newRow("upload") << Shortcut::ProductUpload << "http://www.example.test/upload_list.html"
                            << "upload_list.html";
    QTest::newRow("book") << Shortcut::BookDownload << "http://www.example.test/twbook.zip"
                          << "twbook.html";
    QTest::newRow("contact") << Shortcut::Contact << "http://www.example.test/contact.html"
                             << "contact.html";
    QTest::newRow("personal information")
        << Shortcut::PersonalInformation << "http://www.example.test/cgi-bin/tradewick_personal_read" + empty
        << "twpersonal.html";
    // This row alone uses https and the second host of the places. A mix-up of the two hosts would
    // show here and leave the other six rows passing.
    QTest::newRow("order retrieval") << Shortcut::OrderRetrieval
                                     << "https://orders.example.test/cgi-bin/cgi-secure/tradewick_order_retrieve" +
                                            empty
                                     << "order.html";
}

void ShortcutsCore::targets()
{
    QFETCH(Shortcut, shortcut);
    QFETCH(QString, address);
    QFETCH(QString, fallback);
    Places p;
    // The whole list is compared, so both the number of targets and their order are fixed: the
    // online address, then the page in the current folder, then in the first and the second
    // installation folder.
    const QStringList expected = {address, p.current.filePath(fallback), p.dir1.filePath(fallback),
                                  p.dir2.filePath(fallback)};
    QCOMPARE(shortcuttargets(shortcut, p.state, p.services, p.places), expected);
}

void ShortcutsCore::accountqueryEncoding_data()
{
    QTest::addColumn<QString>("authcode");
    QTest::addColumn<QString>("userid");
    QTest::addColumn<QString>("useremail");
    QTest::addColumn<QString>("query");

    QTest::newRow("empty values keep their keys") << ""
                                                  << ""
                                                  << ""
                                                  << "?autocode=&useridcode=&email=";
    QTest::newRow("plain values") << "AB12-x_y.z~"
                                  << "4711"
                                  << "shop@example.com"
                                  << "?autocode=AB12-x_y.z~&useridcode=4711&email=shop@example.com";
    QTest::newRow("ampersand and plus in the e-mail")
        << "A1"
        << "7"
        << "tom&jerry+shop@example.com"
        << "?autocode=A1&useridcode=7&email=tom%26jerry%2Bshop@example.com";
    // A blank becomes %20 and not a plus sign, and a percent sign is itself escaped: "#1 2" gives
    // %231%202 and "50%" gives 50%25. An unescaped hash would cut the rest of the query off as a
    // fragment.
    QTest::newRow("equals, hash, percent, blank") << "a=b"
                                                  << "#1 2"
                                                  << "50%"
                                                  << "?autocode=a%3Db&useridcode=%231%202&email=50%25";
    QTest::newRow("control and non-ASCII as UTF-8") << "\t" << QString::fromUtf8("Zoë") << "ü@ex.com"
                                                    << "?autocode=%09&useridcode=Zo%C3%AB&email=%C3%BC@ex.com";
}

void ShortcutsCore::accountqueryEncoding()
{
    QFETCH(QString, authcode);
    QFETCH(QString, userid);
    QFETCH(QString, useremail);
    QFETCH(QString, query);
    Places p;
    p.state.authcode = authcode;
    p.state.userid = userid;
    p.state.useremail = useremail;
    QCOMPARE(accountquery(p.state), query);
    // Both account shortcuts carry it, and the values are those of the moment the targets are built.
    QVERIFY(shortcuttargets(Shortcut::OrderRetrieval, p.state, p.services, p.places).first().endsWith(query));
    QVERIFY(shortcuttargets(Shortcut::PersonalInformation, p.state, p.services, p.places).first().endsWith(query));
}

// There are four targets, so 0 to 3 failures still leave one that opens. Four failures are a
// different outcome, which nothingOpens() covers.
void ShortcutsCore::fallbackOrder_data()
{
    QTest::addColumn<int>("failing");
    for (int n = 0; n < 4; ++n)
        QTest::addRow("first %d fail", n) << n;
}

void ShortcutsCore::fallbackOrder()
{
    QFETCH(int, failing);
    Places p;
    int attempts = 0;
    // The counter is raised before it is compared. With failing at 2, the attempts give 1 > 2, 2 >
    // 2 and 3 > 2, so the third target, the page in the first installation folder, is the one that
    // opens.
    p.services.openresult = [&](const QString &) { return ++attempts > failing; };
    // The list is built separately to have something to compare with. Building it must not open
    // anything, or the recorded Open calls below would hold more than the attempts of runshortcut.
    const QStringList targets = shortcuttargets(Shortcut::Contact, p.state, p.services, p.places);

    const Result<QString> opened = runshortcut(Shortcut::Contact, p.state, p.services, p.places);
    QVERIFY(opened.has_value());
    QCOMPARE(*opened, targets.at(failing));
    QCOMPARE(p.services.textsof(CallKind::Open), targets.mid(0, failing + 1)); // nothing tried after it
}

void ShortcutsCore::localPagesFound_data()
{
    QTest::addColumn<QString>("folder"); // where the only local page lies: current, dir1, dir2
    // The online address fails in every row, so the count is the place of the folder in the list
    // of targets: one attempt for the address, plus one for each folder up to the right one.
    QTest::addColumn<int>("attempts");
    QTest::newRow("current folder") << "current" << 2;
    QTest::newRow("first installation folder") << "dir1" << 3;
    QTest::newRow("second installation folder") << "dir2" << 4;
}

void ShortcutsCore::localPagesFound()
{
    QFETCH(QString, folder);
    QFETCH(int, attempts);
    Places p;
    QTemporaryDir &dir = folder == u"current" ? p.current : folder == u"dir1" ? p.dir1 : p.dir2;
    testfiles::writebytes(dir.filePath(QStringLiteral("order.html")), "<html></html>\r\n");
    // No handler opens an address; a file opens when it exists.
    p.services.openresult = [](const QString &target) {
        return !target.contains(QLatin1String("://")) && QFileInfo::exists(target);
    };
    const Result<QString> opened = runshortcut(Shortcut::OrderRetrieval, p.state, p.services, p.places);
    QVERIFY(opened.has_value());
    QCOMPARE(*opened, dir.filePath(QStringLiteral("order.html")));
    QCOMPARE(p.services.callsof(CallKind::Open).size(), attempts);
}

void ShortcutsCore::nothingOpens()
{
    Places p;
    p.services.openresult = [](const QString &) { return false; };

    const Result<QString> opened = runshortcut(Shortcut::PersonalInformation, p.state, p.services, p.places);
    QVERIFY(!opened.has_value());
    QCOMPARE(opened.error().kind, FailureKind::NotFound);
    // The failure names the bare page and no folder, since the page was looked for in three of
    // them.
    QCOMPARE(opened.error().path, QStringLiteral("twpersonal.html"));
    QCOMPARE(p.services.callsof(CallKind::Open).size(), 4);
    QCOMPARE(p.services.calls.size(), 4); // four attempts and nothing else: no message, no question
}

void ShortcutsCore::installationFoldersFromEnvironment()
{
    // The two installation folders are settings: pointed elsewhere, the shortcut looks there.
    Places p;
    // Both guards are named objects so that they live to the end of the test;
    // ShortcutPlaces::fromsettings() below has to find the variables set.
    const testfiles::ScopedEnv dir1("TRADEWICK_FALLBACK_DIR1", p.dir1.path().toUtf8());
    const testfiles::ScopedEnv dir2("TRADEWICK_FALLBACK_DIR2", p.dir2.path().toUtf8());
    testfiles::writebytes(p.dir2.filePath(QStringLiteral("tw.html")), "<html></html>\r\n");
    p.services.openresult = [](const QString &target) {
        return !target.contains(QLatin1String("://")) && QFileInfo::exists(target);
    };
    const Result<QString> opened = runshortcut(Shortcut::HomePage, p.state, p.services, ShortcutPlaces::fromsettings());
    QVERIFY(opened.has_value());
    QCOMPARE(*opened, p.dir2.filePath(QStringLiteral("tw.html")));
    // Index 2 is the first installation folder, after the address and the current folder. It holds
    // no page here, so this shows that it was tried before the second folder answered.
    QCOMPARE(p.services.textsof(CallKind::Open).at(2), p.dir1.filePath(QStringLiteral("tw.html")));
}

void ShortcutsCore::shippedLocalPages()
{
    // Every shortcut's local page ships with the program and links the page's online address.
    const QString pages = qEnvironmentVariable("TRADEWICK_SOURCE_DIR") + QStringLiteral("/share/pages/");
    Places p;
    p.places = ShortcutPlaces::fromsettings();
    // The loop runs over the program's own table, so a shortcut added there is checked here
    // without a change to the test.
    for (const ShortcutRow &row : shortcuttable()) {
        QVERIFY2(QFileInfo(pages + row.fallback).isFile(), qPrintable(row.fallback));
        const QByteArray page = testfiles::readbytes(pages + row.fallback);
        // The query is cut off at the question mark, because a static page cannot carry account
        // values. An address without a question mark comes through whole.
        const QString address =
            shortcuttargets(row.shortcut, p.state, p.services, p.places).first().section(u'?', 0, 0);
        // The search includes both quotation marks, so the link must be the exact address and not
        // merely begin with it.
        QVERIFY2(page.contains("href=\"" + address.toUtf8() + "\""), qPrintable(row.fallback));
    }
}

QTEST_GUILESS_MAIN(ShortcutsCore)
#include "test_shortcuts_core.moc"
