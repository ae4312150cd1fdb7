// Page and button generation from the command line: the sub-commands in-process, and the built program's exit
// statuses and output files.
#include "base/recovery.h"
#include "base/twfunctions.h"
#include "commandline.h"
#include "pagecases.h"
#include "scripteddesktopservices.h"
#include "shop.h"
#include "testfiles.h"
#include "wizard/pageescaping.h"
#include "wizard/pagegenerator.h"
#include "wizard/pagewords.h"
#include "wizard/snippets.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace twfunctions;
using namespace wizard;

namespace {
const QByteArray products = "0,0,Your cart is Empty,--\r\nA100,1,Coffee mug,$7.50\r\nT200,S,Cotton shirt,10.95\r\n"
                            "T200,M,Cotton shirt,10.95\r\nT200,L,Cotton shirt,12.95\r\nX1,x,Extra,1\r\n"
                            "C1,c,Coffee mug,9\r\n";
// The later Coffee mug line joins the first group, so its codes are 1 and c.
const QStringList entries{"A100,1,Coffee mug,$7.50~o,1, c,#2", "T200,S,Cotton shirt,10.95~o,S, M, L,#3"};

// What one in-process command left behind. The status starts at -1, which no test expects, so a
// result that was not filled in cannot pass for success.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// A shop folder with the products above, a profile and a two-line library; the cart host is a test's own.
struct CommandShop : Shop
{
    // Members are initialised before the constructor body runs, so the variable is already set
    // when the body calls buildhtmlparts().
    testfiles::ScopedEnv carthost{"TRADEWICK_CART_HOST", "cart.test:8080"};
    CommandShop()
        : Shop({{"productfile.txt", products}, {"profile.dbo", "AUTH\r\n"}, {"javaTW.js", "LIB1\r\n\r\nLIB2\r\n"}})
    {
        // This state serves the expected texts alone. The commands under test get no State from
        // here: they are given the folder with --dir and read its files themselves.
        state.javafile = path("javaTW.js");
        state.htmlparts = buildhtmlparts();
        state.authcode = "AUTH";
    }
    // Puts --dir and the shop folder right after the sub-command, so a test writes just what it is
    // about: {"page", "Extra"} runs as {"page", "--dir", folder, "Extra"}. The list must hold at
    // least the sub-command, since the insertion at position 1 needs one element before it.
    Run run(QStringList arguments) const
    {
        arguments.insert(1, "--dir");
        arguments.insert(2, dir.path());
        Run result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        result.status = runcommandline(arguments, out, err);
        out.flush();
        err.flush();
        return result;
    }
    // The expected page, made by calling pagetext() directly. The library text has no blank line
    // here although javaTW.js has one between LIB1 and LIB2: a command drops it when it reads the
    // library, and the comparisons depend on that.
    QString page(const QStringList &pageentries, const PageOptions &options)
    {
        return pagetext(pageentries, "LIB1\r\nLIB2\r\n", state.htmlparts, "AUTH", options);
    }
};

// The one warning that the products above cause. The line C1,c,Coffee mug,9 comes after Cotton
// shirt and Extra, so the message names Coffee mug and the code c. Tests that read the product
// tree either expect this line or take it out before they compare.
const QString duplicatewarning = "tradewick: warning: Duplicate code... You have a duplicate description or product "
                                 "code in your product file. Product description is: Coffee mug The product id is: c\n";
} // namespace

// A test makes a fresh shop folder, runs a command in this process or starts COMMANDLINE_RUNNER,
// then checks the status, the two streams and the files. A slot ending in _data supplies the rows,
// and Qt calls the slot of the same name once per row.
class CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void generates_data();
    void generates();
    void refused_data();
    void refused();
    void outputOverShopFiles_data();
    void outputOverShopFiles();
    void outputThroughABindMount_data();
    void outputThroughABindMount();
    void outputSwappedWhileWritten_data();
    void outputSwappedWhileWritten();
    void warnings_data();
    void warnings();
    void pageSettings();
    void unreadPricesTold();
    void productsListingEscaped();
    void productsListingBytes_data();
    void productsListingBytes();
    void groupDescribedProducts();
    void program_data();
    void program();
    void programWriteFailure();
    void programAnswers_data();
    void programAnswers();
    void standardOutputFull_data();
    void standardOutputFull();
    void goldenCases_data();
    void goldenCases();

private:
    // Kept in the object because a row carries just the index "at", which goldenCases() looks up
    // here.
    QList<pagecases::Case> cases; // the golden cases, read by goldenCases_data
};

// The expected output comes from the page and snippet functions themselves, so these rows check
// what the command line adds to them: the choice of products, their order and the options. In the
// braces the second value is the cart buttons and the third is "no border". The default is
// therefore {true, false}, and --no-cart-buttons with --no-border gives {false, true}.
void CommandLine::generates_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    CommandShop shop;
    QTest::newRow("page as Save writes it")
        << QStringList{"page", "Coffee mug", "Cotton shirt"} << shop.page(entries, {PageKind::Save, true, false});
    QTest::newRow("page as Web View writes it") << QStringList{"page", "--preview", "Coffee mug", "Cotton shirt"}
                                                << shop.page(entries, {PageKind::Preview, true, false});
    // Products follow the order of the arguments, not of the product file, and a description given
    // twice yields its entry twice.
    QTest::newRow("page in the order given, twice, options")
        << QStringList{"page", "--no-cart-buttons", "--no-border", "Cotton shirt", "Coffee mug", "Cotton shirt"}
        << shop.page({entries.at(1), entries.at(0), entries.at(1)}, {PageKind::Save, false, true});
    QTest::newRow("empty page") << QStringList{"page", "--preview"} << shop.page({}, {PageKind::Preview, true, false});
    QTest::newRow("button") << QStringList{"button", "Cotton shirt"}
                            << itembuttonsnippet(entries.at(1), shop.state.htmlparts, "AUTH");
    QTest::newRow("viewcart") << QStringList{"viewcart"} << viewcartsnippet(shop.state.htmlparts, "AUTH");
    QTest::newRow("emptycart") << QStringList{"emptycart"} << emptycartsnippet(shop.state.htmlparts, "AUTH");
    QTest::newRow("products") << QStringList{"products"} << "Coffee mug\t1, c\nCotton shirt\tS, M, L\nExtra\tx\n";
}

