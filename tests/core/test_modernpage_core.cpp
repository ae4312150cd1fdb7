// The modern page style: its pages and snippets on exact bytes (golden files under tests/data/modern), the price
// codes' own prices, the shop's page settings in shop.ini, and the cart endpoint's scheme.
#include "base/pagewarnings.h"
#include "base/settings.h"
#include "base/shopsettings.h"
#include "base/twfunctions.h"
#include "shop.h"
#include "testfiles.h"
#include "wizard/htmlparts.h"
#include "wizard/modernpage.h"
#include "wizard/pagegenerator.h"
#include "wizard/snippets.h"

#include <QDir>
#include <QTest>

using namespace twfunctions;
using namespace wizard;

namespace {
// The T200 codes differ in price, and two of them cost the same with the dollar sign written only
// once. The H1 codes cost the same, and the first G1 price is no number. M1 has tags that are
// never closed, an ampersand and a lone less-than sign, which a page must not take over as markup
// that runs on.
const QByteArray products = "0,0,Your cart is Empty,--\r\n"
                            "A100,A100,Coffee mug,$7.50\r\n"
                            "T200,S,Cotton shirt,10.95\r\n"
                            "T200,M,Cotton shirt,12.95\r\n"
                            "T200,L,Cotton shirt,$12.95\r\n"
                            "H1,One,Hat,9.00\r\n"
                            "H1,Two,Hat,9.00\r\n"
                            "G1,a,Gift box,call us\r\n"
                            "G1,b,Gift box,5\r\n"
                            "M1,M1,Caf\xc3\xa9 <B>bold <i>mix</b> & co <em>open,3 < 4\r\n";
// Its address agrees with the cart host and the default scheme that ModernShop sets.
const QByteArray library = "<script type=\"text/javascript\">\r\n"
                           "var tradewickCartUrl = \"http://cart.test/cgi-bin/tradewick_shop.cmd\";\r\n"
                           "</script>\r\n";

const QString mug = "A100,A100,Coffee mug,$7.50~s,,#1";
// Before the tilde stands the group's first product line, after it the codes and their number,
// here S, M and L with 3. The entry holds only the first price, 10.95; those of M and L have to be
// looked up in the product file.
const QString shirt = "T200,S,Cotton shirt,10.95~o,S, M, L,#3";
const QString hat = "H1,One,Hat,9.00~o,One, Two,#2";
const QString gift = "G1,a,Gift box,call us~o,a, b,#2";
const QString markup = "M1,M1,Caf\u00e9 <B>bold <i>mix</b> & co <em>open,3 < 4~s,,#1";

// The shop above, opened, with the Authenticode AUTH and the test's cart host.
struct ModernShop : Shop
{
    // Members are set up after the Shop base and before the constructor's body, so both settings
    // are in place when open() runs. They also keep the settings of the machine that runs the
    // tests out of the expected bytes.
    testfiles::ScopedEnv host{"TRADEWICK_CART_HOST", "cart.test"};
    testfiles::ScopedEnv scheme{"TRADEWICK_CART_SCHEME", QByteArray()};
    ModernShop() : Shop({{"productfile.txt", products}, {"profile.dbo", "AUTH\r\n"}, {"javaTW.js", library}})
    {
        open();
        state.authcode = "AUTH";
    }
    Page page(const QStringList &entries, const PageOptions &options)
    {
        return buildpage(state, services, entries, options);
    }
};

// Sets the modern style, so a test names only what varies.
PageOptions modern(PageKind kind, bool cartbuttons, const QString &title, const QString &lang, const QString &currency)
{
    PageOptions options;
    options.kind = kind;
    options.cartbuttons = cartbuttons;
    options.shop = {PageStyle::Modern, title, lang, currency};
    return options;
}

// The golden file's bytes; with TRADEWICK_WRITE_GOLDEN set, the bytes given are written there first.
QByteArray golden(const QString &name, const QByteArray &actual)
{
    // TRADEWICK_SOURCE_DIR must be set. If it is not, the path begins at the root of the file
    // system and the golden file is not found.
    const QString path = qEnvironmentVariable("TRADEWICK_SOURCE_DIR") + "/tests/data/modern/" + name;
    // In this mode the comparison in the caller matches the output with itself, so a run with the
    // variable set renews the files and proves nothing about them.
    if (qEnvironmentVariableIsSet("TRADEWICK_WRITE_GOLDEN"))
        testfiles::writebytes(path, actual);
    return testfiles::readbytes(path);
}
} // namespace