void CommandLine::generates()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    CommandShop shop;
    const QStringList before = shop.files();
    const Run run = shop.run(arguments);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out.toUtf8(), out.toUtf8());
    // The duplicate description of the product file is reported as the window reports it, as a warning.
    const bool readstree = arguments.first() != "viewcart" && arguments.first() != "emptycart";
    // The two cart forms need no products, so those commands build no tree and have no duplicate
    // to report.
    QCOMPARE(run.err, readstree ? duplicatewarning : QString());
    QCOMPARE(shop.files(), before);
}

// Command lines that end with status 2. The err column holds the end of standard error, not the
// whole of it, because other lines may come first.
void CommandLine::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    QTest::newRow("unknown description") << QStringList{"page", "Coffee mug", "Teapot"} << 2
                                         << "tradewick: no product group is described as \"Teapot\"\n";
    // The root's key is "d" and not its text, so a lookup by key does find a node here. It is
    // still no group, and it gets a message of its own instead of the one for an unknown
    // description.
    QTest::newRow("the root's key") << QStringList{"button", "d"} << 2
                                    << "tradewick: \"d\" is the root of the product tree, not a product group\n";
    // S is a price code of Cotton shirt. Leaves are added without a key, so the lookup finds
    // nothing and the code counts as an unknown description.
    QTest::newRow("a price code") << QStringList{"page", "S"} << 2
                                  << "tradewick: no product group is described as \"S\"\n";
    QTest::newRow("unknown option") << QStringList{"page", "--frames"} << 2
                                    << "tradewick: unknown option --frames for page (see tradewick --help)\n";
    QTest::newRow("button without description")
        << QStringList{"button"} << 2 << "tradewick: button needs exactly one description (see tradewick --help)\n";
    QTest::newRow("page option on button") << QStringList{"button", "--preview", "Extra"} << 2
                                           << "tradewick: unknown option --preview for button (see tradewick --help)\n";
    // Style names are compared with their case: "modern" is accepted, "Modern" is not.
    QTest::newRow("another style")
        << QStringList{"viewcart", "--style", "Modern"} << 2
        << "tradewick: --style takes classic or modern, not \"Modern\" (see tradewick --help)\n";
    // An option that exists but belongs to another sub-command is answered with the commands that
    // take it. Compare --preview on button above, which is reported as unknown.
    QTest::newRow("title on button") << QStringList{"button", "--title", "Ann", "Extra"} << 2
                                     << "tradewick: --title for button: only page takes it (see tradewick --help)\n";
    QTest::newRow("badly formed lang on viewcart")
        << QStringList{"viewcart", "--lang", "de_CH"} << 2
        << "tradewick: --lang takes a language tag such as en or de-CH, not \"de_CH\" (see tradewick --help)\n";
    QTest::newRow("currency on viewcart")
        << QStringList{"viewcart", "--currency", "EUR"} << 2
        << "tradewick: --currency for viewcart: only page and button take it (see tradewick --help)\n";
    QTest::newRow("style on products") << QStringList{"products", "--style", "modern"} << 2
                                       << "tradewick: unknown option --style for products (see tradewick --help)\n";
    QTest::newRow("badly formed language")
        << QStringList{"page", "--lang", "en_US", "Extra"} << 2
        << "tradewick: --lang takes a language tag such as en or de-CH, not \"en_US\" (see tradewick --help)\n";
    QTest::newRow("badly formed currency")
        << QStringList{"button", "--currency", "eur", "Extra"} << 2
        << "tradewick: --currency takes three capital letters such as EUR, not \"eur\" (see tradewick --help)\n";
}

void CommandLine::unreadPricesTold()
{
    // Once for the page, on standard error: how many prices do not read and the first three, with their products.
    CommandShop shop;
    // Six prices, of which four do not read: "call us", "1.234", "abc" and "$1 or $2". The message
    // names the first three in page order and counts the fourth as "1 more". Tea's 7.50 and the
    // 5.00 of the first Box line are read.
    shop.write("productfile.txt", "0,0,Your cart is Empty,--\r\n"
                                  "A1,A1,Mug,call us\r\nB1,B1,Cup,1.234\r\nC1,C1,Tea,7.50\r\n"
                                  "G1,a,Box,5.00\r\nG1,b,Box,abc\r\nG1,c,Box,$1 or $2\r\n");
    shop.write("shop.ini", "[page]\nstyle=modern\ncurrency=EUR\n");
    const QString told =
        "tradewick: warning: 4 prices on the page could not be read as a number and currency: \"call us\" (Mug), "
        "\"1.234\" (Cup), \"abc\" (Box) and 1 more. Such a price has no offer for search engines, and a group with "
        "one shows no \"from\" price. Write them as the README's \"Prices as written\" says, such as 7.50, 7,50 \u20AC "
        "or EUR "
        "7.50.\n";
    // The modern page posts to https by its style's default, and says so on every run.
    const QString https = "tradewick: note: " + httpsdefaultnote().replace('\n', ' ') + "\n";
    const Run page = shop.run({"page", "Mug", "Cup", "Tea", "Box"});
    QCOMPARE(page.status, 0);
    QCOMPARE(page.err, told + https);
    // Without a currency only a group's prices count; every price read, or the classic page, says nothing.
    const Run nocurrency = shop.run({"page", "--currency", "", "Mug", "Box"});
    // The empty --currency overrides the EUR of shop.ini. Mug is a single product, so its "call
    // us" no longer counts, and the two unread prices of the group Box are left. Only the start is
    // compared, because the message goes on and the https note follows it.
    QVERIFY2(nocurrency.err.startsWith("tradewick: warning: 2 prices on the page could not be read as a number and "
                                       "currency: \"abc\" (Box), \"$1 or $2\" (Box). A group with such a price shows "
                                       "no \"from\" price."),
             qPrintable(nocurrency.err));
    // Tea's price reads, so the https note is all that remains on standard error.
    QCOMPARE(shop.run({"page", "Tea"}).err, https);
    QCOMPARE(shop.run({"page", "--style", "classic", "Mug", "Box"}).err, QString());
}

void CommandLine::pageSettings()
{
    // shop.ini chooses the modern page; each option overrides it for its command alone.
    CommandShop shop;
    shop.write("shop.ini", "[page]\nstyle=modern\ntitle=Ann\nlang=de\ncurrency=EUR\n");
    const Run page = shop.run({"page", "Cotton shirt"});
    QCOMPARE(page.status, 0);
    QVERIFY(page.out.startsWith("<!DOCTYPE html>\r\n<html lang=\"de\">\r\n"));
    QVERIFY(page.out.contains("<title>Ann</title>"));
    QVERIFY(page.out.contains("<meta itemprop=\"priceCurrency\" content=\"EUR\">"));
    // Title and language replace those of shop.ini, and the empty currency takes away its EUR.
    // Without a currency the page has no itemscope markup, which the last check of this group
    // relies on.
    const Run options = shop.run({"page", "--title", "Bo", "--lang", "fr-CA", "--currency", "", "Cotton shirt"});
    QVERIFY(options.out.contains("<html lang=\"fr-CA\">"));
    QVERIFY(options.out.contains("<h1><bdi>Bo</bdi></h1>"));
    QVERIFY(!options.out.contains("itemscope"));
    // The expected page is built with default shop settings, so equality shows that the classic
    // page ignores the title, language and currency that shop.ini still holds.
    QCOMPARE(shop.run({"page", "--style", "classic", "Coffee mug", "Cotton shirt"}).out.toUtf8(),
             shop.page(entries, {PageKind::Save, true, false}).toUtf8());
    QCOMPARE(shop.run({"button", "--style", "classic", "Cotton shirt"}).out,
             itembuttonsnippet(entries.at(1), shop.state.htmlparts, "AUTH"));
    QVERIFY(shop.run({"button", "--currency", "CHF", "Cotton shirt"}).out.contains("content=\"CHF\""));
    // Title and currency are left out on purpose of the comparison: shop.ini has both, yet
    // viewcart must give the same text, so neither may reach a cart form.
    ShopSettings modernde;
    modernde.style = PageStyle::Modern;
    modernde.lang = "de";
    QCOMPARE(shop.run({"viewcart"}).out, viewcartsnippet(shop.state, modernde));
    // The cart snippets take the language too: the shopper's words change, the cart's field does not.
    const QString hebrew = shop.run({"emptycart", "--lang", "he"}).out;
    QVERIFY(
        hebrew.startsWith("<form action=\"" + cartendpointurl("https") + "\" method=\"POST\" lang=\"he\" dir=\"rtl\""));
    // The value "Empty My Cart" is what the form posts to the cart, so it stays English in each
    // language. Just the button's visible label comes from phrase(), here in Hebrew.
    QVERIFY(hebrew.contains("name=\"empty\" value=\"Empty My Cart\">" + htmltext(phrase(Word::EmptyCart, "he")) +
                            "</button>"));
    QCOMPARE(shop.run({"emptycart", "--style", "classic"}).out, emptycartsnippet(shop.state.htmlparts, "AUTH"));
    // Byte for byte the file written at the start: the overrides above held for their own run and
    // were not saved.
    QCOMPARE(shop.read("shop.ini"), QByteArray("[page]\nstyle=modern\ntitle=Ann\nlang=de\ncurrency=EUR\n"));

    // A shop.ini that cannot be read is said, and the classic page made.
    QVERIFY(QDir(shop.dir.path()).remove("shop.ini"));
    // A folder in the file's place makes reading fail for root too, whom file permissions would
    // not stop.
    QVERIFY(QDir(shop.dir.path()).mkdir("shop.ini"));
    const Run unread = shop.run({"viewcart"});
    // Unreadable settings lead to a warning, not a failure. The status stays 0, and the output is
    // the classic form although the deleted file had asked for the modern one.
    QCOMPARE(unread.status, 0);
    QCOMPARE(unread.out, viewcartsnippet(shop.state.htmlparts, "AUTH"));
    QVERIFY(unread.err.startsWith("tradewick: warning: The shop's page settings could not be read; the classic page "
                                  "is used. " +
                                  shop.path("shop.ini")));
}

void CommandLine::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    CommandShop shop;
    const Run run = shop.run(arguments);
    QCOMPARE(run.status, status);
    QVERIFY(run.out.isEmpty());
    // The end is compared because a description is looked up after the products were read, so the
    // duplicate warning stands before that refusal. A bad option has its single line as the end as
    // well.
    QVERIFY(run.err.endsWith(err));
}

void CommandLine::outputOverShopFiles_data()
{
    // S is the shop folder, L another folder holding links into it, R the shop's recovery folder.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("refusal"); // the end of the one line on standard error; empty: the page is written
    const QString own = "; a page is never written over the shop's own files\n";
    // The text after the output's name. The test puts "tradewick: " and the name as it was given
    // in front, so a refusal has to repeat the user's own spelling of the path, not the resolved
    // one.
    QTest::newRow("product file") << "S/productfile.txt"
                                  << " is the shop's productfile.txt" + own;
    // The same file under another spelling: comparing path strings would miss it.
    QTest::newRow("profile through S/./") << "S/./profile.dbo"
                                          << " is the shop's profile.dbo" + own;
    QTest::newRow("library") << "S/javaTW.js"
                             << " is the shop's javaTW.js" + own;
    QTest::newRow("link to the product file") << "L/products-link"
                                              << " is the shop's productfile.txt" + own;
    // A hard link has no target that could be followed. Its name and folder differ from the
    // profile's, and what ties the two together is the file's identity on the disk.
    QTest::newRow("hard link to the profile") << "L/profile-hardlink"
                                              << " is the shop's profile.dbo" + own;
    QTest::newRow("through a link to the folder") << "L/shop-link/profile.dbo"
                                                  << " is the shop's profile.dbo" + own;
    // The file does not exist yet, so there is no file identity to compare. The refusal has to
    // come from the name together with the folder it would be created in.
    QTest::newRow("lock, not there") << "S/.tradewick.lock"
                                     << " is the shop's .tradewick.lock" + own;
    QTest::newRow("settings, not there") << "L/shop-link/shop.ini"
                                         << " is the shop's shop.ini" + own;
    // The test creates number 2, while number 15 in the next row is not there. Both are refused.
    // The last row has x in place of the number, which makes it an ordinary name that may be
    // written.
    QTest::newRow("unsaved work") << "S/.tradewick-unsaved-2.json"
                                  << " is the shop's .tradewick-unsaved-2.json" + own;
    QTest::newRow("unsaved work, not there") << "S/.tradewick-unsaved-15.json"
                                             << " is the shop's .tradewick-unsaved-15.json" + own;
    QTest::newRow("recovery file") << "R/run-1/page.json"
                                   << " is the shop's recovery files" + own;
    QTest::newRow("picture") << "S/pictures/MUG-1.jpg"
                             << " is the shop's pictures" + own;
    QTest::newRow("new name among the pictures") << "S/pictures/page.html"
                                                 << " is the shop's pictures" + own;
    QTest::newRow("the pictures folder itself") << "S/pictures"
                                                << " is the shop's pictures" + own;
    QTest::newRow("pictures through a link to the folder") << "L/shop-link/pictures/page.html"
                                                           << " is the shop's pictures" + own;
    // Neither the file nor its folder exists, so the check has to climb to the nearest folder that
    // does, which is pictures.
    QTest::newRow("in a folder not made yet among the pictures") << "S/pictures/new/page.html"
                                                                 << " is the shop's pictures" + own;
    // With an empty name the expected line is "tradewick: " followed directly by this text,
    // because the output that the test puts between them is empty.
    QTest::newRow("empty name") << ""
                                << "-o needs a file, not an empty name (see tradewick --help)\n";
    // Standing in the shop folder is no reason to refuse. These preview names are written like any
    // other page, so the refusal column is empty.
    QTest::newRow("preview page") << "S/temp.html"
                                  << "";
    QTest::newRow("editor's preview") << "S/edit_temp.html"
                                      << "";
    QTest::newRow("not a numbered unsaved file") << "S/.tradewick-unsaved-x.json"
                                                 << "";
}