// Lets a row of pages_data carry the options; it must stand at global scope.
Q_DECLARE_METATYPE(wizard::PageOptions)

class ModernPageCore : public QObject
{
    Q_OBJECT

private slots:
    void pages_data();
    void pages();
    void snippets_data();
    void snippets();
    void libraryWrittenInUtf8();
    void codePrices_data();
    void codePrices();

    void languageTags_data();
    void languageTags();
    void currencyCodes_data();
    void currencyCodes();
    void shopSettingsRoundTrip();
    void shopSettingsMissingAndBad();
    void shopSettingsWriteFailureKeepsFile();

    void cartScheme_data();
    void cartScheme();
    void cartSchemeWarning_data();
    void cartSchemeWarning();
};

void ModernPageCore::pages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<PageOptions>("options");
    QTest::newRow("preview") << "preview.html" << QStringList{mug, shirt}
                             << modern(PageKind::Preview, true, "", "", "");
    // Every kind of group: one price, codes that differ, codes that cost the same, a price that is no number, and
    // one group twice; the shop's name holds what must be escaped.
    QTest::newRow("save with a currency") << "save-currency.html" << QStringList{mug, shirt, hat, gift, shirt}
                                          << modern(PageKind::Save, true, "Ann's \"Best\" Shop & Co", "de-CH", "EUR");
    // No entries at all: the page must still be complete.
    QTest::newRow("save without items") << "save-empty.html" << QStringList{}
                                        << modern(PageKind::Save, true, "", "", "");
    // The title holds tags and the entry holds unclosed ones, so both sources of text are tried at
    // once.
    QTest::newRow("markup, no cart buttons")
        << "markup.html" << QStringList{markup} << modern(PageKind::Preview, false, "<b>Ann</b>", "fr", "USD");
}

void ModernPageCore::pages()
{
    QFETCH(QString, name);
    QFETCH(QStringList, entries);
    QFETCH(PageOptions, options);
    ModernShop shop;
    const Page page = shop.page(entries, options);
    QCOMPARE(page.bytes(), golden(name, page.bytes()));
    // The encoding is checked apart from the bytes, since the golden files cannot show which one
    // the page claims for itself.
    QCOMPARE(page.format.encoding, TextEncoding::Utf8);
    // The text of the page is the same as its bytes.
    QCOMPARE(modernpagetext(entries, QString::fromUtf8(library), shop.state,
                            {options.kind == PageKind::Preview, options.cartbuttons, options.shop})
                 .toUtf8(),
             page.bytes());
}

void ModernPageCore::snippets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("snippet");
    // The snippets are built while the table is filled, so this shop must exist here for its cart
    // host to apply. The rows hold finished texts and do not need it afterwards.
    ModernShop shop;
    const ShopSettings usd{PageStyle::Modern, "", "", "USD"};
    QTest::newRow("item") << "item.html" << itembuttonsnippet(shirt, shop.state, usd);
    QTest::newRow("item without a currency")
        << "item-plain.html" << itembuttonsnippet(mug, shop.state, ShopSettings{PageStyle::Modern, "", "", ""});
    QTest::newRow("view cart") << "viewcart.html" << viewcartsnippet(shop.state, PageStyle::Modern);
    QTest::newRow("empty cart") << "emptycart.html" << emptycartsnippet(shop.state, PageStyle::Modern);
    // The classic snippets stay as they are.
    QTest::newRow("classic item") << "" << itembuttonsnippet(shirt, shop.state, ShopSettings());
}

void ModernPageCore::snippets()
{
    QFETCH(QString, name);
    QFETCH(QString, snippet);
    // An empty name marks the classic row, which has no golden file. Its snippet must equal the
    // one from the overload that takes the page parts and the Authenticode directly.
    if (name.isEmpty()) {
        ModernShop shop;
        QCOMPARE(snippet, itembuttonsnippet(shirt, shop.state.htmlparts, "AUTH"));
        return;
    }
    QCOMPARE(snippet.toUtf8(), golden(name, snippet.toUtf8()));
    // Checked on its own, so that it holds even in a run that rewrites the golden files.
    QVERIFY(!snippet.endsWith("\r\n"));
}