void CommandLine::outputOverShopFiles()
{
    QFETCH(QString, output);
    QFETCH(QString, refusal);
    // QStandardPaths then answers with test locations, which keeps the test away from the user's
    // own data folders.
    QStandardPaths::setTestModeEnabled(true);
    CommandShop shop;
    shop.write(".tradewick-unsaved-2.json", "{}");
    QVERIFY(QDir(shop.dir.path()).mkdir("pictures"));
    shop.write("pictures/MUG-1.jpg", "\xFF\xD8");
    QTemporaryDir links;
    QVERIFY(QFile::link(shop.path("productfile.txt"), links.filePath("products-link")));
    QVERIFY(QFile::link(shop.dir.path(), links.filePath("shop-link")));
    // QFile::link() makes symbolic links, so the hard link needs the system call.
    QVERIFY(::link(QFile::encodeName(shop.path("profile.dbo")).constData(),
                   QFile::encodeName(links.filePath("profile-hardlink")).constData()) == 0);
    const QString recoveryfolder = recovery::shopfolder(shop.dir.path());
    // Each prefix is matched at the start of the name. Once one is replaced the name begins with
    // "/", so the later patterns cannot match it again, and an empty name passes through
    // unchanged.
    output.replace(QRegularExpression("^S/"), shop.dir.path() + "/")
        .replace(QRegularExpression("^L/"), links.path() + "/")
        .replace(QRegularExpression("^R/"), recoveryfolder + "/");
    // The shop folder's files and its pictures.
    const auto contents = [&shop] {
        QMap<QString, QByteArray> files;
        for (const QString &name : shop.files())
            files.insert(name, shop.read(name));
        for (const QString &name : QDir(shop.path("pictures")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            files.insert("pictures/" + name, shop.read("pictures/" + name));
        return files;
    };
    const QMap<QString, QByteArray> before = contents();
    // Taken before the run, since some rows name a file that exists and others one that does not.
    // A refusal must leave either state as it was.
    const bool existed = QFileInfo::exists(output);

    const Run run = shop.run({"page", "-o", output, "Extra"});
    if (refusal.isEmpty()) {
        QCOMPARE(run.status, 0);
        QVERIFY(testfiles::readbytes(output).startsWith("<HTML>"));
        return;
    }
    QCOMPARE(run.status, 2);
    // The warning is removed first, so the rest has to be exactly the one refusal line, wherever
    // in the run the refusal came.
    QCOMPARE(QString(run.err).remove(duplicatewarning), "tradewick: " + output + refusal);
    QCOMPARE(contents(), before);
    QCOMPARE(QFileInfo::exists(output), existed);
    // Working out whether a path lies among the recovery files must not create their folder. The
    // test has asked only for its name.
    QVERIFY(!QFileInfo::exists(recoveryfolder));
}

void CommandLine::outputThroughABindMount_data()
{
    // M is the shop folder mounted at another place, N the shop's recovery folder mounted at another place.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("refusal"); // empty: the page is written
    const QString own = "; a page is never written over the shop's own files\n";
    QTest::newRow("unsaved work, not there") << "M/.tradewick-unsaved-1.json"
                                             << " is the shop's .tradewick-unsaved-1.json" + own;
    QTest::newRow("lock, not there") << "M/.tradewick.lock"
                                     << " is the shop's .tradewick.lock" + own;
    QTest::newRow("product file") << "M/productfile.txt"
                                  << " is the shop's productfile.txt" + own;
    // The recovery folder is made empty, so run-9-9 does not exist either. N itself is the one
    // part of this path that can show where it leads.
    QTest::newRow("a run folder's file") << "N/run-9-9/page.json"
                                         << " is the shop's recovery files" + own;
    QTest::newRow("in the recovery folder itself") << "N/page.json"
                                                   << " is the shop's recovery files" + own;
    // The shop folder reached through the mount accepts a page under a name that is none of the
    // shop's own.
    QTest::newRow("a page of its own") << "M/shop.html"
                                       << "";
}

void CommandLine::outputThroughABindMount()
{
    // Another path to the same folder, which no link shows: the refusal goes by the folders' device and inode. In
    // a child with a mount namespace of its own, so that the mounts are its alone.
    QFETCH(QString, output);
    QFETCH(QString, refusal);
    QStandardPaths::setTestModeEnabled(true);
    CommandShop shop;
    const QString recoveryfolder = recovery::shopfolder(shop.dir.path());
    // A bind mount needs an existing folder as its source, so this one is created here, unlike in
    // the test above.
    QVERIFY(QDir().mkpath(recoveryfolder));
    QTemporaryDir mounts;
    QVERIFY(QDir(mounts.path()).mkdir("M") && QDir(mounts.path()).mkdir("N"));
    output.replace(QRegularExpression("^M/"), mounts.filePath("M") + "/")
        .replace(QRegularExpression("^N/"), mounts.filePath("N") + "/");
    QMap<QString, QByteArray> before;
    for (const QString &name : shop.files())
        before.insert(name, shop.read(name));
    // The mounts and the command live in a child process, and bytes are all that comes back from
    // it. Files written through a mount land in the real folders, so the parent can check them
    // afterwards.
    const std::optional<QByteArray> ran = testfiles::runinchild([&]() -> QByteArray {
        const auto bind = [](const QString &from, const QString &to) {
            return ::mount(QFile::encodeName(from).constData(), QFile::encodeName(to).constData(), nullptr, MS_BIND,
                           nullptr) == 0;
        };
        // A new namespace starts with a copy of the parent's mounts, which may be shared with it.
        // Making the whole tree private first keeps the two bind mounts from spreading back to the
        // system. The order matters: without unshare() the change would hit the system's own
        // mounts.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            !bind(shop.dir.path(), mounts.filePath("M")) || !bind(recoveryfolder, mounts.filePath("N")))
            return "<no mount>";
        const Run run = shop.run({"page", "-o", output, "Extra"});
        // Status and message travel as one text, such as "2|tradewick: ...". The number has no bar
        // in it, so the first bar is the separator even if the message contains another.
        return QByteArray::number(run.status) + '|' + run.err.toUtf8();
    });
    QVERIFY(ran);
    // Without the privilege to mount there is nothing to test, which is a skip and not a failure.
    if (*ran == "<no mount>")
        QSKIP("a mount namespace of its own is refused here (unshare needs CAP_SYS_ADMIN)");
    const qsizetype bar = ran->indexOf('|');
    const int status = ran->left(bar).toInt();
    const QString err = QString::fromUtf8(ran->mid(bar + 1)).remove(duplicatewarning);
    QMap<QString, QByteArray> after;
    for (const QString &name : shop.files())
        after.insert(name, shop.read(name));
    // Removed before the comparisons below, because a failing QCOMPARE returns at once and would
    // leave the folder behind for later runs.
    QDir(recoveryfolder).removeRecursively();
    if (refusal.isEmpty()) {
        QCOMPARE(status, 0);
        QVERIFY(shop.read("shop.html").startsWith("<HTML>")); // written through the mount into the shop folder
        return;
    }
    QCOMPARE(status, 2);
    QCOMPARE(err, "tradewick: " + output + refusal);
    QCOMPARE(after, before);
}

void CommandLine::outputSwappedWhileWritten_data()
{
    QTest::addColumn<QString>("swapped"); // what is swapped, as fast as a thread can, while the page is written
    QTest::newRow("the output, a file and a link to the product file") << "name";
    QTest::newRow("its folder, a folder and a link to the shop folder") << "folder";
}

void CommandLine::outputSwappedWhileWritten()
{
    // The output's name, or the folder it stands in, swapped between something harmless and a way to the shop's
    // product file while page -o runs, 300 times: the page goes where the one resolution said, and the product file
    // never changes.
    QFETCH(QString, swapped);
    QStandardPaths::setTestModeEnabled(true);
    CommandShop shop;
    const QByteArray catalogue = shop.read("productfile.txt");
    QTemporaryDir elsewhere;
    const QString folder = elsewhere.filePath("D");
    const QString other = elsewhere.filePath("D.other");
    QString output;
    // Two races. In the first, the output's own name turns from a plain file into a link to the
    // product file. In the second the last part of the path stays the same and the folder before
    // it changes.
    if (swapped == "name") {
        output = elsewhere.filePath("page.html");
        testfiles::writebytes(output, "harmless\r\n");
        QVERIFY(QFile::link(shop.path("productfile.txt"), other));
    } else {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::link(shop.dir.path(), other));
        // The output bears the product file's name on purpose: while D is the link to the shop
        // folder, this very path leads to the shop's productfile.txt.
        output = folder + "/productfile.txt";
    }
    const QByteArray from = QFile::encodeName(swapped == "name" ? output : folder);
    const QByteArray to = QFile::encodeName(other);
    // Both are shared between the two threads, hence atomic: the test clears running to stop the
    // swapper, and the swapper counts the swaps that succeeded.
    std::atomic<bool> running{true};
    std::atomic<int> swaps{0};
    const QByteArray product = QFile::encodeName(shop.path("productfile.txt"));
    const QByteArray link = QFile::encodeName(elsewhere.filePath("new-link"));
    const QByteArray file = QFile::encodeName(elsewhere.filePath("new-file"));
    std::thread swapper([&] {
        while (running) {
            // RENAME_EXCHANGE swaps the two names in a single step, so the folder's name is at no
            // moment missing, and a run meets either the real folder or the link.
            if (swapped == "folder") {
                // The folder and the link change places.
                if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
                    ++swaps;
                continue;
            }
            // A new link, then a new file, renamed over the name in turn (a page written there replaces either).
            if (::symlink(product.constData(), link.constData()) == 0 && ::rename(link.constData(), from) == 0)
                ++swaps;
            // The file is written and closed under a name of its own and then renamed over the
            // output in one step. The command therefore never meets a half-written file of the
            // swapper's.
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0 && ::write(fd, "harmless\r\n", 10) == 10 && ::close(fd) == 0 &&
                ::rename(file.constData(), from) == 0)
                ++swaps;
        }
    });
    QMap<int, int> statuses;
    for (int round = 0; round < 300; ++round) {
        const Run run = shop.run({"page", "-o", output, "Extra"});
        ++statuses[run.status];
        // One changed byte decides the test. The loop is left with break and not with a check
        // macro, because the swapper must be stopped first.
        if (shop.read("productfile.txt") != catalogue)
            break;
    }
    // Stop and join come before the checks. A failing QCOMPARE or QVERIFY returns from the
    // function, and destroying a std::thread that is still joinable ends the whole program.
    running = false;
    swapper.join();
    qInfo("%d swaps; page -o ended with status 0 %d times, 2 (refused) %d times", swaps.load(), statuses.value(0),
          statuses.value(2));
    QCOMPARE(shop.read("productfile.txt"), catalogue);
    // Without a single successful swap the 300 rounds would have proved nothing about the race.
    QVERIFY(swaps > 0);
    // Any other status, such as 1 for a failed write, makes the sum fall short of 300.
    QCOMPARE(statuses.value(0) + statuses.value(2), 300); // written, or refused; never failed halfway
}

void CommandLine::warnings_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("authcode");
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QString>("err");
    // A library whose cart address agrees with the cart host that CommandShop sets, so it causes
    // no warning.
    const QByteArray agrees = "<script>\r\nvar tradewickCartUrl = \"http://cart.test:8080/cgi-bin/tradewick_shop.cmd\";"
                              "\r\n</script>\r\n";
    QByteArray elsewhere = agrees;
    // The host is written here with capitals and expected in the message in small letters, so the
    // comparison of hosts and the message use the lower-case form.
    elsewhere.replace("cart.test:8080", "Orders.Example.com");
    const QString empty = "tradewick: warning: The Authenticode is empty: every form carries autoid=\"\" and cannot "
                          "reach your cart. Enter it in the Register window.\n";
    const QString host = "tradewick: warning: The JavaScript library javaTW.js sends Buy orders to "
                         "orders.example.com, but the cart buttons post to cart.test:8080 (the cart host setting).\n";
    QTest::newRow("page, all well") << QStringList{"page", "Mug"} << QByteArray("AUTH") << agrees << QString();
    // Mug is on the page twice and the warning is still expected once: it belongs to the command,
    // not to a form.
    QTest::newRow("page, empty Authenticode") << QStringList{"page", "Mug", "Mug"} << QByteArray() << agrees << empty;
    // An Authenticode of blanks counts as empty, but the message quotes it as the forms carry it,
    // with the two spaces between the quotes.
    QTest::newRow("preview page, blank Authenticode") << QStringList{"page", "--preview"} << QByteArray("  ") << agrees
                                                      << QString(empty).replace(R"(autoid="")", R"(autoid="  ")");
    QTest::newRow("page, another cart host") << QStringList{"page", "Mug"} << QByteArray("AUTH") << elsewhere << host;
    // With both problems the Authenticode warning comes first and the host warning second. The
    // test compares the whole text, so the order counts.
    QTest::newRow("button, both") << QStringList{"button", "Mug"} << QByteArray() << elsewhere << empty + host;
    QTest::newRow("viewcart, both") << QStringList{"viewcart"} << QByteArray() << elsewhere << empty + host;
    QTest::newRow("emptycart, another cart host")
        << QStringList{"emptycart"} << QByteArray("AUTH") << elsewhere << host;
    // A library that names no cart address gives nothing to compare with the cart host, so there
    // is no warning.
    QTest::newRow("the library names no host")
        << QStringList{"page", "Mug"} << QByteArray("AUTH") << QByteArray("<script>\r\n</script>\r\n") << QString();
    QTest::newRow("products makes no forms") << QStringList{"products"} << QByteArray() << elsewhere << QString();
}