void ModernPageCore::libraryWrittenInUtf8()
{
    // A library in Windows-1252 goes into the UTF-8 page as its text, in UTF-8, after the page's charset.
    ModernShop shop;
    // Written after the shop was opened, so the page must take the library from disk when it is
    // built. The byte E9 is the accented letter in Windows-1252 and is not valid UTF-8 at this
    // place.
    shop.write("javaTW.js", "<script>\r\n// caf\xe9\r\n</script>\r\n");
    const Page page = shop.page({mug}, modern(PageKind::Preview, true, "", "", ""));
    QVERIFY(page.bytes().contains("<script>\r\n// caf\xc3\xa9\r\n</script>\r\n</head>"));
    // A browser should know the charset before it meets the first letter outside ASCII, and the
    // library holds one.
    QVERIFY(page.bytes().indexOf("<meta charset=\"utf-8\">") < page.bytes().indexOf("<script>"));
    QCOMPARE(page.format.encoding, TextEncoding::Utf8);
    // The classic page keeps the library's own bytes.
    const Page classic = shop.page({mug}, PageOptions());
    // Here the letter is still the single byte E9 and not the pair C3 A9.
    QVERIFY(classic.bytes().contains("// caf\xe9\r\n"));
}

void ModernPageCore::codePrices_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("prices");
    const QByteArray head = "0,0,Your cart is Empty,--\r\n";
    // One dollar sign at the front is taken off and no more: $2 gives 2, and $$3 gives $3. The
    // codes " M" and " L" find their lines despite the blank in front.
    QTest::newRow("each code its own line") << head + "T,S,Shirt,1\r\nT,M,Shirt,$2\r\nT,L,Shirt,$$3\r\n"
                                            << QStringList{"S", " M", " L"} << QStringList{"1", "2", "$3"};
    // For M at position 1 the Shirt line at that position is L with 3. The code decides and not
    // the position, so the price is 2.
    QTest::newRow("the k-th line names another code") << head + "T,S,Shirt,1\r\nT,L,Shirt,3\r\nT,M,Shirt,2\r\n"
                                                      << QStringList{"S", " M", " L"} << QStringList{"1", "2", "3"};
    // With two lines for one code the code cannot decide, so the position does: the second S gets
    // 2.
    QTest::newRow("the same code twice: the k-th line") << head + "T,S,Shirt,1\r\nT,S,Shirt,2\r\n"
                                                        << QStringList{"S", " S"} << QStringList{"1", "2"};
    // M stands only under Cap, and the Shirt line at its position names X. Neither counts, so the
    // price passed in with the call is used.
    QTest::newRow("another description's line does not count") << head + "T,S,Shirt,1\r\nU,M,Cap,9\r\nT,X,Shirt,4\r\n"
                                                               << QStringList{"S", " M"} << QStringList{"1", "entry"};
    QTest::newRow("no line with the description") << head + "U,S,Cap,9\r\n" << QStringList{"S"} << QStringList{"entry"};
}

void ModernPageCore::codePrices()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, prices);
    Shop shop({{"productfile.txt", lines}, {"profile.dbo", "AUTH\r\n"}});
    shop.open();
    // Built once from the opened shop and then asked for each code.
    const CodePrices lookup(shop.state);
    // k is the code's position in its group, counted from 0. The last argument is the price to
    // fall back on when no line fits.
    for (qsizetype k = 0; k < codes.size(); ++k)
        QCOMPARE(lookup.price(u"Shirt", k, codes.at(k), u"entry"), prices.at(k));
}

void ModernPageCore::languageTags_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("valid");
    QTest::newRow("two letters") << "en" << true;
    QTest::newRow("three letters") << "gsw" << true;
    QTest::newRow("region") << "de-CH" << true;
    QTest::newRow("script and region") << "zh-Hant-TW" << true;
    // Eight characters are the most a later part may have; the row with nine below marks the other
    // side of the limit.
    QTest::newRow("eight-character subtag") << "de-1996abcd" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("one letter") << "e" << false;
    QTest::newRow("four letters") << "engl" << false;
    QTest::newRow("digit first") << "1x" << false;
    QTest::newRow("empty subtag") << "en-" << false;
    QTest::newRow("nine-character subtag") << "en-123456789" << false;
    QTest::newRow("underscore") << "en_US" << false;
    QTest::newRow("quote") << "en\"" << false;
    // A letter by Unicode's rules, but a tag takes ASCII letters only, so a test that accepts any
    // letter would be wrong here.
    QTest::newRow("non-ASCII letter") << "\u00e9n" << false;
}

void ModernPageCore::languageTags()
{
    QFETCH(QString, tag);
    QFETCH(bool, valid);
    QCOMPARE(validlanguagetag(tag), valid);
}