void CommandLine::warnings()
{
    // Once per command on standard error, and the output is made all the same.
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, authcode);
    QFETCH(QByteArray, library);
    QFETCH(QString, err);
    CommandShop shop;
    // These three files replace those of CommandShop. The new product file has no repeated
    // description, so standard error holds nothing but the warnings under test.
    testfiles::writebytes(shop.dir.filePath("productfile.txt"), "0,0,Your cart is Empty,--\r\nM1,1,Mug,2\r\n");
    testfiles::writebytes(shop.dir.filePath("profile.dbo"), authcode + "\r\n");
    testfiles::writebytes(shop.dir.filePath("javaTW.js"), library);
    const Run run = shop.run(arguments);
    QCOMPARE(run.status, 0);
    QVERIFY(!run.out.isEmpty());
    QCOMPARE(run.err, err);
}

void CommandLine::productsListingEscaped()
{
    // A tab, a backslash and a NUL of a description or price code cannot be taken for the listing's own tab.
    CommandShop shop;
    // Built by length because a NUL inside a string literal would end the text there.
    const QByteArray nul(1, '\0');
    testfiles::writebytes(shop.dir.filePath("productfile.txt"),
                          "0,0,Your cart is Empty,--\r\nP,a\tb,Mug\\x\tbig,1\r\nP,c" + nul +
                              "d,Mug\\x\tbig,1\r\nQ,\\t,Plain,2\r\n");
    const Run run = shop.run({"products"});
    QCOMPARE(run.status, 0);
    // Backslash becomes two backslashes, tab becomes \t and NUL becomes \0. The code of the last
    // product is a backslash and a t in the file, so it is listed with two backslashes and a t,
    // and a reader can tell it from a real tab.
    QCOMPARE(run.out.toUtf8(), QByteArray("Mug\\\\x\\tbig\ta\\tb, c\\0d\nPlain\t\\\\t\n"));
}

void CommandLine::productsListingBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("listing");
    const QByteArray cart = "0,0,Your cart is Empty,--\r\n";
    // The last line has no line end and is still a product. P1 and P2 share a description next to
    // each other, so they are one line of the listing with the codes "a, b".
    QTest::newRow("plain ASCII") << cart + "P1,a,Mug,1\r\nP2,b,Mug,1\r\nP3,c,Hat ~#!,2\r\nP4,d,Z,3"
                                 << QByteArray("Mug\ta, b\nHat ~#!\tc\nZ\td\n");
    // The byte E9 followed by a comma is not valid UTF-8, so the file is read as Windows-1252.
    // There E9 is an accented e and 80 is the euro sign, which the listing writes as the two bytes
    // C3 A9 and the three bytes E2 82 AC.
    QTest::newRow("Windows-1252") << cart + "P1,a,Caf\xe9,1\r\nP2,\x80,Tea,2\r\n"
                                  << QByteArray("Caf\xc3\xa9\ta\nTea\t\xe2\x82\xac\n");
    // The four bytes F0 9F 98 80 are one character beyond the 16-bit range, held in a QString as
    // two units. They must come out as the same four bytes, next to groups that need escaping or
    // nothing at all.
    QTest::newRow("UTF-8 beside plain groups, escaped")
        << cart + "P1,a,Mug,1\r\nP2,b\\c,Cup \xf0\x9f\x98\x80,1\r\nP3,x,Z\ty,2\r\n"
        << QByteArray("Mug\ta\nCup \xf0\x9f\x98\x80\tb\\\\c\nZ\\ty\tx\n");
    QTest::newRow("byte-order mark") << "\xef\xbb\xbf" + cart + "P1,a,Mug,1\r\n" << QByteArray("Mug\ta\n");
    QTest::newRow("backslash among plain characters") << cart + "P1,a,Mug\\Cup,1\r\n" << QByteArray("Mug\\\\Cup\ta\n");
    // The literal is split after \x01 because the d is a hexadecimal digit and would otherwise
    // become part of the escape. This control character is passed through as it is: just tab,
    // backslash and NUL were seen to be escaped above.
    QTest::newRow("control character among plain ones") << cart + "P1,ab\x01"
                                                                  "d,Mug,1\r\n"
                                                        << QByteArray("Mug\tab\x01"
                                                                      "d\n");
    // C4 A0 is U+0120. Its low byte alone is 20, a space, so a test for plain characters that
    // looked at the low byte would wrongly let it through as ASCII.
    QTest::newRow("a letter beyond ASCII among plain ones") << cart + "P1,a,\xc4\xa0old,1\r\n"
                                                            << QByteArray("\xc4\xa0old\ta\n");
    QTest::newRow("DEL and tilde are plain") << cart + "P1,a\x7f,~Mug,1\r\n" << QByteArray("~Mug\ta\x7f\n");
}

void CommandLine::productsListingBytes()
{
    // The listing's exact UTF-8 bytes, written to a device (standard output) and as text alike.
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, listing);
    CommandShop shop;
    testfiles::writebytes(shop.dir.filePath("productfile.txt"), file);
    // The first run writes to a device and the second, through run(), to a string. Both must yield
    // the same listing, however the command chooses to write it.
    QBuffer device;
    QVERIFY(device.open(QIODevice::WriteOnly));
    QTextStream out(&device);
    QString errors;
    QTextStream err(&errors);
    QCOMPARE(runcommandline({"products", "--dir", shop.dir.path()}, out, err), 0);
    // A stream on a device buffers its text, so the buffer is complete only after the flush.
    out.flush();
    QCOMPARE(device.data(), listing);
    QCOMPARE(errors, QString());
    const Run run = shop.run({"products"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out.toUtf8(), listing);
}

void CommandLine::groupDescribedProducts()
{
    // The root is known by its place in the tree: a real group described "Products" is a product like any other.
    CommandShop shop;
    testfiles::writebytes(shop.dir.filePath("productfile.txt"), "0,0,Your cart is Empty,--\r\nP1,1,Products,9\r\n");
    const Run run = shop.run({"button", "Products"});
    QCOMPARE(run.status, 0);
    // The entry of a group with one price code has s, no codes and #1. Coffee mug with its two
    // codes has o, the codes and #2.
    QCOMPARE(run.out, itembuttonsnippet("P1,1,Products,9~s,,#1", shop.state.htmlparts, "AUTH"));
    QVERIFY(run.out.startsWith("Item #: P1 <BR>\r\n"));
    QCOMPARE(run.err, QString());
}

void CommandLine::program_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("written");
    QTest::newRow("new file") << QStringList{"-o", "NEW"} << 0 << true;
    QTest::newRow("existing file replaced") << QStringList{"-o", "OLD"} << 0 << true;
    // A device cannot be replaced by a finished file as a normal output can, so the page goes
    // straight into it. "written" is false because there is no file to read back: the test finds
    // the page on standard output.
    QTest::newRow("a device, directly") << QStringList{"-o", "/dev/stdout"} << 0 << false;
    QTest::newRow("unknown description writes nothing") << QStringList{"-o", "OLD", "Teapot"} << 2 << false;
    // "Products" is the root's text, not its key, and this shop has no group of that description,
    // so it is refused like any unknown one.
    QTest::newRow("the root") << QStringList{"-o", "NEW", "Products"} << 2 << false;
}

void CommandLine::program()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(bool, written);
    CommandShop shop;
    QTemporaryDir out;
    testfiles::writebytes(out.filePath("OLD"), "old\r\n");
    // NEW stays a name without a file and OLD is the file just written. Both lie outside the shop
    // folder, and the other arguments are kept as they are.
    for (QString &arg : arguments) {
        if (arg == "NEW" || arg == "OLD")
            arg = out.filePath(arg);
    }
    // In each row -o comes first, so the second argument is the output.
    const QString target = arguments.at(1);
    QProcess program;
    program.setWorkingDirectory(shop.dir.path());
    // No --dir is given, so the program has to take its working directory as the shop folder. The
    // row's arguments come last: -o is accepted after descriptions, and Teapot becomes a third
    // description.
    program.start(COMMANDLINE_RUNNER, QStringList{"page", "--preview", "Coffee mug", "Cotton shirt"} + arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), status);
    // Made in this process with the same cart host, which the started program inherits through its
    // environment.
    const QByteArray expected = shop.page(entries, {PageKind::Preview, true, false}).toUtf8();
    const QByteArray stdoutbytes = program.readAllStandardOutput();
    const QString stderrtext = QString::fromUtf8(program.readAllStandardError());
    if (written)
        QCOMPARE(testfiles::readbytes(target), expected);
    else if (target.endsWith("OLD"))
        QCOMPARE(testfiles::readbytes(target), QByteArray("old\r\n"));
    else if (status != 0)
        QVERIFY(!QFile::exists(target));
    QCOMPARE(stdoutbytes, target == "/dev/stdout" ? expected : QByteArray());
    if (status == 2)
        QCOMPARE(stderrtext.count('\n'), 2); // the duplicate warning and the one line naming the description
    // Exactly the three files the shop began with: no lock and no temporary file is left behind.
    QCOMPARE(shop.files(), QStringList({"javaTW.js", "productfile.txt", "profile.dbo"}));
}