void ModernPageCore::currencyCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    QTest::newRow("EUR") << "EUR" << true;
    // Refused and not raised to capitals, so the caller has to give the code as it should appear.
    QTest::newRow("lower case") << "eur" << false;
    QTest::newRow("two letters") << "EU" << false;
    QTest::newRow("four letters") << "EURO" << false;
    QTest::newRow("a sign") << "$" << false;
    QTest::newRow("empty") << "" << false;
}

void ModernPageCore::currencyCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QCOMPARE(validcurrencycode(code), valid);
}

void ModernPageCore::shopSettingsRoundTrip()
{
    Shop shop;
    // In an INI file a semicolon can start a comment, an equals sign parts key from value, a comma
    // makes a list and a backslash starts an escape. The title holds them all, so it comes back
    // whole only if it was quoted and escaped.
    const ShopSettings written{PageStyle::Modern, "Ann's; \"Caf\u00e9\" = #1, \\ shop", "de-CH", "CHF"};
    QVERIFY(writeshopsettings(shop.path(shopsettingsname), written));
    const QByteArray bytes = shop.read(shopsettingsname);
    // QSettings' own INI format, in UTF-8.
    QVERIFY(bytes.startsWith("[page]\n"));
    QVERIFY(bytes.contains("style=modern\n"));
    // The letter stands as its two UTF-8 bytes and not as an escape.
    QVERIFY(bytes.contains("Caf\xc3\xa9"));
    const Result<ShopSettings> read = readshopsettings(shop.path(shopsettingsname));
    QVERIFY(read);
    QCOMPARE(read->title, written.title);
    QVERIFY(*read == written);
    // Nothing else is left in the shop folder.
    QCOMPARE(shop.files(), QStringList{shopsettingsname});
}

void ModernPageCore::shopSettingsMissingAndBad()
{
    Shop shop;
    // A missing file: the classic page and empty values.
    const Result<ShopSettings> missing = readshopsettings(shop.path(shopsettingsname));
    // A missing file is a success with default values, so a shop that never had settings needs no
    // special case.
    QVERIFY(missing);
    QVERIFY(*missing == ShopSettings());
    // Values that are not well formed count as not given.
    shop.write(shopsettingsname, "[page]\r\nstyle=fancy\r\ntitle=Ann\r\nlang=en_US\r\ncurrency=eur\r\n");
    const Result<ShopSettings> bad = readshopsettings(shop.path(shopsettingsname));
    QVERIFY(bad);
    // Each value is judged by itself: fancy falls back to the classic style, en_US and eur become
    // empty, and the valid title is kept.
    QVERIFY(*bad == (ShopSettings{PageStyle::Classic, "Ann", "", ""}));
    // A folder at its path, or a file far larger than the settings, is refused with the reason.
    QDir(shop.dir.path()).remove(shopsettingsname);
    QVERIFY(QDir(shop.dir.path()).mkdir(shopsettingsname));
    const Result<ShopSettings> folder = readshopsettings(shop.path(shopsettingsname));
    QVERIFY(!folder);
    QCOMPARE(folder.error().kind, FailureKind::IsFolder);
    // The folder must go before a file of the same name can be written.
    QVERIFY(QDir(shop.path(shopsettingsname)).removeRecursively());
    shop.write(shopsettingsname, "[page]\r\ntitle=" + QByteArray(100000, 'x') + "\r\n");
    // A value of 100,000 characters is refused with an error and not cut short.
    QCOMPARE(readshopsettings(shop.path(shopsettingsname)).error().kind, FailureKind::TooLong);
}

void ModernPageCore::shopSettingsWriteFailureKeepsFile()
{
    Shop shop;
    const QByteArray before = "[page]\nstyle=classic\n";
    shop.write(shopsettingsname, before);
    testfiles::FolderLock lock(shop.dir.path());
    // Where the folder still takes new files the write would succeed, and the test would say
    // nothing about a failure.
    if (!lock.locked())
        QSKIP("the folder cannot be made to refuse new files here");
    const Result<> written = writeshopsettings(shop.path(shopsettingsname), {PageStyle::Modern, "x", "", ""});
    QVERIFY(!written);
    // The old file could be overwritten without making a new one, so a failure here means that the
    // writer first needs a new file. That is what keeps the old settings whole.
    QCOMPARE(written.error().kind, FailureKind::WriteFailed);
    lock.release();
    QCOMPARE(shop.read(shopsettingsname), before);
}