void CommandLine::programWriteFailure()
{
    // A folder at the library's path: the warning, and the page is written all the same.
    CommandShop shop;
    QFile::remove(shop.dir.filePath("javaTW.js"));
    // A folder under the library's name exists but cannot be read as a file. The page then has
    // nothing between its title and the end of the head.
    QDir(shop.dir.path()).mkdir("javaTW.js");
    QProcess program;
    program.start(COMMANDLINE_RUNNER, {"page", "--dir", shop.dir.path(), "Extra"});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(program.readAllStandardOutput().startsWith("<HTML>\r\n<HEAD>\r\n<TITLE>\r\n</TITLE>\r\n\r\n</HEAD>"));
    QVERIFY(QString::fromUtf8(program.readAllStandardError())
                .contains("tradewick: warning: No Java File Found.  Please restart the application."));

    // A file that cannot be written: a message, a failing status, the old file whole.
    QTemporaryDir outdir;
    const QString target = outdir.filePath("shop.html");
    testfiles::writebytes(target, "old\r\n");
    // A full disk: the page is larger than the files the process may write.
    program.setChildProcessModifier([] {
        // Writing past the limit raises SIGXFSZ, which would kill the program. Ignored, it lets
        // the write fail with an error that the program can report, and an ignored signal stays
        // ignored across exec. The modifier runs in the child, so this process keeps its own
        // limits.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    program.start(COMMANDLINE_RUNNER, {"page", "--dir", shop.dir.path(), "-o", target, "Extra"});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(QString::fromUtf8(program.readAllStandardError()).contains(target));
    // The old bytes must survive a write that broke off after at most 100 bytes. Opening the
    // target itself for writing would already have emptied it.
    QCOMPARE(testfiles::readbytes(target), QByteArray("old\r\n"));
}

void CommandLine::programAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: tradewick [SHOPDIR]"
                            << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "tradewick "
                               << "";
    QTest::newRow("unknown option") << QStringList{"--frames"} << 2 << ""
                                    << "tradewick: unknown option --frames (see tradewick --help)\n";
    // --help is an answer on its own only. After a sub-command it is refused like any option that
    // the command does not know.
    QTest::newRow("page --help") << QStringList{"page", "--help"} << 2 << ""
                                 << "tradewick: unknown option --help for page (see tradewick --help)\n";
    QTest::newRow("-o without a file") << QStringList{"page", "-o"} << 2 << ""
                                       << "tradewick: -o needs a file (see tradewick --help)\n";
}

void CommandLine::programAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    CommandShop shop;
    QProcess program;
    program.setWorkingDirectory(shop.dir.path());
    program.start(COMMANDLINE_RUNNER, arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), status);
    const QString stdouttext = QString::fromUtf8(program.readAllStandardOutput());
    // Each text starts with an empty one, so startsWith() alone would accept anything in the rows
    // that expect no output. An empty expectation therefore demands an empty stream. Otherwise the
    // start is compared, which leaves the version number and the rest of the help free to change.
    QVERIFY2(out.isEmpty() ? stdouttext.isEmpty() : stdouttext.startsWith(out), qPrintable(stdouttext));
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), err);
}

void CommandLine::standardOutputFull_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("page") << QStringList{"page", "Coffee mug", "Cotton shirt"};
    QTest::newRow("button") << QStringList{"button", "Cotton shirt"};
    QTest::newRow("viewcart") << QStringList{"viewcart"};
    // The shortest output of these rows: 16, 21 and 8 bytes for its three lines, 45 in all, and so
    // still more than the limit of 20.
    QTest::newRow("products") << QStringList{"products"};
}

void CommandLine::standardOutputFull()
{
    // Standard output on a full disk: the output is cut, so the command fails with a message.
    QFETCH(QStringList, arguments);
    CommandShop shop;
    QTemporaryDir out;
    QProcess program;
    // The size limit applies to files and not to pipes, so standard output has to be a file here.
    // Standard error stays a pipe, and the message can get through.
    program.setStandardOutputFile(out.filePath("page.html"));
    program.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{20, 20};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    arguments << "--dir" << shop.dir.path();
    program.start(COMMANDLINE_RUNNER, arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(QString::fromUtf8(program.readAllStandardError()).contains("tradewick: the output could not be written"));
    // The limit was reached exactly: the system took the first 20 bytes and refused the rest.
    QCOMPARE(QFileInfo(out.filePath("page.html")).size(), 20);
}

// Makes main() with a QCoreApplication, so no display is needed. The in-process tests thus run
// with an application object, while COMMANDLINE_RUNNER creates none.
QTEST_GUILESS_MAIN(CommandLine)
void CommandLine::goldenCases_data()
{
    cases = pagecases::addrows("commandline");
}

void CommandLine::goldenCases()
{
    QFETCH(int, at);
    QFETCH(QString, kind);
    // A row with a negative index stands for no case, and its kind is shown as the failure text.
    QVERIFY2(at >= 0, qPrintable(kind));
    const pagecases::Case &c = cases.at(at);
    Shop shop(c.shopfiles);
    // Host and scheme are both set for the case, so that values from the surrounding environment
    // do not reach the command.
    const testfiles::ScopedEnv host("TRADEWICK_CART_HOST", c.carthost.toUtf8());
    const testfiles::ScopedEnv scheme("TRADEWICK_CART_SCHEME", QByteArray());
    // The command that makes the kind, with the case's options and the products it chose.
    QStringList arguments;
    // "save" and "webview" are the same sub-command, the latter with --preview. The case's
    // cartbuttons is on by default and noborder off, so an option is added just where the case
    // departs from that.
    if (kind == "save" || kind == "webview") {
        arguments << "page";
        if (kind == "webview")
            arguments << "--preview";
        if (!c.cartbuttons)
            arguments << "--no-cart-buttons";
        if (c.noborder)
            arguments << "--no-border";
        arguments << *c.descriptions;
    } else if (kind == "snippet") {
        // button takes exactly one description, so a case with more could not be run as it was
        // meant.
        QCOMPARE(c.descriptions->size(), 1);
        arguments << "button" << c.descriptions->first();
    } else {
        // The remaining kinds are named like the sub-command that makes them and take no further
        // arguments.
        arguments << kind;
    }
    arguments.insert(1, "--dir");
    arguments.insert(2, shop.dir.path());
    QString out, err;
    QTextStream outstream(&out), errstream(&err);
    const int status = runcommandline(arguments, outstream, errstream);
    outstream.flush();
    errstream.flush();
    // Standard error is shown if the command fails, but its warnings are not compared here: a
    // golden case fixes the output alone.
    QVERIFY2(status == 0, qPrintable(err));
    QString message;
    QVERIFY2(pagecases::same(c, kind, "commandline", out.toUtf8(), message), qPrintable(message));
}

#include "test_commandline.moc"