void ModernPageCore::cartScheme_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QString>("endpoint");
    QTest::newRow("unset") << QByteArray() << "http://cart.test/cgi-bin/tradewick_shop.cmd";
    QTest::newRow("https") << QByteArray("https") << "https://cart.test/cgi-bin/tradewick_shop.cmd";
    QTest::newRow("http") << QByteArray("http") << "http://cart.test/cgi-bin/tradewick_shop.cmd";
    // The setting is compared with its case, so HTTPS is not taken for https and gives the
    // default, http.
    QTest::newRow("upper case falls back") << QByteArray("HTTPS") << "http://cart.test/cgi-bin/tradewick_shop.cmd";
    QTest::newRow("another scheme falls back")
        << QByteArray("javascript") << "http://cart.test/cgi-bin/tradewick_shop.cmd";
}

void ModernPageCore::cartScheme()
{
    QFETCH(QByteArray, setting);
    QFETCH(QString, endpoint);
    ModernShop shop; // its cart host, and the scheme below
    // Must come after the shop, whose own member sets the same variable. Being declared later it
    // is also destroyed first, so the two are undone in the reverse order.
    testfiles::ScopedEnv scheme("TRADEWICK_CART_SCHEME", setting);
    // The variable changed after the shop was opened, so the address has to be read anew at each
    // call and not remembered from the start.
    QCOMPARE(cartendpointurl(), endpoint);
    // Both styles' forms post there.
    QVERIFY(buildhtmlparts().cartformopen.contains("\"" + endpoint + "\""));
    QVERIFY(modernviewcartsnippet("A").startsWith("<form action=\"" + endpoint + "\""));
    // Although the shop was opened under the default scheme, the form must show the new one, so
    // the modern snippet cannot take its address from what was built at opening.
    QVERIFY(modernitemsnippet(mug, shop.state, "").contains("<form action=\"" + endpoint + "\""));
}

void ModernPageCore::cartSchemeWarning_data()
{
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("warning");
    // %1 is the scheme in the library and %2 the one from the setting.
    const QString over = "The JavaScript library javaTW.js sends Buy orders over %1, but the cart buttons post over "
                         "%2 (the cart scheme setting).";
    QTest::newRow("http agrees") << QByteArray("http") << QByteArray("cart.test") << "http://cart.test/x"
                                 << "";
    QTest::newRow("https agrees") << QByteArray("https") << QByteArray("cart.test") << "https://cart.test/x"
                                  << "";
    QTest::newRow(":443 is https's own port")
        << QByteArray("https") << QByteArray("cart.test") << "https://cart.test:443/x"
        << "";
    // The port may stand on either side: here the setting names it and the library leaves it out.
    QTest::newRow(":443 setting") << QByteArray("https") << QByteArray("cart.test:443") << "https://cart.test/x"
                                  << "";
    // Both sides use https, but port 80 makes it another address. The warning is therefore the one
    // about the host and not the one about the scheme.
    QTest::newRow(":80 is not https's port")
        << QByteArray("https") << QByteArray("cart.test") << "https://cart.test:80/x"
        << "The JavaScript library javaTW.js sends Buy orders to cart.test:80, but the cart buttons post to "
           "cart.test (the cart host setting).";
    QTest::newRow("library on http, setting https")
        << QByteArray("https") << QByteArray("cart.test") << "http://cart.test/x" << over.arg("http", "https");
    // The scheme in the library is compared without regard to case, and the message shows it in
    // small letters.
    QTest::newRow("library on https, setting http")
        << QByteArray("http") << QByteArray("cart.test") << "HTTPS://cart.test/x" << over.arg("https", "http");
}

void ModernPageCore::cartSchemeWarning()
{
    QFETCH(QByteArray, scheme);
    QFETCH(QByteArray, host);
    QFETCH(QString, library);
    QFETCH(QString, warning);
    testfiles::ScopedEnv hostsetting("TRADEWICK_CART_HOST", host);
    testfiles::ScopedEnv schemesetting("TRADEWICK_CART_SCHEME", scheme);
    // The warning needs only the library's text and the two settings, so no shop is opened.
    const std::optional<QString> said = carthostwarning("var tradewickCartUrl = \"" + library + "\";");
    // No warning comes back as an empty optional, which the rows write as an empty text.
    QCOMPARE(said.value_or(QString()), warning);
}

// Runs the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(ModernPageCore)
#include "test_modernpage_core.moc"
