// The HTML Wizard's core: fragments, product tree, page item list, page generator and snippets, on exact bytes.
#include "base/javafile.h"
#include "base/pagewarnings.h"
#include "base/settings.h"
#include "base/shopsettings.h"
#include "base/temppages.h"
#include "base/twfunctions.h"
#include "pagecases.h"
#include "products/productfile.h"
#include "scripteddesktopservices.h"
#include "shop.h"
#include "testfiles.h"
#include "wizard/htmlparts.h"
#include "wizard/modernpage.h"
#include "wizard/pagegenerator.h"
#include "wizard/pageitems.h"
#include "wizard/pagestyles.h"
#include "wizard/pagewords.h"
#include "wizard/pricereading.h"
#include "wizard/producttree.h"
#include "wizard/snippets.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace twfunctions;
using namespace products;
using namespace wizard;

namespace {
// The fingerprint a temporary page's write takes of its bytes.
QByteArray fingerprint(const QByteArray &bytes)
{
    // A fresh Fingerprint takes the whole content in one add. Tests work the value out from the
    // bytes they hold in memory and give it to readcodeview together with the size, so a file of
    // the same length but with other bytes can still be told apart.
    temppages::Fingerprint print;
    print.add(bytes);
    return print.result();
}
} // namespace

namespace {
// The address the forms must post to while PageShop lives. Its host and port come from PageShop's
// TRADEWICK_CART_HOST value, so the two strings have to be changed together, or the fragment and
// cart form rows fail.
const QString url = QStringLiteral("http://cart.test:8080/cgi-bin/tradewick_shop.cmd");

// One row of a tree as the window would show it: level (0 root), text and image.
QStringList treerows(const ProductTree &tree)
{
    QStringList rows;
    // Nodes are numbered from 1 and the root's parent is 0, so the level is the number of steps up
    // until 0. In the sample tree node 6 (M) goes to 4 (Cotton shirt), then to 1 (the root), then
    // to 0, which gives level 2. Rows come in the order the nodes were added, not grouped under
    // their parents.
    for (int i = 1; i <= tree.count(); ++i) {
        int level = 0;
        for (int p = tree.node(i).parent; p != 0; p = tree.node(p).parent)
            ++level;
        rows << QStringLiteral("%1|%2|%3").arg(level).arg(tree.node(i).text, tree.node(i).image);
    }
    return rows;
}

QByteArray crlfjoin(const QStringList &lines)
{
    // The last line gets its CR LF too, as in the text Code View shows. Snippets end without a
    // line end, so their expected text is made with QStringList::join instead.
    return textcodec::joincrlf(lines).toUtf8();
}

// A start directory with the state as start-up leaves it, the given product lines in it; the cart host is a test's
// own.
struct PageShop : Shop
{
    // As a member, the setting is in place before the constructor's body runs. That order matters,
    // because buildhtmlparts works the cart address into the form fragments there, and a host set
    // later would not reach them.
    testfiles::ScopedEnv carthost{"TRADEWICK_CART_HOST", "cart.test:8080"};
    explicit PageShop(const QStringList &lines = {}, const QString &authcode = QStringLiteral("AUTH"))
    {
        state.javafile = dir.filePath(javafilename);
        state.htmlparts = buildhtmlparts();
        state.authcode = authcode;
        // Slots are filled from 1 and the count runs one ahead of them: the five sample lines take
        // slots 1 to 5 and leave productcount at 6. Tests that need a tighter bound set
        // productcount themselves afterwards.
        state.productcount = 1;
        for (int i = 0; i < lines.size(); ++i) {
            state.productlines[i + 1] = lines.at(i);
            ++state.productcount;
        }
    }
    // Until a test calls this the shop folder holds no library, and loadjavafile then reads the
    // installed copy. Tests that compare exact page bytes therefore write a library of their own
    // first.
    void javafile(const QByteArray &bytes) { testfiles::writebytes(state.javafile, bytes); }
};

// The tree skips the first line, so its nodes are: 1 the root, 2 Coffee mug with leaf 3, 4 Cotton
// shirt with leaves 5, 6 and 7 for S, M and L. Tests below use these numbers directly, so a line
// added or moved here shifts them. L costs more than S, yet the item's entry carries the cost of
// the first line, 10.95.
const QStringList sample{"0,0,Your cart is Empty,--", "A100,1,Coffee mug,$7.50", "T200,S,Cotton shirt,10.95",
                         "T200,M,Cotton shirt,10.95", "T200,L,Cotton shirt,12.95"};

// The raw string needs a delimiter of its own, because the script holds a closing parenthesis
// followed by a quote, which would end a plain raw string early. The missing blank between
// type="button" and name is part of the bytes the page must have.
const QString buyfixed = QStringLiteral(
    R"x(<INPUT name="q" value="1" size="3" maxlength="3" onChange="if(this.value) {if (!(isANumber(this.value, 'quantity'))) {this.focus();}}"><INPUT type="button"name="Buy" value="Add Item To Cart" onclick="addToCart(this.name,form.product.value,this.form,form.peaches.value)">)x");
// This differs from buyfixed only in the last argument of addToCart: with a SELECT the price code
// is the value of the chosen option, while a one-price item has it in a hidden field that can be
// read straight away.
const QString buyselect = QStringLiteral(
    R"x(<INPUT name="q" value="1" size="3" maxlength="3" onChange="if(this.value) {if (!(isANumber(this.value, 'quantity'))) {this.focus();}}"><INPUT type="button"name="Buy" value="Add Item To Cart" onclick="addToCart(this.name,form.product.value,this.form,form.peaches.options[form.peaches.selectedIndex].value)">)x");

QStringList cartformlines(const QString &auth, const QString &button)
{
    // Both cart buttons use the same form around a different submit button. The lines carry no
    // line ends, so the caller joins them. The Authenticode goes in exactly as passed, so a code
    // with quotes or ampersands would have to be passed already escaped.
    return {"<FORM action=\"" + url + "\" method=\"POST\">",
            "<INPUT type=\"hidden\" name=\"autoid\" value=\"" + auth + "\">",
            R"(<INPUT type="hidden" name="peaches" value="NA">)",
            R"(<INPUT type="hidden" name="buyme" value="{0!0|" > )",
            button,
            "</FORM>"};
}
const QString viewbutton = QStringLiteral(
    R"x(<INPUT type="submit" name="show" value="View Shopping Cart" onclick="showMyCart(this.form)" > )x");
const QString emptybutton =
    QStringLiteral(R"x(<INPUT type="submit" name="empty" value="Empty My Cart" onclick="emptyCart()" > )x");

// The item block lines of the two worked items.
QStringList mugblock(const QString &auth = "AUTH")
{
    // For an item with one price the three text lines stand before the form, and peaches is a
    // hidden NA. The entry's cost is $7.50, but the fragment brings its own "$ ", so the leading
    // dollar sign is taken off first and the line reads "$ 7.50" rather than "$ $7.50".
    return {"Item #: A100 <BR>",
            "Price :$ 7.50 <BR>",
            "Product Description : Coffee mug <BR>",
            R"(<FORM action="" method="POST">)",
            R"(<INPUT type="hidden" name="peaches" value="NA">)",
            R"(<INPUT type="hidden" name="autoid" value=")" + auth + "\">",
            R"(<INPUT type="hidden" name="where" value="">)",
            R"(<INPUT type="hidden" name="spare1" value="">)",
            R"(<INPUT type="hidden" name="spare2" value="">)",
            R"(<INPUT type="hidden" name="product" value="A100">)",
            R"(<INPUT type="hidden" name="buyme">)",
            buyfixed,
            "</FORM>"};
}
QStringList shirtblock()
{
    // With several codes the form opens before the text lines, unlike in mugblock. The second and
    // later options keep the blank that the entry writes after each comma, in the value as well as
    // in the text, so the form posts " M" and not "M".
    return {R"(<FORM action="" method="POST">)",
            "Item #: T200 <BR>",
            "Price :$ 10.95 <BR>",
            "Product Description : Cotton shirt <BR>",
            R"(<INPUT type="hidden" name="autoid" value="AUTH">)",
            R"(<SELECT name="peaches">)",
            R"(<OPTION value="S">S)",
            R"(<OPTION value=" M"> M)",
            R"(<OPTION value=" L"> L)",
            "</SELECT>",
            R"(<INPUT type="hidden" name="where" value="">)",
            R"(<INPUT type="hidden" name="spare1" value="">)",
            R"(<INPUT type="hidden" name="spare2" value="">)",
            R"(<INPUT type="hidden" name="product" value="T200">)",
            R"(<INPUT type="hidden" name="buyme">)",
            buyselect,
            "</FORM>"};
}

// An entry is the group's first product line, then "~", a kind letter, the codes and "#" with
// their number. The shirt reads: line T200,S,Cotton shirt,10.95, kind o, codes S, " M" and " L",
// count 3. An item with one code has kind s and an empty code list with count 1.
const QStringList workedentries{"A100,1,Coffee mug,$7.50~s,,#1", "T200,S,Cotton shirt,10.95~o,S, M, L,#3"};

// The lines of one item row as the page holds them (each row begins with a line end of its own): the row and cell, the
// description cell, the item block with the cell and row closed after "</FORM>".
QStringList itemrowlines(const QString &cell, const QStringList &block)
{
    QStringList lines{R"(<TR><TD align="center" width="400">)", cell + R"(</td><TD align="center" width="400">)"};
    lines << block;
    // No line end stands between the block and these closing tags, so they join the block's last
    // line and do not become a line of their own. An empty block would leave them behind the cell
    // opening instead.
    lines.last() += "</td></TR>";
    return lines;
}

// A single-price item's block: its three text lines as the page shows them, the number as its attribute holds it.
QStringList singleblock(const QString &item, const QString &price, const QString &description, const QString &product)
{
    // The item number comes twice because text and attribute are escaped differently. The number
    // B<1 shows as B&lt;1 in the "Item #" line but stays B<1 inside value="...", so the caller
    // passes both forms.
    return {"Item #: " + item + " <BR>",
            "Price :$ " + price + " <BR>",
            "Product Description : " + description + " <BR>",
            R"(<FORM action="" method="POST">)",
            R"(<INPUT type="hidden" name="peaches" value="NA">)",
            R"(<INPUT type="hidden" name="autoid" value="AUTH">)",
            R"(<INPUT type="hidden" name="where" value="">)",
            R"(<INPUT type="hidden" name="spare1" value="">)",
            R"(<INPUT type="hidden" name="spare2" value="">)",
            R"(<INPUT type="hidden" name="product" value=")" + product + "\">",
            R"(<INPUT type="hidden" name="buyme">)",
            buyfixed,
            "</FORM>"};
}

// A multi-price item's block around its option lines.
QStringList multiblock(const QString &item, const QString &price, const QString &description,
                       const QStringList &options)
{
    // One item argument serves both the text line and the product field here, so this helper suits
    // numbers that look the same in both places, such as T#1. The option lines come ready made,
    // with any leading blank and escaping already in them.
    QStringList lines{R"(<FORM action="" method="POST">)",
                      "Item #: " + item + " <BR>",
                      "Price :$ " + price + " <BR>",
                      "Product Description : " + description + " <BR>",
                      R"(<INPUT type="hidden" name="autoid" value="AUTH">)",
                      R"(<SELECT name="peaches">)"};
    lines << options << "</SELECT>"
          << R"(<INPUT type="hidden" name="where" value="">)"
          << R"(<INPUT type="hidden" name="spare1" value="">)"
          << R"(<INPUT type="hidden" name="spare2" value="">)"
          << R"(<INPUT type="hidden" name="product" value=")" + item + "\">"
          << R"(<INPUT type="hidden" name="buyme">)" << buyselect << "</FORM>";
    return lines;
}
} // namespace

// The modern page style's shop: every kind of group, and a description with markup.
namespace {
// The groups put different questions to the page: T200 has codes at different costs, H1 two codes
// at one cost, G1 a cost that is no number, and M1 a non-ASCII description whose tags are closed
// out of order or not at all, with a "<" in its cost. Tests that count or look up prices depend on
// these lines.
const QByteArray modernproducts = "0,0,Your cart is Empty,--\r\n"
                                  "A100,A100,Coffee mug,$7.50\r\n"
                                  "T200,S,Cotton shirt,10.95\r\n"
                                  "T200,M,Cotton shirt,12.95\r\n"
                                  "T200,L,Cotton shirt,$12.95\r\n"
                                  "H1,One,Hat,9.00\r\n"
                                  "H1,Two,Hat,9.00\r\n"
                                  "G1,a,Gift box,call us\r\n"
                                  "G1,b,Gift box,5\r\n"
                                  "M1,M1,Caf\xc3\xa9 <B>bold <i>mix</b> & co <em>open,3 < 4\r\n";
// The host is the same as ModernShop's cart host, so no warning about differing hosts gets in the
// way of the scheme tests. The tradewickCartUrl line is the one that librarywithscheme changes in
// a modern page's copy.
const QByteArray modernlibrary = "<script type=\"text/javascript\">\r\n"
                                 "var tradewickCartUrl = \"http://cart.test/cgi-bin/tradewick_shop.cmd\";\r\n"
                                 "</script>\r\n";

// These entries are written out by hand in the form additem gives them, so the page and snippet
// tests do not need a tree. They must agree with the lines of modernproducts, because a modern
// page looks up the price of each code there.
const QString modernmug = "A100,A100,Coffee mug,$7.50~s,,#1";
const QString modernshirt = "T200,S,Cotton shirt,10.95~o,S, M, L,#3";

// The shop above, opened, with the Authenticode AUTH and the test's cart host.
struct ModernShop : Shop
{
    testfiles::ScopedEnv host{"TRADEWICK_CART_HOST", "cart.test"};
    // The null value keeps a scheme from the environment the tests are started in out of the way.
    // It would outrank both the shop's choice and the style's default, and the https rows would
    // then depend on the machine.
    testfiles::ScopedEnv scheme{"TRADEWICK_CART_SCHEME", QByteArray()};
    ModernShop()
        : Shop({{"productfile.txt", modernproducts}, {"profile.dbo", "AUTH\r\n"}, {"javaTW.js", modernlibrary}})
    {
        open();
        // Set after open(), so the code is AUTH whatever opening the shop made of profile.dbo. The
        // posted fields are compared with autoid=AUTH.
        state.authcode = "AUTH";
    }
    Page page(const QStringList &entries, const PageOptions &options)
    {
        return buildpage(state, services, entries, options);
    }
};

PageOptions modern(PageKind kind, bool cartbuttons, const QString &title, const QString &lang, const QString &currency)
{
    // The border option keeps its default and no cart scheme is chosen, so the scheme comes from
    // the environment or from the style. A caller that wants a classic page with the same title
    // and currency changes options.shop.style afterwards.
    PageOptions options;
    options.kind = kind;
    options.cartbuttons = cartbuttons;
    options.shop = {PageStyle::Modern, title, lang, currency};
    return options;
}

// A golden case's shop, opened, with its cart host, its page settings and what it chose.
struct CaseShop : Shop
{
    testfiles::ScopedEnv host;
    testfiles::ScopedEnv scheme{"TRADEWICK_CART_SCHEME", QByteArray()};
    PageOptions options;
    QStringList entries;
    // The host comes from the case, so it is set in the initialiser list, after the shop's files
    // are laid down and before open() runs in the body. The scheme is cleared as in ModernShop, so
    // a case can choose one through its shop settings.
    explicit CaseShop(const pagecases::Case &c) : Shop(c.shopfiles), host("TRADEWICK_CART_HOST", c.carthost.toUtf8())
    {
        open();
        options.cartbuttons = c.cartbuttons;
        options.noborder = c.noborder;
        // A shop without a settings file reads as the default settings, which means the classic
        // page. Settings that are refused end up the same way through value_or.
        options.shop = readshopsettings(shopsettingspath(dir.path())).value_or(ShopSettings());
        // A case gives either ready entries or descriptions to be added through the tree. Entries
        // win when both are there. Without them c.descriptions is read unchecked, so a case must
        // hold one of the two.
        if (c.entries) {
            entries = *c.entries;
            return;
        }
        ProductTree tree;
        buildproducttree(tree, state, services);
        PageItems items;
        for (const QString &description : *c.descriptions) {
            // The description is looked up as a key and has to name a group. A misspelt
            // description in a case is thus reported by its own text, before additem could merely
            // refuse it and leave the page one item short.
            const int group = tree.findkey(description);
            QVERIFY2(tree.isgroup(group), qPrintable(description));
            additem(items, tree, group, state);
        }
        // List3 holds the full entries the generator works from, while List2 holds the
        // descriptions shown in the window. additem fills both in step.
        entries = items.List3;
    }
};

} // namespace

// The macro has to stand outside every namespace, with the full type name. The declaration for
// PageStyle is what lets the cart scheme tables carry a style through addColumn and QFETCH.
Q_DECLARE_METATYPE(wizard::PageOptions)
Q_DECLARE_METATYPE(twfunctions::PageStyle)

class WizardCore : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs the private slots as tests in the order they are declared. A slot named like a
    // test with _data after it is not a test itself: it is called first and supplies the rows, and
    // the test then runs once for each row.
    void fragments_data();
    void fragments();

    void buildtree_data();
    void buildtree();
    void buildtreeYieldsAndBounds();
    void groupKeys();
    void buildtreeAbandoned();
    void buildtreeLinesRewrittenMeanwhile();
    void clickhints_data();
    void clickhints();

    // Inside this class the slot's name hides the function of the same name, so the tests have to
    // write wizard::additem. The same holds for parseentry and itembutton. Code outside the class,
    // such as CaseShop, can call them without the prefix.
    void additem();
    void firstlineFollowsProductLines();
    void addRefused_data();
    void addRefused();
    void removeAndClear();
    void closeQuestion();

    void parseentry_data();
    void parseentry();
    void catalogues_data();
    void catalogues();
    void goldenCases_data();
    void goldenCases();
    void modernFormFieldsKept_data();
    void modernFormFieldsKept();
    void workedExample();
    void nonAsciiAndAttributes();
    void libraryBytesKept();
    void pageBytesAreItsText_data();
    void pageBytesAreItsText();
    void writeFailures();
    void pageWrittenWhileMade();
    void codeViewReadBack();

    void snippets();
    void itembutton();

    void loadjavafileLines();
    void loadjavafileMissingAndFallback();
    void shippedLibrary();

    void classicSnippetOfEitherCall();
    void libraryWrittenInUtf8();
    void codePrices_data();
    void codePrices();
    void readPrices_data();
    void readPrices();
    void modernPrices_data();
    void modernPrices();
    void lowestOfNumbers();

    void pagewordsChosenByTag_data();
    void pagewordsChosenByTag();
    void everyTranslationHasEveryPhrase();
    void modernFormsPostTheSameFieldsInEveryLanguage_data();
    void modernFormsPostTheSameFieldsInEveryLanguage();
    void englishFallbackMarkedInItsElements();

    void languageTags_data();
    void languageTags();
    void currencyCodes_data();
    void currencyCodes();
    void shopSettingsRoundTrip();
    void pageStyleNames_data();
    void pageStyleNames();
    void shopSettingsAsQtWritesThem_data();
    void shopSettingsAsQtWritesThem();
    void shopSettingsAsQtReadsThem_data();
    void shopSettingsAsQtReadsThem();
    void shopSettingsMissingAndBad();
    void shopSettingsWriteFailureKeepsFile();

    void cartScheme_data();
    void cartScheme();
    void cartSchemeWarning_data();
    void cartSchemeWarning();
    void shopSettingsCartChoiceAsQtWritesIt_data();
    void shopSettingsCartChoiceAsQtWritesIt();
    void libraryWithScheme_data();
    void libraryWithScheme();
    void pageCartSchemeByStyle_data();
    void pageCartSchemeByStyle();
    void snippetHostPageLibraryTold();

private:
    // The rows carry just an index into this list, so it has to outlast the _data slot that filled
    // it. modernFormFieldsKept_data fills it again with the same cases before its own rows run.
    QList<pagecases::Case> cases; // the golden cases, read by goldenCases_data
};

void WizardCore::fragments_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Each actual value is worked out here, while the shop and its cart host setting are alive.
    // When fragments() runs they are already gone, so the rows hold finished strings and no
    // references into the shop.
    PageShop shop;
    const HtmlParts &p = shop.state.htmlparts;
    QTest::newRow("tableborder") << p.tableborder << R"(<table border="1" > )";
    QTest::newRow("tablenoborder") << p.tablenoborder << R"(<table border="0" > )";
    QTest::newRow("rowopen") << p.rowopen << "<TR>";
    QTest::newRow("cellopen") << p.cellopen << R"(<TD align="center" width="400">)";
    QTest::newRow("cellclose") << p.cellclose << "</td>";
    QTest::newRow("rowclose") << p.rowclose << "</TR>";
    QTest::newRow("tableclose") << p.tableclose << "</TABLE>";
    QTest::newRow("cartformopen") << p.cartformopen << "<FORM action=\"" + url + "\" method=\"POST\">";
    QTest::newRow("itemformopen") << p.itemformopen << R"(<FORM action="" method="POST">)";
    QTest::newRow("formclose") << p.formclose << "</FORM>";
    QTest::newRow("autoidopen") << p.autoidopen << R"(<INPUT type="hidden" name="autoid" value=")";
    QTest::newRow("valueclose") << p.valueclose << "\">";
    QTest::newRow("productopen") << p.productopen << R"(<INPUT type="hidden" name="product" value=")";
    QTest::newRow("peachesna") << p.peachesna << R"(<INPUT type="hidden" name="peaches" value="NA">)";
    QTest::newRow("selectopen") << p.selectopen << R"(<SELECT name="peaches">)";
    QTest::newRow("selectclose") << p.selectclose << "</SELECT>";
    QTest::newRow("wherefield") << p.wherefield << R"(<INPUT type="hidden" name="where" value="">)";
    QTest::newRow("spare1field") << p.spare1field << R"(<INPUT type="hidden" name="spare1" value="">)";
    QTest::newRow("spare2field") << p.spare2field << R"(<INPUT type="hidden" name="spare2" value="">)";
    QTest::newRow("buymefield") << p.buymefield << R"(<INPUT type="hidden" name="buyme">)";
    QTest::newRow("buyselect") << p.buyselect << buyselect;
    QTest::newRow("buyfixed") << p.buyfixed << buyfixed;
    QTest::newRow("viewcartbutton") << viewcartbutton() << viewbutton;
    QTest::newRow("emptycartbutton") << emptycartbutton() << emptybutton;
    QTest::newRow("cartbuyme") << cartbuyme() << R"(<INPUT type="hidden" name="buyme" value="{0!0|" > )";
    // Joining puts CR LF between the lines and none after the last, which is how the cart forms
    // come out of viewcartform and emptycartform.
    const auto form = [](const QStringList &lines) { return lines.join("\r\n"); };
    QTest::newRow("viewcartform") << viewcartform(p, "AUTH") << form(cartformlines("AUTH", viewbutton));
    QTest::newRow("emptycartform") << emptycartform(p, "AUTH") << form(cartformlines("AUTH", emptybutton));
    // Without an Authenticode the form still has its autoid field, with an empty value. The field
    // is not left out.
    QTest::newRow("viewcartform empty authcode") << viewcartform(p, "") << form(cartformlines("", viewbutton));
    QTest::newRow("emptycartform empty authcode") << emptycartform(p, "") << form(cartformlines("", emptybutton));
    QTest::newRow("endpoint") << cartendpointurl() << url;
}

void WizardCore::fragments()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void WizardCore::buildtree_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("messages");
    const QString cart = "0,0,Your cart is Empty,--";
    // The messages are built with the function the program uses, so these rows check when a
    // message comes and which description and Item ID it names. The exact wording is compared
    // once, in buildtreeYieldsAndBounds.
    const auto dup = [](const QString &d, const QString &id) { return duplicatemessage(d, id); };
    QTest::newRow("empty list") << QStringList{} << QStringList{"0|Products|open"} << QStringList{};
    QTest::newRow("only the empty-cart line") << QStringList{cart} << QStringList{"0|Products|open"} << QStringList{};
    // Entry 1 is passed over because of its position and not because of its text: here it
    // describes an ordinary product, and still no group "Shown never" appears.
    QTest::newRow("first line never shown")
        << QStringList{"9,9,Shown never,1", "A,1,Mug,2"} << QStringList{"0|Products|open", "1|Mug|closed", "2|1|leaf"}
        << QStringList{};
    QTest::newRow("one run of three") << QStringList{cart, "T,S,Shirt,1", "T,M,Shirt,1", "T,L,Shirt,2"}
                                      << QStringList{"0|Products|open", "1|Shirt|closed", "2|S|leaf", "2|M|leaf",
                                                     "2|L|leaf"}
                                      << QStringList{};
    // The fourth line starts a second run of X. The key X is taken, so a message names x2 and the
    // leaf goes under the X that is already there. The fifth line carries on that run, so x3 is
    // added without another message. In the rows both leaves come after Y, since rows follow the
    // order of adding.
    QTest::newRow("X Y X X") << QStringList{cart, "p1,x1,X,1", "p2,y1,Y,1", "p3,x2,X,1", "p4,x3,X,1"}
                             << QStringList{"0|Products|open", "1|X|closed", "2|x1|leaf", "1|Y|closed",
                                            "2|y1|leaf",       "2|x2|leaf",  "2|x3|leaf"}
                             << QStringList{dup("X", "x2")};
    // A description d meets a key already taken by the root. The message comes for d1, the first
    // line of the run, and both codes become leaves straight under the root, at level 1 instead of
    // 2.
    QTest::newRow("description d") << QStringList{cart, "p1,a,A,1", "p2,d1,d,1", "p3,d2,d,1"}
                                   << QStringList{"0|Products|open", "1|A|closed", "2|a|leaf", "1|d1|leaf", "1|d2|leaf"}
                                   << QStringList{dup("d", "d1")};
    // Descriptions are compared exactly: " Mug" with a blank and "mug" in lower case are two
    // groups. The third line returns to " Mug" after another description, so it counts as a
    // duplicate.
    QTest::newRow("case and blanks kept")
        << QStringList{cart, "1,a, Mug,1", "2,b,mug,1", "3,c, Mug,1"}
        << QStringList{"0|Products|open", "1| Mug|closed", "2|a|leaf", "1|mug|closed", "2|b|leaf", "2|c|leaf"}
        << QStringList{dup(" Mug", "c")};
    // Fields that a line does not have count as empty. "lonely" has neither an Item ID nor a
    // description and "1,only id" has no description, so both fall into one group with an empty
    // name. The line without a cost is still complete as far as the tree is concerned.
    QTest::newRow("fewer than three commas") << QStringList{cart, "lonely", "1,only id", "2,b,Hat", "3,c,Hat,4"}
                                             << QStringList{"0|Products|open", "1||closed", "2||leaf", "2|only id|leaf",
                                                            "1|Hat|closed",    "2|b|leaf",  "2|c|leaf"}
                                             << QStringList{};
}

void WizardCore::buildtree()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, messages);
    PageShop shop(lines);
    ProductTree tree;
    QCOMPARE(buildproducttree(tree, shop.state, shop.services), TreeBuild::Complete);
    QCOMPARE(treerows(tree), rows);
    QCOMPARE(shop.services.textsof(CallKind::Message), messages);
    for (const auto &call : shop.services.callsof(CallKind::Message))
        QCOMPARE(call.title, QString("Duplicate code..."));
    // The root starts open and the groups under it start closed, both in the expanded flag checked
    // here and in the image word compared in the rows.
    QVERIFY(tree.node(1).expanded);
    for (int group : tree.groups())
        QVERIFY(!tree.node(group).expanded);

    // The groups the command line lists come from the same rules: the same groups, codes and messages.
    PageShop listed(lines);
    // The second build gets a shop of its own, so the messages compared below are its alone and
    // not those of the tree build added to them.
    ProductGroups groups;
    QCOMPARE(buildproductgroups(groups, listed.state, listed.services), TreeBuild::Complete);
    QCOMPARE(listed.services.textsof(CallKind::Message), messages);
    // The helper takes any type whose nodes have a text that a QStringView can be made from. The
    // children come through a function because the tree keeps them in the node while the groups
    // hand them out by a method.
    const auto grouprows = [](const auto &from, const QList<int> &which, const auto &children) {
        QStringList out;
        for (int group : which) {
            QStringList codes;
            for (int child : children(group))
                codes << QStringView(from.node(child).text).toString();
            out << QStringView(from.node(group).text).toString() + "|" + codes.join(",");
        }
        return out;
    };
    // Written as group and codes, a case like "X Y X X" must come out as X|x1,x2,x3 and Y|y1 on
    // both sides. This also shows which parent a late leaf got, which treerows with its levels
    // alone does not.
    QCOMPARE(grouprows(groups, groups.groups(), [&](int group) { return groups.children(group); }),
             grouprows(tree, tree.groups(), [&](int group) { return tree.node(group).children; }));
    QCOMPARE(groups.findkey(rootkey), 1);
}

// The numbers follow from the order of adding: the root is 1, "Group 0" is 2 and "Group 299" is
// 301, so the leaf without a key becomes 302 and the code added under node 2 becomes 303. Refused
// adds return 0 and use up no number.
void WizardCore::groupKeys()
{
    // The groups' key table without a reserve: it grows as keys come, every key found again, a taken one refused,
    // an empty one never kept, the root's key apart from its text.
    ProductGroups groups;
    QCOMPARE(groups.findkey(u"d"), 0);
    QCOMPARE(groups.add(0, rootkey, roottext, imageopen), 1);
    QStringList texts;
    for (int g = 0; g < 300; ++g)
        texts << QString("Group %1").arg(g);
    for (const QString &text : texts)
        QVERIFY(groups.add(1, text, text, imageclosed) != 0);
    QCOMPARE(groups.add(1, QStringView(), u"leaf", imageleaf), 302);
    QCOMPARE(groups.add(1, u"Group 7", u"Group 7", imageclosed), 0);
    QCOMPARE(groups.add(1, rootkey, rootkey, imageclosed), 0);
    QCOMPARE(groups.findkey(rootkey), 1);
    // The root is found by its key and not by the text it shows. That leaves the description
    // Products free for an ordinary group.
    QCOMPARE(groups.findkey(roottext), 0);
    QCOMPARE(groups.findkey(QStringView()), 0);
    QCOMPARE(groups.findkey(u"Group 300"), 0);
    for (int g = 0; g < 300; ++g)
        QCOMPARE(groups.findkey(texts.at(g)), g + 2);
    QCOMPARE(groups.children(1).size(), 301);
    // None of the root's 301 children has a child of its own yet, so there is no group to list. As
    // soon as node 2 gets a leaf, it is the one group.
    QCOMPARE(groups.groups(), QList<int>());
    QCOMPARE(groups.add(2, QStringView(), u"code", imageleaf), 303);
    QCOMPARE(groups.groups(), QList<int>{2});
    QCOMPARE(groups.children(2), QList<int>{303});
}

void WizardCore::buildtreeYieldsAndBounds()
{
    // The exact message, CR LF and the Item ID (not the Product ID) included.
    QCOMPARE(duplicatemessage("Mug", "M1"),
             QString("You have a duplicate description or product code in your product file. \r\nProduct description "
                     "is: Mug\r\nThe product id is: M1"));

    // Two yields per line; the build stops at the first empty entry and never looks past productcount + 1.
    PageShop shop({"0,0,Your cart is Empty,--", "1,a,A,1", "2,b,B,1", "", "4,d,D,1"});
    ProductTree tree;
    buildproducttree(tree, shop.state, shop.services);
    // Entries 2 and 3 give two yields each, which makes 4. The skipped first line and the empty
    // entry 4 yield nothing, and entry 5 behind the gap is not reached. The 5 nodes are the root
    // and two groups with one leaf each.
    QCOMPARE(shop.services.processeventscount, 4);
    QCOMPARE(tree.count(), 5);

    PageShop bounded({"0,0,Your cart is Empty,--", "1,a,A,1", "2,b,B,1", "3,c,C,1"});
    bounded.state.productcount = 2; // the product list closed with one product: entry 3 is beyond productcount + 1
    // The same tree object is built again. Each build starts it afresh, so the rows compared next
    // hold nothing left over from the shop before.
    buildproducttree(tree, bounded.state, bounded.services);
    QCOMPARE(treerows(tree), QStringList({"0|Products|open", "1|A|closed", "2|a|leaf", "1|B|closed", "2|b|leaf"}));

    // 2400 lines fill the tree; slot 2401 does not exist.
    PageShop full;
    // Each line has a description of its own, so each used line makes a group. Slot 1 is skipped,
    // which leaves 2399 groups and twice as many yields. productcount is set so that productcount
    // + 1 lies beyond the last slot, and the build has to stop at the array's end by itself.
    for (int i = 1; i <= maxproductlines; ++i)
        full.state.productlines[i] = QStringLiteral("%1,%1,D%1,1").arg(i);
    full.state.productcount = 2401;
    buildproducttree(tree, full.state, full.services);
    QCOMPARE(tree.groups().size(), 2399);
    QCOMPARE(full.services.processeventscount, 2 * 2399);
}

void WizardCore::buildtreeAbandoned()
{
    // The window closes during the first yield: the build returns at once and never touches the tree again.
    PageShop shop(sample);
    ProductTree tree;
    int added = 0;
    bool closed = false;
    shop.services.onprocessevents = [&closed] { closed = true; };
    TreeBuildHooks hooks;
    // The build asks this after it has yielded, since that is when a window can be closed. A tree
    // that belongs to a closed window may be gone, so nothing may be added once the answer is
    // true.
    hooks.abandoned = [&closed] { return closed; };
    hooks.added = [&added](int) { ++added; };
    QCOMPARE(buildproducttree(tree, shop.state, shop.services, hooks), TreeBuild::Abandoned);
    QCOMPARE(shop.services.processeventscount, 1);
    // The root was added, and reported through the added hook, before the first yield. That is why
    // both counts are 1 and not 0.
    QCOMPARE(tree.count(), 1);
    QCOMPARE(added, 1);
}

void WizardCore::buildtreeLinesRewrittenMeanwhile()
{
    // Another window writes productlines during a yield (the product list closing): the line being built from
    // stays as it was read, and the next lines are read as they now stand.
    PageShop shop({"0,0,Your cart is Empty,--", "T1,S1,Cotton shirt,$10.95", "T2,S2,Coffee mug,$7.50"});
    bool rewritten = false;
    // The first yield comes while entry 2 is being worked on, and both entries are replaced during
    // it. Neither "Replaced shirt" nor X may show up, so the build has to keep its own copy of the
    // line across the yield. Entry 3 is read afterwards and gives the new mug.
    shop.services.onprocessevents = [&] {
        if (rewritten)
            return;
        rewritten = true;
        shop.state.productlines[2] = QString("X1,X,Replaced shirt,$1");
        shop.state.productlines[3] = QString("X2,Y,Replaced mug,$2");
    };
    ProductTree tree;
    QCOMPARE(buildproducttree(tree, shop.state, shop.services), TreeBuild::Complete);
    QCOMPARE(treerows(tree), QStringList({"0|Products|open", "1|Cotton shirt|closed", "2|S1|leaf",
                                          "1|Replaced mug|closed", "2|Y|leaf"}));
}

void WizardCore::clickhints_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("hint");
    // A root without groups has nothing to list and gets the same words as a leaf. In a filled
    // tree the root lists its groups as if they were price codes. This hint ends with ", " after
    // the last name, unlike the hint that additem returns.
    QTest::newRow("root of an empty tree") << QStringList{} << 1 << "Products This is not a selectable item.";
    QTest::newRow("root") << sample << 1 << "Products contains price codes: Coffee mug, Cotton shirt, ";
    QTest::newRow("single group") << sample << 2 << "Coffee mug contains price codes: 1, ";
    QTest::newRow("group") << sample << 4 << "Cotton shirt contains price codes: S, M, L, ";
    QTest::newRow("leaf") << sample << 6 << "M This is not a selectable item.";
    QTest::newRow("nothing selected") << sample << 0 << "";
}

void WizardCore::clickhints()
{
    QFETCH(QStringList, lines);
    QFETCH(int, index);
    QFETCH(QString, hint);
    PageShop shop(lines);
    ProductTree tree;
    buildproducttree(tree, shop.state, shop.services);
    QCOMPARE(tree.clickhint(index), hint);

    // Expanding and collapsing set "open" and "closed", over a "used" mark too.
    if (tree.contains(index)) {
        // The mark is set to used first, so the comparison shows that expanding replaces it. The
        // rows include a leaf, for which the same words are set. Index 0 stands for no selection
        // and is kept out by contains().
        tree.setimage(index, imageused);
        tree.expand(index);
        QCOMPARE(tree.node(index).image, QString("open"));
        tree.collapse(index);
        QCOMPARE(tree.node(index).image, QString("closed"));
    }
}

void WizardCore::additem()
{
    PageShop shop(sample);
    ProductTree tree;
    buildproducttree(tree, shop.state, shop.services);
    PageItems items;
    // Node 4 is the group Cotton shirt. The call returns the hint, marks the group used, turns
    // savedflag off and appends one row to each list. The entry takes the whole first line of the
    // group, so its cost is 10.95 although size L costs 12.95.
    QCOMPARE(wizard::additem(items, tree, 4, shop.state), QString("Cotton shirt contains price codes: S, M, L"));
    QVERIFY(!items.savedflag);
    QCOMPARE(tree.node(4).image, QString("used"));
    QCOMPARE(wizard::additem(items, tree, 2, shop.state), QString("Coffee mug contains price codes: 1"));
    // A group that is already marked used can be added again, and the page then shows the item
    // twice. The two lists keep the order of adding, and their rows must go on matching by
    // position.
    QCOMPARE(wizard::additem(items, tree, 4, shop.state), QString("Cotton shirt contains price codes: S, M, L"));
    QCOMPARE(items.List2, QStringList({"Cotton shirt", "Coffee mug", "Cotton shirt"}));
    QCOMPARE(items.List3, QStringList({"T200,S,Cotton shirt,10.95~o,S, M, L,#3", "A100,1,Coffee mug,$7.50~s,,#1",
                                       "T200,S,Cotton shirt,10.95~o,S, M, L,#3"}));
    QVERIFY(!items.notselectable);

    // The search for the line ends at an entry shorter than 2 characters: the group turns used, nothing is added.
    PageShop cut({"0,0,Your cart is Empty,--", "x", "A100,1,Coffee mug,$7.50"});
    cut.state.productlines[2] = "x";
    buildproducttree(tree, cut.state, cut.services);
    PageItems none;
    // The tree was built past the one-character line, so the group can be selected, but the search
    // for its first line stops at that line and finds nothing. additem still returns its hint and
    // marks the group, and both lists stay as they were.
    QVERIFY(wizard::additem(none, tree, tree.findkey("Coffee mug"), cut.state));
    QVERIFY(none.List3.isEmpty());
    QCOMPARE(tree.node(tree.findkey("Coffee mug")).image, QString("used"));
}

void WizardCore::firstlineFollowsProductLines()
{
    // The first line of each description is looked up, not searched for: every change of productlines shows.
    PageShop shop({"0,0,Your cart is Empty,--", "A100,1,Coffee mug,$7.50", "T200,S,Cotton shirt,10.95",
                   "B300,B,Bowl,4.00", "T200,M,Cotton shirt,11.95", "A100,2,Coffee mug,8.00"});
    // The lambda asks the state anew on each call, so a lookup kept from an earlier call would
    // show up as a stale line. A description without a line comes back as "(none)".
    const auto first = [&shop](const char *description) {
        return firstgroupline(shop.state, QString::fromUtf8(description)).value_or(QStringLiteral("(none)"));
    };
    QCOMPARE(first("Coffee mug"), QString("A100,1,Coffee mug,$7.50"));
    QCOMPARE(first("Cotton shirt"), QString("T200,S,Cotton shirt,10.95"));
    // Unlike the tree, this lookup starts with entry 1, so the empty-cart line is found by its
    // description. The next check shows that a description must match as a whole: "Coffee" does
    // not find "Coffee mug".
    QCOMPARE(first("Your cart is Empty"), QString("0,0,Your cart is Empty,--"));
    QCOMPARE(first("Coffee"), QString("(none)"));

    // Copy's refresh from the editor's rows: the lines move, one description goes.
    refreshproductlines(shop.state, {{"0", "0", "Your cart is Empty", "--"},
                                     {"T200", "L", "Cotton shirt", "12.95"},
                                     {"B300", "B", "Bowl", "4.00"},
                                     {"T200", "S", "Cotton shirt", "10.95"}});
    QCOMPARE(first("Cotton shirt"), QString("T200,L,Cotton shirt,12.95"));
    QCOMPARE(first("Coffee mug"), QString("(none)"));
    QCOMPARE(first("Bowl"), QString("B300,B,Bowl,4.00"));

    // A slot written directly, and one shorter than 2 characters that ends the search.
    shop.state.productlines[4] = "A100,1,Coffee mug,$7.50";
    // Slot 4 was written behind the lookup's back, with no call that announces the change. The
    // lookup has to notice it all the same, since other code writes productlines directly as well.
    QCOMPARE(first("Coffee mug"), QString("A100,1,Coffee mug,$7.50"));
    shop.state.productlines[3] = "x";
    // Slot 3 now ends the search, so the mug in slot 4 is out of reach, while the shirt in slot 2
    // before it is still found.
    QCOMPARE(first("Coffee mug"), QString("(none)"));
    QCOMPARE(first("Cotton shirt"), QString("T200,L,Cotton shirt,12.95"));

    // productcount bounds the search without a change of the lines.
    shop.state.productlines[3] = "B300,B,Bowl,4.00";
    // With productcount at 3, slot 3 is found and slot 4 is not, so this search ends at
    // productcount itself. The tree build goes one entry further, up to productcount + 1.
    shop.state.productcount = 3;
    QCOMPARE(first("Bowl"), QString("B300,B,Bowl,4.00"));
    QCOMPARE(first("Coffee mug"), QString("(none)"));
    shop.state.productcount = 5;
    QCOMPARE(first("Coffee mug"), QString("A100,1,Coffee mug,$7.50"));

    shop.state.productlines.fill(QString());
    QCOMPARE(first("Bowl"), QString("(none)"));
}

void WizardCore::addRefused_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QVariant>("hint");
    QTest::newRow("root") << 1 << QVariant("Products This is not a selectable item.");
    QTest::newRow("leaf") << 6 << QVariant("M This is not a selectable item.");
    // An invalid QVariant stands for no hint at all, which is different from an empty hint. With
    // nothing selected additem returns nothing and leaves notselectable alone.
    QTest::newRow("nothing selected") << 0 << QVariant();
}

void WizardCore::addRefused()
{
    QFETCH(int, selected);
    QFETCH(QVariant, hint);
    PageShop shop(sample);
    ProductTree tree;
    buildproducttree(tree, shop.state, shop.services);
    PageItems items;
    const std::optional<QString> shown = wizard::additem(items, tree, selected, shop.state);
    QCOMPARE(shown.has_value(), hint.isValid());
    if (shown)
        QCOMPARE(*shown, hint.toString());
    // The page counts as unsaved after the attempt even though nothing was added: savedflag starts
    // true and is false in all three rows.
    QVERIFY(!items.savedflag);
    QCOMPARE(items.notselectable, hint.isValid());
    QVERIFY(items.List2.isEmpty() && items.List3.isEmpty());
    QCOMPARE(tree.node(1).image, QString("open"));
}

void WizardCore::removeAndClear()
{
    PageShop shop(sample);
    ProductTree tree;
    buildproducttree(tree, shop.state, shop.services);
    PageItems items;
    wizard::additem(items, tree, 4, shop.state);
    wizard::additem(items, tree, 2, shop.state);
    wizard::additem(items, tree, 4, shop.state);
    // Set by hand after the adds turned it off, so the later checks show that neither removing a
    // row nor clearing the list changes it.
    items.savedflag = true;

    // A row of -1 means that no row is selected, and both lists keep their three rows.
    removeitem(items, tree, -1);
    QCOMPARE(items.List2.size(), 3);
    removeitem(items, tree, 2); // one of two equal rows: the group is "closed" although the other row stays
    QCOMPARE(items.List2, QStringList({"Cotton shirt", "Coffee mug"}));
    QCOMPARE(items.List3, QStringList({"T200,S,Cotton shirt,10.95~o,S, M, L,#3", "A100,1,Coffee mug,$7.50~s,,#1"}));
    QCOMPARE(tree.node(4).image, QString("closed"));
    QCOMPARE(tree.node(2).image, QString("used"));
    QVERIFY(items.savedflag);

    // The scripted answers are used up in turn: the first "no" leaves the list whole, the second
    // "yes" empties it.
    shop.services.answers << false << true;
    QVERIFY(!clearitems(items, shop.services));
    QCOMPARE(items.List2.size(), 2);
    QVERIFY(clearitems(items, shop.services));
    QVERIFY(items.List2.isEmpty() && items.List3.isEmpty());
    // Clearing empties the two lists but does not touch the tree, so the mug's group keeps its
    // used mark even though the page no longer holds the item.
    QCOMPARE(tree.node(2).image, QString("used"));
    QVERIFY(items.savedflag);
    const auto asked = shop.services.callsof(CallKind::Question);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.first().text, QString("Are you sure you want to delete the entire list ?"));
    QCOMPARE(asked.first().title, QString("Clear List"));
}

void WizardCore::closeQuestion()
{
    ScriptedDesktopServices services;
    PageItems items;
    // A page list starts out as saved, so closing is allowed without a question. Once savedflag is
    // false the answer decides, and true means that the window may close.
    QVERIFY(confirmclose(items, services));
    QVERIFY(services.calls.isEmpty());
    items.savedflag = false;
    services.answers << false << true;
    QVERIFY(!confirmclose(items, services));
    QVERIFY(confirmclose(items, services));
    QCOMPARE(services.textsof(CallKind::Question),
             QStringList(2, "Are you sure you want to exit without saveing your web page?"));
    QCOMPARE(services.callsof(CallKind::Question).first().title, QString("Exit ?"));
}

void WizardCore::parseentry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("fields"); // item number, description, price, kind, count
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("single, $ removed") << "A100,1,Coffee mug,$7.50~s,,#1"
                                       << QStringList{"A100", "Coffee mug", "7.50", "s", "1"} << QStringList{};
    // One dollar sign at the front is taken off the cost, because the page writes its own. A
    // second one stays, and so does one behind the number.
    QTest::newRow("$$7") << "A,1,M,$$7~s,,#1" << QStringList{"A", "M", "$7", "s", "1"} << QStringList{};
    QTest::newRow("7$ kept") << "A,1,M,7$~s,,#1" << QStringList{"A", "M", "7$", "s", "1"} << QStringList{};
    // The cost is everything after the third comma up to the "~", further commas included.
    // Splitting the line at each comma would cut it to "19.95 a pair".
    QTest::newRow("whole cost kept") << "A,1,M,19.95 a pair, or two~s,,#1"
                                     << QStringList{"A", "M", "19.95 a pair, or two", "s", "1"} << QStringList{};
    QTest::newRow("multi, blanks kept") << "T200,S,Cotton shirt,10.95~o,S, M, L,#3"
                                        << QStringList{"T200", "Cotton shirt", "10.95", "o", "3"}
                                        << QStringList{"S", " M", " L"};
    // The first code has no blank before it and the later ones have one, as additem writes them.
    // The count 120 has three digits, so a reader that took a single digit would stop after one
    // code.
    QStringList many;
    for (int i = 1; i <= 120; ++i)
        many << (i == 1 ? "" : " ") + QString::number(i);
    QTest::newRow("120 codes, all digits read")
        << "P,1,D,1~o," + many.join(",") + ",#120" << QStringList{"P", "D", "1", "o", "120"} << many;
    // The separators may also appear in the product's own text, so the first "~" is not enough to
    // split at. Here the description keeps "Mug ~ big" and the cost keeps "5~s"; the last "~s,,#1"
    // is what describes the item.
    QTest::newRow("~ in the product line")
        << "A,1,Mug ~ big,5~s~s,,#1" << QStringList{"A", "Mug ~ big", "5~s", "s", "1"} << QStringList{};
    // The last "~" belongs to the code " ~o". Splitting there would leave no codes for a count of
    // 3, while the split before "o,s~1" leaves exactly three, which is the reading that must win.
    QTest::newRow("~ and # in the codes")
        << "T,s~1,T#e,5#0~o,s~1, #2, ~o,#3" << QStringList{"T", "T#e", "5#0", "o", "3"}
        << QStringList{"s~1", " #2", " ~o"};
    // An entry the wizard does not write (its count disagrees with its codes) is read from its first "~".
    QTest::newRow("other shapes from the left")
        << "T200,S,Cotton shirt,10.95~o,S, M, L,#2" << QStringList{"T200", "Cotton shirt", "10.95", "o", "2"}
        << QStringList{"S", " M"};
    // Without a "~" there is a product line and nothing more: the kind is a null character, shown
    // here as an empty string, and the count is 0. An empty entry gives empty fields in the same
    // way.
    QTest::newRow("no tilde") << "A,1,M,2" << QStringList{"A", "M", "2", "", "0"} << QStringList{};
    QTest::newRow("empty") << "" << QStringList{"", "", "", "", "0"} << QStringList{};
}

void WizardCore::parseentry()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, codes);
    // The parts are views into the entry's text and hold no copies. The entry has to live as long
    // as they are used, which it does here as a local of the test.
    const pagepieces::EntryParts e = wizard::parseentry(entry);
    QCOMPARE(QStringList({e.itemnumber.toString(), e.description.toString(), e.price.toString(),
                          e.kind.isNull() ? QString() : QString(e.kind), QString::number(e.codecount)}),
             fields);
    QStringList pricecodes;
    for (const QStringView code : e.pricecodes)
        pricecodes << code.toString();
    QCOMPARE(pricecodes, codes);
}

void WizardCore::catalogues_data()
{
    QTest::addColumn<QStringList>("lines");  // the product lines from entry 1
    QTest::addColumn<QStringList>("added");  // descriptions given to "Add >" in turn
    QTest::addColumn<int>("removed");        // the List2 row then removed, -1 for none
    QTest::addColumn<QByteArray>("rows");    // the page's item rows
    QTest::addColumn<QStringList>("images"); // the tree afterwards, or empty when it does not matter
    const QString cart = "0,0,Your cart is Empty,--";

    // The expected rows start with an empty line because each item row begins with a CR LF of its
    // own. The CR LF that crlfjoin puts after the last row is the one that stands before the
    // closing table tag.
    QTest::newRow("ordinary catalogue unchanged") << sample << QStringList{"Coffee mug", "Cotton shirt"} << -1
                                                  << crlfjoin(QStringList{""} + itemrowlines("Coffee mug", mugblock()) +
                                                              itemrowlines("Cotton shirt", shirtblock()))
                                                  << QStringList{};

    // Markup typed as text stays text; the simple inline tags and character references stay as written; attributes
    // are escaped as before.
    QTest::newRow("markup in descriptions")
        << QStringList{cart,
                       "C1,1,Cup <!-- hidden,2.00",
                       "M1,1,Mug </script><script>alert(1)</script>,3",
                       "B<1,1,<b>Bold</B> & co &amp; &#233; &#xE9; <BR />x > y <i,<4 & 5",
                       "T1,S&M,Tee,5",
                       "T1,<L>,Tee,5"}
        << QStringList{"Cup <!-- hidden", "Mug </script><script>alert(1)</script>",
                       "<b>Bold</B> & co &amp; &#233; &#xE9; <BR />x > y <i", "Tee"}
        << -1
        << crlfjoin(
               QStringList{""} +
               itemrowlines("Cup &lt;!-- hidden", singleblock("C1", "2.00", "Cup &lt;!-- hidden", "C1")) +
               itemrowlines("Mug &lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;",
                            singleblock("M1", "3", "Mug &lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;", "M1")) +
               itemrowlines("<b>Bold</B> &amp; co &amp; &#233; &#xE9; <BR />x &gt; y &lt;i",
                            singleblock("B&lt;1", "&lt;4 &amp; 5",
                                        "<b>Bold</B> &amp; co &amp; &#233; &#xE9; <BR />x &gt; y &lt;i", "B<1")) +
               itemrowlines("Tee",
                            multiblock("T1", "5", "Tee",
                                       {R"(<OPTION value="S&amp;M">S&amp;M)", R"(<OPTION value=" <L>"> &lt;L&gt;)"})))
        << QStringList{};

    QStringList many{cart};
    QStringList options;
    // All 120 lines share one description and so make one group. The pattern names %1 twice and
    // arg fills in both, so the option's value and its text carry the same code, with the blank
    // from the second code on.
    for (int i = 1; i <= 120; ++i) {
        many << QStringLiteral("P,%1,Beads,1").arg(i);
        const QString code = (i == 1 ? "" : " ") + QString::number(i);
        options << QStringLiteral("<OPTION value=\"%1\">%1").arg(code);
    }
    QTest::newRow("120 price codes, every one an option")
        << many << QStringList{"Beads"} << -1
        << crlfjoin(QStringList{""} + itemrowlines("Beads", multiblock("P", "1", "Beads", options))) << QStringList{};

    // Old product files may hold the entry's own separators in a field.
    QTest::newRow("~ and # in the fields")
        << QStringList{cart, "A1,1,Mug ~ big,5.00~s", "T#1,s~1,Tee #2,5#00", "T#1,#2,Tee #2,6"}
        << QStringList{"Mug ~ big", "Tee #2"} << -1
        << crlfjoin(QStringList{""} + itemrowlines("Mug ~ big", singleblock("A1", "5.00~s", "Mug ~ big", "A1")) +
                    itemrowlines("Tee #2", multiblock("T#1", "5#00", "Tee #2",
                                                      {R"(<OPTION value="s~1">s~1)", R"(<OPTION value=" #2"> #2)"})))
        << QStringList{};

    QTest::newRow("a group described Products")
        << QStringList{cart, "P1,1,Products,9"} << QStringList{"Products"} << -1
        << crlfjoin(QStringList{""} + itemrowlines("Products", singleblock("P1", "9", "Products", "P1")))
        << QStringList{"0|Products|open", "1|Products|used", "2|1|leaf"};

    // The leaf "Mug" of the group Cup comes before the group Mug: only the group turns closed.
    QTest::newRow("remove looks at groups only")
        << QStringList{cart, "C1,Mug,Cup,1", "M1,1,Mug,2"} << QStringList{"Cup", "Mug"} << 1
        << crlfjoin(QStringList{""} + itemrowlines("Cup", singleblock("C1", "1", "Cup", "C1")))
        << QStringList{"0|Products|open", "1|Cup|used", "2|Mug|leaf", "1|Mug|closed", "2|1|leaf"};
}

void WizardCore::catalogues()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, added);
    QFETCH(int, removed);
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, images);
    PageShop shop(lines);
    ProductTree tree;
    buildproducttree(tree, shop.state, shop.services);
    QVERIFY(shop.services.textsof(CallKind::Message).isEmpty());
    PageItems items;
    for (const QString &description : added) {
        // Each description must lead to a group before it is added, otherwise the rows would be
        // compared for an item that was never on the page.
        const int group = tree.findkey(description);
        QVERIFY2(tree.isgroup(group), qPrintable(description));
        wizard::additem(items, tree, group, shop.state);
        QVERIFY(!items.notselectable);
    }
    removeitem(items, tree, removed);
    QCOMPARE(items.List2.size(), added.size() - (removed >= 0 ? 1 : 0));

    // The library text is empty, so the page text holds no script that could contain a table tag
    // and upset the search below. The default options give the table with a border, which
    // tableopen relies on.
    const QString page = pagetext(items.List3, QString(), shop.state.htmlparts, "AUTH", PageOptions{});
    const QString tableopen = "<table border=\"1\" > \r\n";
    // The rows are what lies between the first table opening and the last closing tag. The opening
    // tag is searched for with its trailing blank and line end, so the cut starts exactly at the
    // first row's own CR LF.
    const qsizetype from = page.indexOf(tableopen) + tableopen.size();
    QCOMPARE(page.mid(from, page.lastIndexOf("</table>\r\n") - from).toUtf8(), rows);
    if (!images.isEmpty())
        QCOMPARE(treerows(tree), images);
}

void WizardCore::goldenCases_data()
{
    // The columns at and kind used by the test are added together with the rows. Each row stands
    // for one recorded result of one case, and at is the case's place in the returned list.
    cases = pagecases::addrows("core");
}

void WizardCore::goldenCases()
{
    QFETCH(int, at);
    QFETCH(QString, kind);
    // A row without a case has a negative index and carries its explanation in the kind column.
    // Checking it first keeps cases.at() within its range.
    QVERIFY2(at >= 0, qPrintable(kind));
    CaseShop shop(cases.at(at));
    PageOptions &options = shop.options;
    const PageStyleWriters &writers = pagestylewriters(options.shop.style);
    QByteArray got;
    // Save and Web View results are whole pages and go through buildpage. The other kinds are
    // snippets and come from the functions the style supplies, so one test body serves both
    // styles.
    if (kind == "save" || kind == "webview") {
        options.kind = kind == "save" ? PageKind::Save : PageKind::Preview;
        const Page page = buildpage(shop.state, shop.services, shop.entries, options);
        got = page.bytes();
        if (options.shop.style == PageStyle::Modern) {
            // The modern page is UTF-8, and its text the same as its bytes.
            QCOMPARE(page.format.encoding, TextEncoding::Utf8);
            QCOMPARE(
                modernpagetext(shop.entries, QString::fromUtf8(shop.read(javafilename)), shop.state, options).toUtf8(),
                got);
        }
        // Written and read back as Code View reads it: the file keeps its empty lines, the editor text has none.
        const QString path = shop.path(temppagename);
        MadePage made;
        // The page is made a second time, now straight into a file, and must give the same bytes
        // as the page built in memory. The size and fingerprint for the reading below are taken
        // from the memory copy, so any difference in the file would be refused there as well.
        QVERIFY(writepage(path, shop.state, shop.services, shop.entries, options, atomicfile::Target::Own, made));
        QCOMPARE(testfiles::readbytes(path), got);
        const Result<TextFile> code = readcodeview(path, got.size(), fingerprint(got));
        QVERIFY(code);
        QStringList lines = textcodec::splitlines(QString::fromUtf8(got));
        // Lines without a single character are removed, as Code View does. A line of blanks is not
        // empty and stays.
        lines.removeAll(QString());
        QCOMPARE(code->text.toUtf8(), crlfjoin(lines));
    } else {
        QString snippet;
        if (kind == "snippet") {
            QCOMPARE(shop.entries.size(), 1);
            snippet = writers.item(shop.entries.first(), shop.state, options);
        } else {
            snippet =
                kind == "viewcart" ? writers.viewcart(shop.state, options) : writers.emptycart(shop.state, options);
        }
        // A snippet ends without a line end. The recorded files are compared on exact bytes, so a
        // stray CR LF would count as a difference.
        QVERIFY(!snippet.endsWith("\r\n"));
        got = snippet.toUtf8();
    }
    QString message;
    // A difference is described in message, which is what the failing test prints.
    QVERIFY2(pagecases::same(cases.at(at), kind, "core", got, message), qPrintable(message));
}

namespace {
// What a page's forms post, one line a form, field or choice: the form's address and method, each control's type,
// name and value, each option's value, in the page's order.
QByteArray formfields(const QByteArray &html)
{
    // The match ends at the first ">", and closing tags do not match because of their slash.
    // Letter case is ignored since the classic tags are in capitals and the modern ones are not.
    static const QRegularExpression tag(QStringLiteral("<(form|input|select|option|button)\\b([^>]*)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attribute(QStringLiteral("\\b(action|method|type|name|value)=\"([^\"]*)\""),
                                              QRegularExpression::CaseInsensitiveOption);
    QByteArray fields;
    const QString text = QString::fromUtf8(html);
    for (auto t = tag.globalMatch(text); t.hasNext();) {
        const QRegularExpressionMatch m = t.next();
        fields += m.captured(1).toLower().toUtf8();
        // Attributes are listed in the order they are written, so a page that merely swaps two of
        // them counts as changed. An INPUT with type="hidden" name="peaches" value="NA" becomes
        // the line: input type="hidden" name="peaches" value="NA". Names are put in lower case,
        // values keep theirs.
        for (auto a = attribute.globalMatch(m.captured(2)); a.hasNext();) {
            const QRegularExpressionMatch v = a.next();
            fields += ' ' + v.captured(1).toLower().toUtf8() + "=\"" + v.captured(2).toUtf8() + '"';
        }
        fields += '\n';
    }
    return fields;
}
} // namespace

void WizardCore::modernFormFieldsKept_data()
{
    cases = pagecases::addrows("core");
}

void WizardCore::modernFormFieldsKept()
{
    // The modern golden pages were recorded again when their prices changed, and when their forms came to post to
    // https; what their forms post was kept beside them, from the pages before (the action's scheme edited by hand),
    // and stays the same.
    QFETCH(int, at);
    QFETCH(QString, kind);
    QVERIFY2(at >= 0, qPrintable(kind));
    const pagecases::Case &c = cases.at(at);
    // A case without a settings file is a classic one, for which no field lists are kept.
    if (!c.shopfiles.contains(shopsettingsname))
        QSKIP("a classic case");
    const QString path = c.folder + "/fields-" + kind + ".txt";
    // The fields are read from the recorded page and not from a newly built one. goldenCases ties
    // the built pages to the recorded ones, so both tests together show that what the shop builds
    // still posts these fields.
    const QByteArray got = formfields(c.expected(kind));
    // When a case has no field list yet, the fields found are left under pages-got in the test
    // program's folder, named after the case and the kind, and can be looked at there.
    if (!QFileInfo::exists(path)) {
        const QDir build(QCoreApplication::applicationDirPath());
        build.mkpath("pages-got");
        testfiles::writebytes(build.filePath("pages-got/" + c.name + "-fields-" + kind + ".txt"), got);
    }
    QCOMPARE(got, testfiles::readbytes(path));
}

void WizardCore::workedExample()
{
    // Web View's page of the worked example, 61 lines, of which Code View shows 59: lines 7 and 24 are empty.
    const QByteArray page = testfiles::golden("worked-example/expected-webview.html");
    QCOMPARE(page.count("\r\n"), 61);
    QStringList lines = textcodec::splitlines(QString::fromUtf8(page));
    QCOMPARE(lines.at(6), QString());
    QCOMPARE(lines.at(23), QString());
    lines.removeAll(QString());
    QCOMPARE(lines.size(), 59);
}

void WizardCore::nonAsciiAndAttributes()
{
    // Characters outside ASCII become decimal references, and the emoji becomes one reference for
    // its whole code point, not one for each half of its surrogate pair. In text a lone ampersand
    // is escaped while the simple tag and the quote stay. In an attribute the quote is escaped
    // too, since it would end the value.
    QCOMPARE(htmltext(QString::fromUtf8("Café crème 😀 <b>&\"")), QString("Caf&#233; cr&#232;me &#128512; <b>&amp;\""));
    QCOMPARE(htmlattribute(QString::fromUtf8("A&B \"é\"")), QString("A&amp;B &quot;&#233;&quot;"));

    PageShop shop({}, QString::fromUtf8("A&\"é"));
    const QString entry = QString::fromUtf8("P&\"1,x,Café <i>crème</i>,€5~o,S&M, \"L\",#2");
    const QString block = itemblock(wizard::parseentry(entry), shop.state.htmlparts, shop.state.authcode);
    // Counted from 0 the block's lines are: form, item, price, description, autoid, SELECT, two
    // options, closing SELECT, where, spare1, spare2 and product. The checks below pick lines by
    // these positions, so a line added to the block moves them.
    const QStringList lines = block.split("\r\n");
    QCOMPARE(lines.at(1), QString("Item #: P&amp;\"1 <BR>"));
    QCOMPARE(lines.at(2), QString("Price :$ &#8364;5 <BR>"));
    QCOMPARE(lines.at(3), QString("Product Description : Caf&#233; <i>cr&#232;me</i> <BR>"));
    QCOMPARE(lines.at(4), QString(R"(<INPUT type="hidden" name="autoid" value="A&amp;&quot;&#233;">)"));
    QCOMPARE(lines.at(6), QString(R"(<OPTION value="S&amp;M">S&amp;M)"));
    // The same code appears twice on this line under two rules: the quotes are escaped inside the
    // value and left alone in the visible text. The blank after the comma in the entry is kept in
    // both places.
    QCOMPARE(lines.at(7), QString(R"(<OPTION value=" &quot;L&quot;"> "L")"));
    QCOMPARE(lines.at(12), QString(R"(<INPUT type="hidden" name="product" value="P&amp;&quot;1">)"));
    QVERIFY(viewcartsnippet(shop.state.htmlparts, shop.state.authcode).contains(R"(value="A&amp;&quot;&#233;">)"));

    // The page is ASCII throughout; the description's cell too.
    PageOptions options;
    const QString page = pagetext({QString::fromUtf8("1,1,Thé vert,2~s,,#1")}, QString(), shop.state.htmlparts,
                                  shop.state.authcode, options);
    QVERIFY(page.contains("Th&#233; vert</td>"));
    // The library may be stored in UTF-8 or in Windows-1252, and the page takes over its encoding.
    // Because the generated parts hold nothing but ASCII, their bytes are the same in either.
    for (const QChar c : page)
        QVERIFY(c.unicode() < 0x80);
}

void WizardCore::libraryBytesKept()
{
    // A library stored in Windows-1252 goes into the page with its own bytes; a UTF-8 one with its own.
    const QList<QByteArray> libraries{QByteArray("<script>alert('Qt\xE9')</script>\r\n"),
                                      QByteArray("\xEF\xBB\xBF<script>alert('Qt\xC3\xA9')</script>\r\n")};
    for (const QByteArray &library : libraries) {
        PageShop shop;
        shop.javafile(library);
        const QByteArray bytes = buildpage(shop.state, shop.services, {}, PageOptions{}).bytes();
        // The byte-order mark is dropped, because in the page it would stand in the middle of the
        // head. Everything after it goes in as it is, and one more CR LF follows before the
        // closing HEAD tag.
        const QByteArray body = library.startsWith("\xEF\xBB\xBF") ? library.mid(3) : library;
        QVERIFY2(bytes.startsWith("<HTML>\r\n<HEAD>\r\n<TITLE>\r\n</TITLE>\r\n" + body + "\r\n</HEAD>"),
                 bytes.constData());
    }
}

void WizardCore::pageBytesAreItsText_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QString>("authcode");
    QTest::newRow("ASCII library") << QByteArray("<script>x()</script>\r\n") << "AUTH";
    // The trolley character takes four bytes in UTF-8 and a surrogate pair in a QString. Writing
    // the page piece by piece must not split the pair, or each half would be encoded by itself.
    QTest::newRow("UTF-8 library, a pair of surrogates")
        << QByteArray("<script>'\xC3\xA9 \xF0\x9F\x9B\x92'</script>") << QString::fromUtf8("A&\"\xC3\xA9");
    // A lone E9 byte followed by a blank is not valid UTF-8, so the library is read as
    // Windows-1252. Byte 80 is the euro sign there, which a reader for Latin-1 would get wrong.
    QTest::newRow("Windows-1252 library") << QByteArray("<script>'Qt\xE9 \x80'</script>\r\n") << "AUTH";
    QTest::newRow("no library") << QByteArray() << "AUTH";
}

void WizardCore::pageBytesAreItsText()
{
    // The page's bytes are written piece by piece; they are its text in the library's encoding, byte for byte.
    QFETCH(QByteArray, library);
    QFETCH(QString, authcode);
    PageShop shop({}, authcode);
    // For the row without a library no file is written, so both the page and the text below use
    // the installed copy.
    if (!library.isEmpty())
        shop.javafile(library);
    // The entries cover the three ways an item can look to the generator: several codes, one code,
    // and an entry with separators but without a proper shape, which still has to give the same
    // text and bytes.
    const QStringList entries{
        QString::fromUtf8("P&1,x,Caf\xC3\xA9 <i>cr\xC3\xA8me</i> \xF0\x9F\x9B\x92,$5~o,S&M, \"L\",#2"),
        "T1,S1,Cotton shirt,$10.95~s,,#1", "odd~entry#"};
    for (const PageKind kind : {PageKind::Preview, PageKind::Save}) {
        PageOptions options;
        options.kind = kind;
        const Page built = buildpage(shop.state, shop.services, entries, options);
        TextFormat format;
        // The library is read a second time to make the page's text in one piece. That text,
        // encoded in the format the built page reports, must equal the bytes that were written in
        // pieces.
        const QString javatext = loadjavafile(shop.state, shop.services, &format);
        const QString text = pagetext(entries, javatext, shop.state.htmlparts, authcode, options);
        QCOMPARE(built.bytes(), textcodec::encode(text, built.format));
        QCOMPARE(built.text(), text);
    }
}

void WizardCore::writeFailures()
{
    PageShop shop;
    const auto writeto = [&shop](const QString &target) {
        MadePage made;
        return writepage(target, shop.state, shop.services, workedentries, PageOptions{}, atomicfile::Target::Chosen,
                         made);
    };

    // A folder without write access: the reason comes back, the old file stays whole.
    QTemporaryDir locked;
    const QString path = locked.filePath("shop.html");
    testfiles::writebytes(path, "old page\r\n");
    // The lock lives for this block. Where the folder cannot be locked the whole part is passed
    // over, since the write would simply succeed.
    if (testfiles::FolderLock lock(locked.path()); lock.locked()) {
        const Result<atomicfile::Stored> failed = writeto(path);
        // The lock is released before the checks: a failed check returns from the test at once,
        // and the old file is then read with the folder open again.
        lock.release();
        QVERIFY(!failed && !failed.error().reason.isEmpty());
        QCOMPARE(testfiles::readbytes(path), QByteArray("old page\r\n"));
    }

    // A path under a regular file, and a full disk.
    testfiles::writebytes(shop.dir.filePath("file"), "x");
    // The parent of this path is a regular file, so no file can be created below it.
    QVERIFY(!writeto(shop.dir.filePath("file/x.html")));
    // The system's reason for the failing call, never "Unknown error".
    const int status = testfiles::runwithfilesizelimit(1000, [&] {
        const Result<atomicfile::Stored> stored = writeto(path);
        return stored ? 0 : stored.error().reason == QLatin1String("File too large") ? 7 : 8;
    });
    QCOMPARE(status, 7);
    QCOMPARE(testfiles::readbytes(path), QByteArray("old page\r\n"));
    QCOMPARE(
        atomicfile::pagewritemessage("/x/temp.html", Failure{FailureKind::WriteFailed, "/x/temp.html", "Disk full"}),
        QString("The page could not be written to /x/temp.html.\r\nDisk full"));
}

void WizardCore::pageWrittenWhileMade()
{
    // A page of many pieces, written while it is made: the same bytes as the page made first; a disk that fills up
    // after the first pieces leaves the old file whole and says why.
    PageShop shop;
    shop.javafile("<script>'\xC3\xA9'</script>\r\n");
    QStringList entries;
    // One arg call fills in all three places of the number, so each entry has its own item,
    // description and cost. The next check needs more than 1 MiB from 1500 entries, about 700
    // bytes each, which leaves room for a limit that is reached in the middle of the page.
    for (int i = 1; i <= 1500; ++i)
        entries << QStringLiteral("T%1,S,Shirt %1 <b>&amp;</b> caf\u00E9,$%1~o,S, M, L,#3").arg(i);
    const QByteArray whole = buildpage(shop.state, shop.services, entries, PageOptions{}).bytes();
    QVERIFY(whole.size() > 1024 * 1024);

    const QString path = shop.dir.filePath("shop.html");
    MadePage made;
    QVERIFY(writepage(path, shop.state, shop.services, entries, PageOptions{}, atomicfile::Target::Chosen, made));
    // made reports what is known once writing has started. The library holds a character in UTF-8,
    // so that is the encoding the page must have been given.
    QVERIFY(made.begun && made.format.encoding == TextEncoding::Utf8);
    QCOMPARE(testfiles::readbytes(path), whole);

    testfiles::writebytes(path, "old page\r\n");
    // The limit of 600 KiB lies well inside the page of over 1 MiB, so the first pieces are
    // written and a later one fails. The numbers mean the same as in writeFailures.
    const int status = testfiles::runwithfilesizelimit(600 * 1024, [&] {
        MadePage cut;
        const Result<atomicfile::Stored> stored =
            writepage(path, shop.state, shop.services, entries, PageOptions{}, atomicfile::Target::Chosen, cut);
        return stored ? 0 : stored.error().reason == QLatin1String("File too large") ? 7 : 8;
    });
    QCOMPARE(status, 7);
    QCOMPARE(testfiles::readbytes(path), QByteArray("old page\r\n"));
    // Hidden files are listed as well, so a half-written temporary file left beside the page under
    // a name built from shop.html would be found.
    QCOMPARE(QDir(shop.dir.path()).entryList(QDir::Files | QDir::Hidden).filter("shop.html"), QStringList{"shop.html"});
}

void WizardCore::codeViewReadBack()
{
    QTemporaryDir dir;
    // The text mixes the kinds of line end: CR LF, a lone CR and a lone LF. The empty lines
    // disappear, also the one ended by the lone CR, the line of three blanks stays, and the last
    // line gets the CR LF it did not have.
    const QByteArray written = "<HTML>\r\n\r\n   \r\n\rx\nlast";
    testfiles::writebytes(dir.filePath("temp.html"), written);
    const Result<TextFile> text = readcodeview(dir.filePath("temp.html"), written.size(), fingerprint(written));
    QVERIFY(text);
    QCOMPARE(text->text.toUtf8(), QByteArray("<HTML>\r\n   \r\nx\r\nlast\r\n"));

    // Only what was just written is read back: a file changed or replaced since (a link to a file without end, the
    // same size with other bytes) is refused.
    QVERIFY(QFile::remove(dir.filePath("temp.html")));
    // The link leads to a file of the proc file system, where the reported size says nothing about
    // how much can be read. The reader has to stop by counting what it reads against the size it
    // was given, or it would not come to an end.
    QVERIFY(QFile::link("/proc/self/pagemap", dir.filePath("temp.html")));
    const Result<TextFile> endless = readcodeview(dir.filePath("temp.html"), written.size(), fingerprint(written));
    QVERIFY(!endless);
    QCOMPARE(endless.error().reason, QString("larger than %1 bytes").arg(written.size()));
    QVERIFY(QFile::remove(dir.filePath("temp.html")));
    // Replacing "last" by "LAST" keeps the length, so the size check passes and it is the
    // fingerprint that gives the change away.
    testfiles::writebytes(dir.filePath("temp.html"), QByteArray(written).replace("last", "LAST"));
    QCOMPARE(readcodeview(dir.filePath("temp.html"), written.size(), fingerprint(written)).error().kind,
             FailureKind::Changed);

    QCOMPARE(readcodeview(dir.filePath("missing.html"), 0, QByteArray()).error().kind, FailureKind::Missing);
    QDir(dir.path()).mkdir("folder.html");
    const Result<TextFile> folder = readcodeview(dir.filePath("folder.html"), 0, QByteArray());
    QVERIFY(!folder);
    QCOMPARE(folder.error().kind, FailureKind::IsFolder);
}

void WizardCore::snippets()
{
    PageShop shop;
    // The snippet is the same item block as in the page, without the table cells around it and
    // without a line end after the closing form tag.
    QCOMPARE(itembuttonsnippet(workedentries.at(1), shop.state.htmlparts, "AUTH").toUtf8(),
             shirtblock().join("\r\n").toUtf8());
    QCOMPARE(itembuttonsnippet(workedentries.at(0), shop.state.htmlparts, "AUTH").toUtf8(),
             mugblock().join("\r\n").toUtf8());
    QCOMPARE(mugblock().size(), 13);
    QCOMPARE(viewcartsnippet(shop.state.htmlparts, "").toUtf8(), cartformlines("", viewbutton).join("\r\n").toUtf8());
    QCOMPARE(emptycartsnippet(shop.state.htmlparts, "AUTH").toUtf8(),
             cartformlines("AUTH", emptybutton).join("\r\n").toUtf8());
}

void WizardCore::itembutton()
{
    PageShop shop(sample);
    ProductTree tree;
    buildproducttree(tree, shop.state, shop.services);
    PageItems items;
    ItemButtonResult result = wizard::itembutton(items, tree, 2, shop.state);
    QCOMPARE(result.text7, mugblock().join("\r\n"));
    // This second press follows the one for the mug on the same list, and afterwards List3 holds
    // the shirt alone. The button replaces the page's items where additem would append to them.
    result = wizard::itembutton(items, tree, 4, shop.state);
    QCOMPARE(result.text7, shirtblock().join("\r\n"));
    QCOMPARE(result.hint, QString("Cotton shirt contains price codes: S, M, L"));
    QCOMPARE(items.List3, QStringList{workedentries.at(1)});
    QVERIFY(!items.savedflag);

    result = wizard::itembutton(items, tree, 6, shop.state);
    QVERIFY(result.text7.isEmpty());
    QCOMPARE(result.hint, QString("M This is not a selectable item."));
    // A leaf gives just the hint here and leaves notselectable as it was, unlike the refusal in
    // additem. The shirt from the press before is gone from the list too, so the list is emptied
    // even when nothing can be added.
    QVERIFY(!items.notselectable);
    QVERIFY(items.List3.isEmpty());
}

void WizardCore::loadjavafileLines()
{
    PageShop shop;
    shop.javafile("<script>\r\n\r\n  \r\nfunction a() {}\n\n\rend</script>");
    // Empty lines are dropped whichever line end they have, the line of two blanks stays, and each
    // remaining line, the last included, ends with CR LF. This is the same treatment that Code
    // View gives a page.
    QCOMPARE(loadjavafile(shop.state, shop.services).toUtf8(),
             QByteArray("<script>\r\n  \r\nfunction a() {}\r\nend</script>\r\n"));
    shop.javafile("");
    // An empty file is still the shop's own library, so it gives empty text without a message and
    // without turning to the installed copy.
    QCOMPARE(loadjavafile(shop.state, shop.services), QString());
    QVERIFY(shop.services.calls.isEmpty());
}

void WizardCore::loadjavafileMissingAndFallback()
{
    // No javaTW.js in the shop: the installed copy (the source tree's share/ here) is read, with no message.
    PageShop shop;
    const QString installed = installedjavafile();
    QVERIFY(!installed.isEmpty());
    const QString text = loadjavafile(shop.state, shop.services);
    QVERIFY(text.startsWith("<script"));
    QVERIFY(shop.services.calls.isEmpty());

    // An unreadable file in the shop (a folder at its path): the message once, and "".
    QDir(shop.dir.path()).mkdir(javafilename);
    QCOMPARE(loadjavafile(shop.state, shop.services), QString());
    QCOMPARE(shop.services.textsof(CallKind::Message),
             QStringList{"No Java File Found.  Please restart the application.  If the error continues reinstall the "
                         "program."});
    // A page is still written, with an empty line for the library.
    const Page page = buildpage(shop.state, shop.services, {}, PageOptions{});
    QVERIFY(page.text().startsWith("<HTML>\r\n<HEAD>\r\n<TITLE>\r\n</TITLE>\r\n\r\n</HEAD>\r\n"));
    // Building the page loads the library again, so the same message is shown a second time. One
    // came from the direct call above.
    QCOMPARE(shop.services.callsof(CallKind::Message).size(), 2);
}

void WizardCore::shippedLibrary()
{
    // The source folder comes from the environment the tests are run with. Without
    // TRADEWICK_SOURCE_DIR the path would lead to /share and the first check would fail.
    const QString path = qEnvironmentVariable("TRADEWICK_SOURCE_DIR") + "/share/javaTW.js";
    const QString text = QString::fromUtf8(testfiles::readbytes(path));
    QVERIFY(text.startsWith("<script"));
    QVERIFY(text.trimmed().endsWith("</script>"));
    QCOMPARE(text.count("<script"), 1);

    // The endpoint in its one variable at the top agrees with the program's built-in cart host.
    const QStringList lines = textcodec::splitlines(text);
    const QString endpoint =
        "var tradewickCartUrl = \"http://" + settings::defaultcarthost() + "/cgi-bin/tradewick_shop.cmd\";";
    // value(0) gives an empty string when no line holds the variable, so the comparison fails with
    // both texts shown and does not read beyond the list.
    QCOMPARE(lines.filter("tradewickCartUrl =").value(0), endpoint);
    // The address stands in the library once, in that variable. The script has no second copy that
    // would be left behind when a shop changes its cart address.
    QCOMPARE(text.count("cgi-bin/tradewick_shop.cmd"), 1);
    for (const char *name :
         {"function addToCart(", "function isANumber(", "function showMyCart(", "function emptyCart("})
        QVERIFY2(text.contains(name), name);

    // The script's body parses.
    const QString node = QStandardPaths::findExecutable("node");
    if (node.isEmpty())
        QSKIP("node is not installed");
    QTemporaryDir dir;
    // node reads plain JavaScript, so the text between the end of the opening script tag and the
    // last closing tag is cut out. With --check it parses the file and does not run it.
    const qsizetype open = text.indexOf('>') + 1;
    testfiles::writebytes(dir.filePath("body.js"), text.mid(open, text.lastIndexOf("</script>") - open).toUtf8());
    QProcess check;
    check.start(node, {"--check", dir.filePath("body.js")});
    QVERIFY(check.waitForFinished(30000));
    QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());
}

void WizardCore::classicSnippetOfEitherCall()
{
    // The classic item snippet is the same whether asked for by the shop's style or by its parts.
    ModernShop shop;
    // One call gets the shop's settings, whose default style is classic, and the other gets the
    // fragments and the Authenticode directly. Both must lead to the same item block.
    QCOMPARE(itembuttonsnippet(modernshirt, shop.state, ShopSettings()),
             itembuttonsnippet(modernshirt, shop.state.htmlparts, "AUTH"));
}

void WizardCore::libraryWrittenInUtf8()
{
    // A library in Windows-1252 goes into the UTF-8 page as its text, in UTF-8, after the page's charset.
    ModernShop shop;
    // The single byte E9 is not UTF-8, so the file counts as Windows-1252. The modern page has to
    // turn it into the two bytes C3 A9, while the classic page at the end of the test keeps E9.
    shop.write("javaTW.js", "<script>\r\n// caf\xe9\r\n</script>\r\n");
    const Page page = shop.page({modernmug}, modern(PageKind::Preview, true, "", "", ""));
    QVERIFY(page.bytes().contains("<script>\r\n// caf\xc3\xa9\r\n</script>\r\n</head>"));
    // The charset has to come before the library, because a browser must know the encoding before
    // it meets the first character outside ASCII.
    QVERIFY(page.bytes().indexOf("<meta charset=\"utf-8\">") < page.bytes().indexOf("<script>"));
    QCOMPARE(page.format.encoding, TextEncoding::Utf8);
    // The classic page keeps the library's own bytes.
    const Page classic = shop.page({modernmug}, PageOptions());
    QVERIFY(classic.bytes().contains("// caf\xe9\r\n"));
}

void WizardCore::codePrices_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("prices");
    const QByteArray head = "0,0,Your cart is Empty,--\r\n";
    // Prices come back as the product file holds them, dollar signs included. The codes are given
    // as they stand in an entry, and " M" finds the line for M in spite of its blank.
    QTest::newRow("each code its own line") << head + "T,S,Shirt,1\r\nT,M,Shirt,$2\r\nT,L,Shirt,$$3\r\n"
                                            << QStringList{"S", " M", " L"} << QStringList{"1", "$2", "$$3"};
    // The second Shirt line is for L, so position alone would give " M" the price 3. The code does
    // not match there, and the search among the group's lines finds M with price 2.
    QTest::newRow("the k-th line names another code") << head + "T,S,Shirt,1\r\nT,L,Shirt,3\r\nT,M,Shirt,2\r\n"
                                                      << QStringList{"S", " M", " L"} << QStringList{"1", "2", "3"};
    // When a code appears twice, searching by code alone would give the first price both times.
    // The line at the code's own position is therefore tried first, which gives 1 and then 2.
    QTest::newRow("the same code twice: the k-th line") << head + "T,S,Shirt,1\r\nT,S,Shirt,2\r\n"
                                                        << QStringList{"S", " S"} << QStringList{"1", "2"};
    // M exists only for the Cap, and the second Shirt line names X. No line fits both the
    // description and the code, so the text passed for the purpose, the entry's own cost, is used.
    QTest::newRow("another description's line does not count") << head + "T,S,Shirt,1\r\nU,M,Cap,9\r\nT,X,Shirt,4\r\n"
                                                               << QStringList{"S", " M"} << QStringList{"1", "entry"};
    QTest::newRow("no line with the description") << head + "U,S,Cap,9\r\n" << QStringList{"S"} << QStringList{"entry"};
}

void WizardCore::codePrices()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, prices);
    Shop shop({{"productfile.txt", lines}, {"profile.dbo", "AUTH\r\n"}});
    shop.open();
    const CodePrices lookup(shop.state);
    // The views point into the strings of codes, which stay unchanged to the end of the test.
    QVarLengthArray<QStringView, 16> views;
    for (qsizetype k = 0; k < codes.size(); ++k) {
        QCOMPARE(lookup.price(u"Shirt", k, codes.at(k), u"entry"), prices.at(k));
        views.append(codes.at(k));
    }
    // All of an entry's codes at once, as a page looks them up, give the same.
    QVarLengthArray<QStringView, 8> all;
    // A page asks for the prices of a whole item in one call. The results have to be the same as
    // those found code by code, including the cases that fall back to the entry's cost.
    lookup.all(u"Shirt", views, u"entry", all);
    QStringList texts;
    for (QStringView price : all)
        texts << price.toString();
    QCOMPARE(texts, prices);
}

void WizardCore::readPrices_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("shop");
    QTest::addColumn<QString>("number"); // null: refused
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("shown"); // null: as written
    QTest::addColumn<bool>("own");
    // Both names stand for a null string and only differ in what they say in a row: no number
    // could be read, or the cost is shown as it was written. A null string differs from an empty
    // one, and the test checks that as well.
    const QString refused;
    const QString as;
    // A bare number takes the shop's currency.
    QTest::newRow("bare, shop EUR") << "7.50"
                                    << "EUR"
                                    << "7.50"
                                    << "EUR" << as << false;
    // With no currency of its own and none set for the shop, the cost is read as US dollars. The
    // last column stays false, since nothing in the cost itself named a currency.
    QTest::newRow("bare, no shop currency") << "7.50"
                                            << ""
                                            << "7.50"
                                            << "USD" << as << false;
    QTest::newRow("whole number") << "12"
                                  << "EUR"
                                  << "12"
                                  << "EUR" << as << false;
    // The number is brought into a plain form: a zero is put before a leading point, and the next
    // row shows that surplus zeros at the front go away.
    QTest::newRow("leading point") << ".50"
                                   << "EUR"
                                   << "0.50"
                                   << "EUR" << as << false;
    QTest::newRow("leading zeros") << "007.50"
                                   << "EUR"
                                   << "7.50"
                                   << "EUR" << as << false;
    // One, two and four decimals can be read without doubt. Three cannot, as the row with 1.234
    // shows, because they might just as well be a group of thousands.
    QTest::newRow("four decimals") << "12.3456"
                                   << "EUR"
                                   << "12.3456"
                                   << "EUR" << as << false;
    // Signs and codes before or after, with blanks or none.
    QTest::newRow("euro before") << "\u20AC7.50"
                                 << ""
                                 << "7.50"
                                 << "EUR" << as << true;
    // A comma with two digits after it is a decimal sign and becomes a point. The euro sign in the
    // cost counts for more than the shop's own USD.
    QTest::newRow("euro after, comma") << "7,50 \u20AC"
                                       << "USD"
                                       << "7.50"
                                       << "EUR" << as << true;
    QTest::newRow("code after") << "7.50 EUR"
                                << "SEK"
                                << "7.50"
                                << "EUR" << as << true;
    QTest::newRow("code before") << "EUR 7.50"
                                 << ""
                                 << "7.50"
                                 << "EUR" << as << true;
    QTest::newRow("code touching") << "7.50EUR"
                                   << ""
                                   << "7.50"
                                   << "EUR" << as << true;
    QTest::newRow("pound") << "\u00A31234.5"
                           << "EUR"
                           << "1234.5"
                           << "GBP" << as << true;
    QTest::newRow("shekel") << "\u20AA29.90"
                            << ""
                            << "29.90"
                            << "ILS" << as << true;
    QTest::newRow("rupee") << "\u20B9499"
                           << ""
                           << "499"
                           << "INR" << as << true;
    QTest::newRow("won") << "\u20A912000"
                         << ""
                         << "12000"
                         << "KRW" << as << true;
    QTest::newRow("real, blank") << "R$ 29,90"
                                 << ""
                                 << "29.90"
                                 << "BRL" << as << true;
    // The letters before the dollar sign name the country, so the shop's CAD does not change the
    // reading. A bare "$" in the same shop would be Canadian.
    QTest::newRow("US dollar") << "US$7.50"
                               << "CAD"
                               << "7.50"
                               << "USD" << as << true;
    QTest::newRow("HK dollar") << "HK$88"
                               << ""
                               << "88"
                               << "HKD" << as << true;
    QTest::newRow("C dollar") << "C$5"
                              << ""
                              << "5"
                              << "CAD" << as << true;
    QTest::newRow("A dollar") << "A$5"
                              << ""
                              << "5"
                              << "AUD" << as << true;
    QTest::newRow("NZ dollar") << "NZ$5"
                               << ""
                               << "5"
                               << "NZD" << as << true;
    QTest::newRow("S dollar") << "S$5"
                              << ""
                              << "5"
                              << "SGD" << as << true;
    // The signs the shop's currency settles.
    QTest::newRow("$ in a CAD shop") << "$7.50"
                                     << "CAD"
                                     << "7.50"
                                     << "CAD" << as << true;
    // The shop's currency decides about "$" only when it is itself a dollar currency. The euro is
    // not, so the sign falls back to US dollars.
    QTest::newRow("$ in a EUR shop") << "$7.50"
                                     << "EUR"
                                     << "7.50"
                                     << "USD" << as << true;
    QTest::newRow("$ without a shop currency") << "$7.50"
                                               << ""
                                               << "7.50"
                                               << "USD" << as << true;
    // The sign is shared by two currencies. A shop that uses CNY gets its own, and the next row
    // shows that elsewhere it means JPY.
    QTest::newRow("yen in a CNY shop") << "\u00A5500"
                                       << "CNY"
                                       << "500"
                                       << "CNY" << as << true;
    QTest::newRow("yen elsewhere") << "\u00A5500"
                                   << "EUR"
                                   << "500"
                                   << "JPY" << as << true;
    QTest::newRow("kr in a SEK shop") << "49,95 kr"
                                      << "SEK"
                                      << "49.95"
                                      << "SEK" << as << true;
    QTest::newRow("kr before, NOK shop") << "kr 49,95"
                                         << "NOK"
                                         << "49.95"
                                         << "NOK" << as << true;
    QTest::newRow("kr. in a DKK shop") << "kr. 49,95"
                                       << "DKK"
                                       << "49.95"
                                       << "DKK" << as << true;
    // "kr" has no currency to fall back on, so in a EUR shop the cost is refused. The last column
    // is still true: the cost does carry a sign, and the shop's code must not be added behind it.
    QTest::newRow("kr in a EUR shop") << "49,95 kr"
                                      << "EUR" << refused << "" << as << true;
    // Thousands separators.
    QTest::newRow("comma thousands") << "\u00A31,234.50"
                                     << ""
                                     << "1234.50"
                                     << "GBP" << as << true;
    // When two different signs are used, the last one is the decimal sign and the other separates
    // thousands. "1.234,50" is therefore 1234.50 and not 1.234.
    QTest::newRow("point thousands") << "1.234,50 \u20AC"
                                     << ""
                                     << "1234.50"
                                     << "EUR" << as << true;
    QTest::newRow("no-break blank thousands") << "1\u00A0234,50 \u20AC"
                                              << ""
                                              << "1234.50"
                                              << "EUR" << as << true;
    QTest::newRow("apostrophe thousands") << "1'234.50 CHF"
                                          << ""
                                          << "1234.50"
                                          << "CHF" << as << true;
    QTest::newRow("blank thousands, whole") << "1 234"
                                            << "EUR"
                                            << "1234"
                                            << "EUR" << as << false;
    QTest::newRow("several thousands") << "1,234,567.89"
                                       << "USD"
                                       << "1234567.89"
                                       << "USD" << as << false;
    // Two points cannot both be decimal signs, and the groups after them have three digits each,
    // so these are thousands. With a single point, as in 1.234, the question would stay open.
    QTest::newRow("thousands, no decimals") << "1.234.567"
                                            << "EUR"
                                            << "1234567"
                                            << "EUR" << as << false;
    // A minus, before or after the sign.
    QTest::newRow("minus") << "-7.50"
                           << "EUR"
                           << "-7.50"
                           << "EUR" << as << false;
    QTest::newRow("minus after the sign") << "\u20AC-7.50"
                                          << ""
                                          << "-7.50"
                                          << "EUR" << as << true;
    QTest::newRow("minus before the sign") << "-\u20AC7.50"
                                           << ""
                                           << "-7.50"
                                           << "EUR" << as << true;
    // This is the typographic minus, U+2212, and not the hyphen from the keyboard. The number that
    // comes back uses the plain hyphen in both cases.
    QTest::newRow("minus sign") << "\u22127,50 \u20AC"
                                << ""
                                << "-7.50"
                                << "EUR" << as << true;
    // The product editor's cleaned forms: a point stands for what it replaced.
    QTest::newRow("cleaned euro") << "7.50.\u20AC"
                                  << ""
                                  << "7.50"
                                  << "EUR"
                                  << "7.50 \u20AC" << true;
    // The point between the number and the code is what is left of a blank. It is not read as part
    // of the number, and the shown text gets its blank back.
    QTest::newRow("cleaned code") << "7.50.EUR"
                                  << ""
                                  << "7.50"
                                  << "EUR"
                                  << "7.50 EUR" << true;
    QTest::newRow("cleaned dollar") << "$.7.50"
                                    << "USD"
                                    << "7.50"
                                    << "USD"
                                    << "$ 7.50" << true;
    // Two points stand before the "r": the first for the blank and the second for the letter k.
    // The shown text is restored to "49.95 kr", and the shop's SEK settles which crown is meant.
    QTest::newRow("cleaned kr") << "49.95..r"
                                << "SEK"
                                << "49.95"
                                << "SEK"
                                << "49.95 kr" << true;
    // The text can be restored even though the currency cannot be settled. The page then shows
    // "49.95 kr" but has no number to give.
    QTest::newRow("cleaned kr in a EUR shop") << "49.95..r"
                                              << "EUR" << refused << ""
                                              << "49.95 kr" << true;
    // A point at the end with nothing behind it replaces nothing that could be restored. It is
    // ignored for the number, and the cost is shown as written.
    QTest::newRow("a point after the number") << "7.50."
                                              << "EUR"
                                              << "7.50"
                                              << "EUR" << as << false;
    // What the rule cannot settle is refused.
    QTest::newRow("point and three digits") << "1.234"
                                            << "EUR" << refused << "" << as << false;
    // This could be one thousand two hundred and thirty-four or one and a bit, and nothing in the
    // text decides between them. The shop's currency does not help either, so the cost is refused.
    QTest::newRow("comma and three digits") << "1,234"
                                            << "EUR" << refused << "" << as << false;
    QTest::newRow("won with a comma") << "\u20A912,000"
                                      << "" << refused << "" << as << true;
    // The two marks do not contradict each other in a USD shop, but a cost that names its currency
    // twice is refused without comparing them.
    QTest::newRow("two currencies") << "$7.50 USD"
                                    << "USD" << refused << "" << as << true;
    QTest::newRow("two signs") << "\u20AC7.50 \u00A3"
                               << "" << refused << "" << as << true;
    QTest::newRow("unknown code") << "7.50 XYZ"
                                  << "EUR" << refused << "" << as << false;
    // The word behind the code makes the cost unreadable as a number. The code itself was
    // recognised, though, so the last column is true, whereas an unknown code or lower-case
    // letters leave it false.
    QTest::newRow("a word after the code") << "7.50 EUR each"
                                           << "EUR" << refused << "" << as << true;
    QTest::newRow("lower-case code") << "7.50 eur"
                                     << "EUR" << refused << "" << as << false;
    QTest::newRow("words") << "call us"
                           << "EUR" << refused << "" << as << false;
    QTest::newRow("empty") << ""
                           << "EUR" << refused << "" << as << false;
    QTest::newRow("two numbers") << "5 or 6"
                                 << "EUR" << refused << "" << as << false;
    QTest::newRow("sign between digits") << "7\u20AC50"
                                         << "" << refused << "" << as << true;
    QTest::newRow("two points in a row") << "7..50"
                                         << "EUR" << refused << "" << as << false;
    // After the first group each further group must have exactly three digits. The shop's INR
    // makes no exception for the Indian way of grouping.
    QTest::newRow("groups of two") << "12,34,567"
                                   << "INR" << refused << "" << as << false;
    // One sign cannot separate thousands and decimals in the same number. The next row is the
    // counterpart: two different signs cannot both separate thousands.
    QTest::newRow("thousands and decimal alike") << "1.234.50"
                                                 << "EUR" << refused << "" << as << false;
    QTest::newRow("mixed thousands") << "1,234.567,50"
                                     << "EUR" << refused << "" << as << false;
    QTest::newRow("first group too long") << "1234,567.50"
                                          << "EUR" << refused << "" << as << false;
    // The point might belong to .50 or might stand for a blank before 50. In "$.7.50" the second
    // point settles it, but here there is none, so the cost is refused.
    QTest::newRow("point after a sign, no other") << "$.50"
                                                  << "USD" << refused << "" << as << true;
    QTest::newRow("two minus") << "--7"
                               << "EUR" << refused << "" << as << false;
    QTest::newRow("minus after the number") << "7.50-"
                                            << "EUR" << refused << "" << as << false;
}

void WizardCore::readPrices()
{
    QFETCH(QString, cost);
    QFETCH(QString, shop);
    QFETCH(QString, number);
    QFETCH(QString, currency);
    QFETCH(QString, shown);
    QFETCH(bool, own);
    const PriceReading r = readprice(cost, shop);
    // A null number in the row means that the cost must be refused. The number and the currency
    // are compared only when it was read, so the empty currency in the refused rows makes no
    // statement.
    QCOMPARE(r.read, !number.isNull());
    if (r.read) {
        QCOMPARE(r.number, number);
        QCOMPARE(r.currency, currency);
    }
    QCOMPARE(r.shown, shown);
    // To QCOMPARE a null string and an empty one are equal, so the difference is checked by
    // itself. Null means that the cost is shown as written.
    QCOMPARE(r.shown.isNull(), shown.isNull());
    QCOMPARE(r.owncurrency, own);
}

void WizardCore::lowestOfNumbers()
{
    // Numbers compare by their digits: lengths, fractions of different lengths, minus and zero.
    const QStringList ascending{"-100", "-9.5", "-0.01", "0", "0.001", "0.5", "0.50001", "9.99", "10", "10.5", "100"};
    // Each of the 11 numbers is compared with each, in both orders, so the sign of the result and
    // equality are both covered. A comparison as text would fail here, for example by putting "10"
    // before "9.99".
    for (qsizetype i = 0; i < ascending.size(); ++i)
        for (qsizetype j = 0; j < ascending.size(); ++j)
            QVERIFY2((comparenumbers(ascending.at(i), ascending.at(j)) < 0) == (i < j) &&
                         (comparenumbers(ascending.at(i), ascending.at(j)) == 0) == (i == j),
                     qPrintable(ascending.at(i) + " " + ascending.at(j)));
    // Zeros at the end of the fraction do not count, and minus zero equals zero. An equal result
    // therefore does not mean equal text.
    QCOMPARE(comparenumbers(u"7.50", u"7.5"), 0);
    QCOMPARE(comparenumbers(u"-0.00", u"0"), 0);
}

void WizardCore::modernPrices_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QByteArray>("prices"); // from "<p>Price: " to the form
    // The price is a plain number with a point and the currency is a three-letter code, whatever
    // the visible price looks like. The name is written just for a group, where it holds the price
    // code of the offer; a single item has one offer without it.
    const auto offer = [](const QByteArray &name, const QByteArray &price, const QByteArray &currency) {
        return "<div itemprop=\"offers\" itemscope itemtype=\"https://schema.org/Offer\">" +
               (name.isEmpty() ? QByteArray() : "<meta itemprop=\"name\" content=\"" + name + "\">") +
               "<meta itemprop=\"price\" content=\"" + price + "\"><meta itemprop=\"priceCurrency\" content=\"" +
               currency + "\"></div>\r\n";
    };
    QTest::newRow("own sign, shop EUR") << "P1,P1,Mug,\u20AC7.50~s,,#1"
                                        << "EUR"
                                        << "<p>Price: <bdi>&#8364;7.50</bdi></p>\r\n" + offer("", "7.50", "EUR");
    // A bare number gets the shop's code behind it. A cost with a sign or code of its own is shown
    // as it stands, so "7.50 EUR" does not become "7.50 EUR EUR".
    QTest::newRow("bare, shop EUR") << "P1,P1,Mug,7.50~s,,#1"
                                    << "EUR"
                                    << "<p>Price: <bdi>7.50 EUR</bdi></p>\r\n" + offer("", "7.50", "EUR");
    QTest::newRow("own code, shop EUR") << "P1,P1,Mug,7.50 EUR~s,,#1"
                                        << "EUR"
                                        << "<p>Price: <bdi>7.50 EUR</bdi></p>\r\n" + offer("", "7.50", "EUR");
    // The shop's EUR does not turn a dollar price into euros. The offer says USD, in agreement
    // with the sign the shopper sees.
    QTest::newRow("dollar kept, shop EUR") << "P1,P1,Mug,$7.50~s,,#1"
                                           << "EUR"
                                           << "<p>Price: <bdi>$7.50</bdi></p>\r\n" + offer("", "7.50", "USD");
    QTest::newRow("cleaned kr, shop SEK") << "P1,P1,Mug,49.95..r~s,,#1"
                                          << "SEK"
                                          << "<p>Price: <bdi>49.95 kr</bdi></p>\r\n" + offer("", "49.95", "SEK");
    // A sign of the table whose number is refused: no code added, and no offer.
    QTest::newRow("kr in a EUR shop") << "P1,P1,Mug,49,95 kr~s,,#1"
                                      << "EUR" << QByteArray("<p>Price: <bdi>49,95 kr</bdi></p>\r\n");
    // A Cost without a number is no price to mark; one whose number is refused still is.
    QTest::newRow("words, shop EUR") << "P1,P1,Mug,call us~s,,#1"
                                     << "EUR" << QByteArray("<p>Price: <bdi>call us</bdi></p>\r\n");
    QTest::newRow("words, no currency") << "P1,P1,Mug,call us~s,,#1"
                                        << "" << QByteArray("<p>Price: <bdi>call us</bdi></p>\r\n");
    // The number is refused because of its three digits after the point, but it is plainly a
    // price, so the shop's code is still added to the text. The offer is left out, since it would
    // need a definite number.
    QTest::newRow("unread number, shop EUR") << "P1,P1,Mug,1.234~s,,#1"
                                             << "EUR" << QByteArray("<p>Price: <bdi>1.234 EUR</bdi></p>\r\n");
    // Without a shop currency: "$" only before a Cost without a currency of its own, and no microdata.
    QTest::newRow("bare, no currency") << "P1,P1,Mug,7.50~s,,#1"
                                       << "" << QByteArray("<p>Price: <bdi>$7.50</bdi></p>\r\n");
    QTest::newRow("own sign, no currency") << "P1,P1,Mug,\u20AC7.50~s,,#1"
                                           << "" << QByteArray("<p>Price: <bdi>&#8364;7.50</bdi></p>\r\n");
    QTest::newRow("dollar, no currency") << "P1,P1,Mug,$7.50~s,,#1"
                                         << "" << QByteArray("<p>Price: <bdi>$7.50</bdi></p>\r\n");
    // A group: "from" its lowest when every price reads in one currency.
    QTest::newRow("group from") << "G1,a,Box,5.00~o,a, b,#2"
                                << "EUR"
                                << "<p>Price: from <bdi>3.00 EUR</bdi></p>\r\n" + offer("a", "5.00", "EUR") +
                                       offer("b", "3.00", "EUR");
    // Code c costs "abc" in the product file, so the lowest price is not known for certain. The
    // line shows the entry's own cost without "from", and offers are written for a and b alone.
    QTest::newRow("group with an unread price")
        << "G2,a,Bag,5.00~o,a, b, c,#3"
        << "EUR"
        << "<p>Price: <bdi>5.00 EUR</bdi></p>\r\n" + offer("a", "5.00", "EUR") + offer("b", "3.00", "EUR");
    // Code b costs 3 pounds. Prices in two currencies cannot be compared, so there is no "from",
    // but each offer is complete in its own currency.
    QTest::newRow("group in two currencies")
        << "G3,a,Cap,5.00~o,a, b,#2"
        << "EUR"
        << "<p>Price: <bdi>5.00 EUR</bdi></p>\r\n" + offer("a", "5.00", "EUR") + offer("b", "3.00", "GBP");
}

void WizardCore::modernPrices()
{
    QFETCH(QString, entry);
    QFETCH(QString, currency);
    QFETCH(QByteArray, prices);
    // The entries in the rows carry one cost, that of the first line. The prices of the other
    // codes come from these lines, which is why each group used in a row has to be here. The pound
    // sign's bytes stand in a string of their own because the digit 3 after them would be taken
    // into the hex escape.
    Shop shop({{"productfile.txt", "0,0,Your cart is Empty,--\r\n"
                                   "G1,a,Box,5.00\r\nG1,b,Box,3.00\r\n"
                                   "G2,a,Bag,5.00\r\nG2,b,Bag,3.00\r\nG2,c,Bag,abc\r\n"
                                   "G3,a,Cap,5.00\r\nG3,b,Cap,\xc2\xa3"
                                   "3.00\r\n"},
               {"profile.dbo", "AUTH\r\n"}});
    shop.open();
    const QByteArray snippet =
        modernitemsnippet(entry, shop.state, ShopSettings{PageStyle::Modern, "", "", currency}).toUtf8();
    // The cut runs from the price line to the form, so it holds the visible price and the offers
    // and nothing else. If the form came first, the check on the positions would fail before the
    // slice is taken.
    const qsizetype from = snippet.indexOf("<p>Price: ");
    const qsizetype to = snippet.indexOf("<form");
    QVERIFY(from >= 0 && to > from);
    QCOMPARE(snippet.sliced(from, to - from), prices);
}

void WizardCore::languageTags_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("valid");
    QTest::newRow("two letters") << "en" << true;
    QTest::newRow("three letters") << "gsw" << true;
    QTest::newRow("region") << "de-CH" << true;
    QTest::newRow("script and region") << "zh-Hant-TW" << true;
    // A subtag after the first may have up to eight letters or digits. This one has exactly eight,
    // and the row with nine is refused.
    QTest::newRow("eight-character subtag") << "de-1996abcd" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("one letter") << "e" << false;
    QTest::newRow("four letters") << "engl" << false;
    QTest::newRow("digit first") << "1x" << false;
    QTest::newRow("empty subtag") << "en-" << false;
    QTest::newRow("nine-character subtag") << "en-123456789" << false;
    QTest::newRow("underscore") << "en_US" << false;
    // The tag is written into an attribute of the page, where a quote would end the value.
    QTest::newRow("quote") << "en\"" << false;
    // The letter counts as a letter in Unicode, but a tag may use ASCII letters only. A check with
    // QChar::isLetter would let it through.
    QTest::newRow("non-ASCII letter") << "\u00e9n" << false;
}

void WizardCore::languageTags()
{
    QFETCH(QString, tag);
    QFETCH(bool, valid);
    QCOMPARE(validlanguagetag(tag), valid);
}

void WizardCore::currencyCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    QTest::newRow("EUR") << "EUR" << true;
    QTest::newRow("lower case") << "eur" << false;
    QTest::newRow("two letters") << "EU" << false;
    QTest::newRow("four letters") << "EURO" << false;
    QTest::newRow("a sign") << "$" << false;
    QTest::newRow("empty") << "" << false;
}

void WizardCore::currencyCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QCOMPARE(validcurrencycode(code), valid);
}

void WizardCore::pageStyleNames_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("style"); // the word names a style
    QTest::newRow("classic") << "classic" << true;
    QTest::newRow("modern") << "modern" << true;
    // Names are matched exactly, without regard for similar spellings. The settings file and the
    // command line words therefore have one spelling for each style.
    QTest::newRow("another case") << "Modern" << false;
    QTest::newRow("a blank around") << " modern" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("another word") << "fancy" << false;
}

void WizardCore::pageStyleNames()
{
    // Name, style, name: each way round the same, and every style has a name that names it.
    QFETCH(QString, word);
    QFETCH(bool, style);
    const std::optional<PageStyle> named = pagestylenamed(word);
    QCOMPARE(named.has_value(), style);
    if (named)
        QCOMPARE(pagestylename(*named), word);
    // Count is the end marker of the styles. A style added before it without a name, or with a
    // name that leads to another style, fails in this loop even if no row mentions it.
    for (int i = 0; i < int(PageStyle::Count); ++i)
        QCOMPARE(pagestylenamed(pagestylename(PageStyle(i))), std::optional<PageStyle>(PageStyle(i)));
    QCOMPARE(pagestylechoices("|"), QString("classic|modern"));
}

void WizardCore::shopSettingsRoundTrip()
{
    Shop shop;
    // The title gathers the characters that mean something in an INI file: quotes, semicolon,
    // comma, equals sign, hash and backslash, with a letter outside ASCII. Written without
    // escaping, it would be cut short or read as a list.
    const ShopSettings written{PageStyle::Modern, "Ann's; \"Caf\u00e9\" = #1, \\ shop", "de-CH", "CHF"};
    QVERIFY(writeshopsettings(shop.path(shopsettingsname), written));
    const QByteArray bytes = shop.read(shopsettingsname);
    // QSettings' own INI format, in UTF-8.
    QVERIFY(bytes.startsWith("[page]\n"));
    QVERIFY(bytes.contains("style=modern\n"));
    QVERIFY(bytes.contains("Caf\xc3\xa9"));
    const Result<ShopSettings> read = readshopsettings(shop.path(shopsettingsname));
    QVERIFY(read);
    QCOMPARE(read->title, written.title);
    QVERIFY(*read == written);
    // Nothing else is left in the shop folder.
    QCOMPARE(shop.files(), QStringList{shopsettingsname});
}

void WizardCore::shopSettingsAsQtWritesThem_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "Ann's shop";
    QTest::newRow("empty") << "";
    QTest::newRow("quotes") << "The \"best\" 'shop'";
    QTest::newRow("= ; , #") << "a=b; c, #1";
    QTest::newRow("backslashes") << "C:\\shop\\ \\";
    QTest::newRow("line breaks") << "one\r\ntwo\nthree\r";
    // The literal is split after \x1b because the F that follows is a hex digit and would be taken
    // into the escape.
    QTest::newRow("tab, bell, escape, DEL") << "a\tb\a\x1b"
                                               "F\x7f";
    // QSettings writes control characters as hex escapes of varying length. A digit or a letter up
    // to f right behind one would be read as part of it, so the writer has to escape that
    // character as well.
    QTest::newRow("a control before a digit") << QString("v") + QChar(1) + "2" + QChar(0x1F) + "a";
    QTest::newRow("U+0000") << QString("nul") + QChar(0) + "1";
    QTest::newRow("non-ASCII") << "Caf\u00e9 \u65e5\u672c \U0001F600 \u05e9\u05dc\u05d5\u05dd";
    QTest::newRow("U+FEFF and U+2028 first") << QString(QChar(0xFEFF)) + QChar(0x2028) + "x";
    // Blanks at the ends are lost when an INI value is read without quotes, so a title like this
    // must be written in quotes.
    QTest::newRow("blanks at both ends") << "  Ann  ";
    // QSettings uses "@" at the start of a value for its own forms such as @Invalid(). A text that
    // begins with it has to be marked, or it would be read as one of those.
    QTest::newRow("begins with @") << "@home";
    QTest::newRow("brackets") << "[page]";
    QTest::newRow("percent") << "100% %2F";
}

void WizardCore::shopSettingsAsQtWritesThem()
{
    // shop.ini is written byte for byte as QSettings writes the same settings, and read back the same both by this
    // reader and by QSettings (as the versions that read it through QSettings do). No temporary folder takes part:
    // one that is a file does not matter.
    QFETCH(QString, title);
    Shop shop;
    const ShopSettings written{PageStyle::Modern, title, "de-CH", "CHF"};
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // TMPDIR now names a regular file, so a temporary file created there would fail and show in
    // the results. It is set back before the first check, because a failed check leaves the test
    // at once.
    qputenv("TMPDIR", shop.path("not-a-folder").toLocal8Bit());
    testfiles::writebytes(shop.path("not-a-folder"), "x");
    const Result<> stored = writeshopsettings(shop.path(shopsettingsname), written);
    const Result<ShopSettings> read = readshopsettings(shop.path(shopsettingsname));
    qputenv("TMPDIR", tmpdir);
    QVERIFY(stored);
    QVERIFY(read);
    QCOMPARE(read->title, title);
    QVERIFY(*read == written);

    QTemporaryDir qt;
    {
        // The inner block ends the life of this QSettings, and its destructor writes the file out.
        // Without the block qt.ini might still be missing or incomplete when it is compared.
        QSettings ini(qt.filePath("qt.ini"), QSettings::IniFormat);
        ini.setValue("page/style", "modern");
        ini.setValue("page/title", title);
        ini.setValue("page/lang", "de-CH");
        ini.setValue("page/currency", "CHF");
    }
    // The whole file is compared, so the order of the keys, the escapes and the line ends must all
    // be as Qt writes them on this system.
    QCOMPARE(shop.read(shopsettingsname), testfiles::readbytes(qt.filePath("qt.ini")));
    const QSettings earlier(shop.path(shopsettingsname), QSettings::IniFormat);
    QCOMPARE(earlier.status(), QSettings::NoError);
    // Qt's own reader drops a U+FEFF that begins a value, which its writer writes as it is: that one title reads
    // shorter there, as it always did.
    QCOMPARE(earlier.value("page/title").toString(), title.startsWith(QChar(0xFEFF)) ? title.mid(1) : title);
    QCOMPARE(earlier.value("page/style").toString(), QString("modern"));
}

void WizardCore::shopSettingsAsQtReadsThem_data()
{
    // The rows hold no expected values: the test asks QSettings itself about the same file.
    // Another odd form can be covered by adding just its bytes.
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("CR LF") << QByteArray("[page]\r\ntitle=Ann\r\nstyle=modern\r\n");
    QTest::newRow("blanks around") << QByteArray("[page]\n  title =  x  y  \n");
    QTest::newRow("a comment") << QByteArray("[page]\n;title=not this\ntitle=this\n");
    QTest::newRow("a later key wins") << QByteArray("[page]\ntitle=first\ntitle=second\n");
    QTest::newRow("quoted parts") << QByteArray("[page]\ntitle=\"a\" \"b\" c\n");
    QTest::newRow("a list") << QByteArray("[page]\ntitle=a,b\n");
    QTest::newRow("a quoted comma") << QByteArray("[page]\ntitle=\"a,b\"\n");
    QTest::newRow("escapes") << QByteArray("[page]\ntitle=\\x41\\101\\u0042\\q\\t|\n");
    QTest::newRow("a continued line") << QByteArray("[page]\ntitle=a\\\n b\n");
    QTest::newRow("a byte-order mark") << QByteArray("\xEF\xBB\xBF[page]\ntitle=bom\n");
    QTest::newRow("not UTF-8") << QByteArray("[page]\ntitle=\xE9t\xE9\n");
    QTest::newRow("@ forms") << QByteArray("[page]\ntitle=@String(ab)\nstyle=@@modern\nlang=@Invalid()\n");
    QTest::newRow("another section") << QByteArray("[General]\ntitle=no\n[PAGE]\ntitle=no\n[page]\nstyle=modern\n");
    QTest::newRow("a key without a value") << QByteArray("[page]\ntitle=t\nstyle\nlang=x\n");
    QTest::newRow("a section not closed") << QByteArray("[page\ntitle=t\n");
}

void WizardCore::shopSettingsAsQtReadsThem()
{
    // A shop.ini written by hand or by another program reads as QSettings reads it.
    QFETCH(QByteArray, file);
    Shop shop({{shopsettingsname, file}});
    const QSettings qt(shop.path(shopsettingsname), QSettings::IniFormat);
    const Result<ShopSettings> read = readshopsettings(shop.path(shopsettingsname));
    // The two readers must agree on whether the file can be read at all, not only on its values. A
    // file that QSettings reports an error for has to be refused as Invalid.
    QCOMPARE(bool(read), qt.status() == QSettings::NoError);
    if (!read) {
        QCOMPARE(read.error().kind, FailureKind::Invalid);
        return;
    }
    // The title and the style are compared, but not the language. readshopsettings counts a tag
    // that is not well formed as not given, while QSettings would hand it over as it is.
    QCOMPARE(read->title, qt.value("page/title").toString());
    QCOMPARE(read->style == PageStyle::Modern, qt.value("page/style").toString() == "modern");
}

void WizardCore::shopSettingsMissingAndBad()
{
    Shop shop;
    // A missing file: the classic page and empty values.
    const Result<ShopSettings> missing = readshopsettings(shop.path(shopsettingsname));
    QVERIFY(missing);
    QVERIFY(*missing == ShopSettings());
    // Values that are not well formed count as not given.
    shop.write(shopsettingsname, "[page]\r\nstyle=fancy\r\ntitle=Ann\r\nlang=en_US\r\ncurrency=eur\r\n");
    const Result<ShopSettings> bad = readshopsettings(shop.path(shopsettingsname));
    QVERIFY(bad);
    // Each value is judged by itself: the unknown style falls back to classic, and the language
    // and the currency become empty, but the good title between them is kept.
    QVERIFY(*bad == (ShopSettings{PageStyle::Classic, "Ann", "", ""}));
    // A folder at its path, or a file far larger than the settings, is refused with the reason.
    QDir(shop.dir.path()).remove(shopsettingsname);
    QVERIFY(QDir(shop.dir.path()).mkdir(shopsettingsname));
    const Result<ShopSettings> folder = readshopsettings(shop.path(shopsettingsname));
    QVERIFY(!folder);
    QCOMPARE(folder.error().kind, FailureKind::IsFolder);
    // The folder has to go before a file can be written under the same name.
    QVERIFY(QDir(shop.path(shopsettingsname)).removeRecursively());
    shop.write(shopsettingsname, "[page]\r\ntitle=" + QByteArray(100000, 'x') + "\r\n");
    QCOMPARE(readshopsettings(shop.path(shopsettingsname)).error().kind, FailureKind::TooLong);
}

void WizardCore::shopSettingsWriteFailureKeepsFile()
{
    Shop shop;
    const QByteArray before = "[page]\nstyle=classic\n";
    shop.write(shopsettingsname, before);
    testfiles::FolderLock lock(shop.dir.path());
    // In a locked folder shop.ini itself could still be overwritten in place, while a new file
    // cannot be made. The write has to fail here, which shows that the settings are not written
    // straight over the old ones. Where the lock has no effect there is nothing to test.
    if (!lock.locked())
        QSKIP("the folder cannot be made to refuse new files here");
    const Result<> written = writeshopsettings(shop.path(shopsettingsname), {PageStyle::Modern, "x", "", ""});
    QVERIFY(!written);
    QCOMPARE(written.error().kind, FailureKind::WriteFailed);
    lock.release();
    QCOMPARE(shop.read(shopsettingsname), before);
}

void WizardCore::cartScheme_data()
{
    // The ranking: TRADEWICK_CART_SCHEME, then the shop's choice, then the style's default.
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<PageStyle>("style");
    QTest::addColumn<int>("choice"); // -1: not chosen, 0: http, 1: https
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("bydefault");
    const PageStyle classic = PageStyle::Classic;
    const PageStyle modern = PageStyle::Modern;
    QTest::newRow("classic, nothing set") << QByteArray() << classic << -1 << "http" << false;
    // The last column is true only where https comes from the style alone. As soon as the
    // environment or the shop's choice decides, it is false, even if the answer is https again.
    QTest::newRow("modern, nothing set") << QByteArray() << modern << -1 << "https" << true;
    QTest::newRow("classic chose https") << QByteArray() << classic << 1 << "https" << false;
    QTest::newRow("modern chose http") << QByteArray() << modern << 0 << "http" << false;
    QTest::newRow("modern chose https") << QByteArray() << modern << 1 << "https" << false;
    QTest::newRow("environment http over the modern default") << QByteArray("http") << modern << -1 << "http" << false;
    QTest::newRow("environment http over a choice") << QByteArray("http") << classic << 1 << "http" << false;
    QTest::newRow("environment https over a choice") << QByteArray("https") << modern << 0 << "https" << false;
    // The setting is compared exactly. A value that is not "http" or "https" counts as not set, so
    // the style's default applies: http here for classic, https in the next row for modern.
    QTest::newRow("upper case is not used") << QByteArray("HTTPS") << classic << -1 << "http" << false;
    QTest::newRow("another scheme is not used") << QByteArray("javascript") << modern << -1 << "https" << true;
}

void WizardCore::cartScheme()
{
    QFETCH(QByteArray, setting);
    QFETCH(PageStyle, style);
    QFETCH(int, choice);
    QFETCH(QString, scheme);
    QFETCH(bool, bydefault);
    ModernShop shop; // its cart host, and the scheme below
    // This setting is made after the shop's own empty one and so replaces it for the rest of the
    // test. The two are undone in the opposite order.
    testfiles::ScopedEnv environment("TRADEWICK_CART_SCHEME", setting);
    ShopSettings settings;
    settings.style = style;
    // With -1 the choice stays empty, which is different from a choice of http. An empty choice
    // lets the style's default through, a false one does not.
    if (choice >= 0)
        settings.carthttps = choice == 1;
    QCOMPARE(cartscheme(settings), scheme);
    QCOMPARE(httpsbydefault(settings), bydefault);
    // Every form of either style's snippets, made for these settings, posts there.
    const QString endpoint = scheme + "://cart.test/cgi-bin/tradewick_shop.cmd";
    QCOMPARE(cartendpointurl(scheme), endpoint);
    PageOptions options;
    options.shop = settings;
    const PageStyleWriters &writers = pagestylewriters(style);
    const bool ismodern = style == PageStyle::Modern;
    const QString action = (ismodern ? "<form action=\"" : "<FORM action=\"") + endpoint + "\"";
    QVERIFY(writers.viewcart(shop.state, options).startsWith(action));
    QVERIFY(writers.emptycart(shop.state, options).startsWith(action));
    // The classic item's form posts through the library; the modern item's form itself.
    if (ismodern)
        QVERIFY(writers.item(modernmug, shop.state, options).contains(action));
}

void WizardCore::cartSchemeWarning_data()
{
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("warning");
    // The first place is the scheme of the library's address, the second that of the cart buttons.
    // In the two rows that use it the arguments are swapped accordingly.
    const QString over = "The JavaScript library javaTW.js sends Buy orders over %1, but the cart buttons post over "
                         "%2 (the cart scheme setting).";
    QTest::newRow("http agrees") << QByteArray("http") << QByteArray("cart.test") << "http://cart.test/x"
                                 << "";
    QTest::newRow("https agrees") << QByteArray("https") << QByteArray("cart.test") << "https://cart.test/x"
                                  << "";
    // Port 443 is what https uses anyway, so an address with it and one without it mean the same
    // place. The next row has the port on the other side, in the setting.
    QTest::newRow(":443 is https's own port")
        << QByteArray("https") << QByteArray("cart.test") << "https://cart.test:443/x"
        << "";
    QTest::newRow(":443 setting") << QByteArray("https") << QByteArray("cart.test:443") << "https://cart.test/x"
                                  << "";
    // Port 80 is not the usual one for https, so the two hosts really differ. The warning is then
    // about the host, and the scheme is not mentioned because it agrees.
    QTest::newRow(":80 is not https's port")
        << QByteArray("https") << QByteArray("cart.test") << "https://cart.test:80/x"
        << "The JavaScript library javaTW.js sends Buy orders to cart.test:80, but the cart buttons post to "
           "cart.test (the cart host setting).";
    QTest::newRow("library on http, setting https")
        << QByteArray("https") << QByteArray("cart.test") << "http://cart.test/x" << over.arg("http", "https");
    QTest::newRow("library on https, setting http")
        << QByteArray("http") << QByteArray("cart.test") << "HTTPS://cart.test/x" << over.arg("https", "http");
}

void WizardCore::cartSchemeWarning()
{
    QFETCH(QByteArray, scheme);
    QFETCH(QByteArray, host);
    QFETCH(QString, library);
    QFETCH(QString, warning);
    testfiles::ScopedEnv hostsetting("TRADEWICK_CART_HOST", host);
    const std::optional<QString> said =
        carthostwarning("var tradewickCartUrl = \"" + library + "\";", QString::fromLatin1(scheme));
    // No warning and an empty text compare as equal here, which lets the rows write "" for a
    // library that agrees with the setting.
    QCOMPARE(said.value_or(QString()), warning);
}

void WizardCore::shopSettingsCartChoiceAsQtWritesIt_data()
{
    QTest::addColumn<int>("choice"); // -1: not chosen, 0: http, 1: https
    QTest::newRow("not chosen: no key") << -1;
    QTest::newRow("http") << 0;
    QTest::newRow("https") << 1;
}

void WizardCore::shopSettingsCartChoiceAsQtWritesIt()
{
    // The choice is a bool as QSettings writes one, among the other keys in Qt's order; without a choice the file
    // is the one earlier versions wrote.
    QFETCH(int, choice);
    Shop shop;
    ShopSettings written{PageStyle::Classic, "Ann", "en", "EUR"};
    // Without a choice nothing is assigned, and the key must then be absent from the file. Writing
    // false instead would turn a shop that has not chosen into one that chose http.
    if (choice >= 0)
        written.carthttps = choice == 1;
    QVERIFY(writeshopsettings(shop.path(shopsettingsname), written));
    QTemporaryDir qt;
    {
        QSettings ini(qt.filePath("qt.ini"), QSettings::IniFormat);
        ini.setValue("page/style", "classic");
        ini.setValue("page/title", "Ann");
        ini.setValue("page/lang", "en");
        ini.setValue("page/currency", "EUR");
        if (choice >= 0)
            ini.setValue("page/carthttps", choice == 1);
    }
    QCOMPARE(shop.read(shopsettingsname), testfiles::readbytes(qt.filePath("qt.ini")));
    const Result<ShopSettings> read = readshopsettings(shop.path(shopsettingsname));
    QVERIFY(read);
    QVERIFY(*read == written);
    // A value that is not a bool as Qt writes one is no choice.
    shop.write(shopsettingsname, "[page]\ncarthttps=yes\nstyle=modern\n");
    // "yes" is neither true nor false in the words Qt writes, so the choice stays empty and the
    // modern style's default goes on applying.
    QVERIFY(!readshopsettings(shop.path(shopsettingsname))->carthttps);
}

void WizardCore::libraryWithScheme_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QByteArray>("page"); // the library as the page holds it
    const QByteArray comment = "// orders go to http://cart.test/ by default\r\n";
    const QByteArray line = "var tradewickCartUrl = \"http://cart.test:8080/cgi-bin/tradewick_shop.cmd\";\r\n";
    const QByteArray secured = "var tradewickCartUrl = \"https://cart.test:8080/cgi-bin/tradewick_shop.cmd\";\r\n";
    const QByteArray after = "var help = \"http://cart.test/help\";\r\n";
    QTest::newRow("https: only the address's scheme") << "https" << comment + line + after << comment + secured + after;
    QTest::newRow("single quotes, no blanks") << "https" << QByteArray("tradewickCartUrl='http://c.test/x';")
                                              << QByteArray("tradewickCartUrl='https://c.test/x';");
    QTest::newRow("upper-case scheme") << "https" << QByteArray("tradewickCartUrl = \"HTTP://c.test/x\"")
                                       << QByteArray("tradewickCartUrl = \"https://c.test/x\"");
    QTest::newRow("already https") << "https" << secured << secured;
    // The function only ever changes http to https. A library that already posts over https keeps
    // doing so, even when the forms use http.
    QTest::newRow("http never undoes https") << "http" << secured << secured;
    QTest::newRow("http keeps http") << "http" << line << line;
    QTest::newRow("no address") << "https" << comment + after << comment + after;
    // An address with a scheme other than http is left alone, since there is no https form of it
    // to change to.
    QTest::newRow("another scheme") << "https" << QByteArray("tradewickCartUrl = \"ftp://c.test/x\"")
                                    << QByteArray("tradewickCartUrl = \"ftp://c.test/x\"");
}

void WizardCore::libraryWithScheme()
{
    QFETCH(QString, scheme);
    QFETCH(QByteArray, library);
    QFETCH(QByteArray, page);
    QCOMPARE(librarywithscheme(QString::fromUtf8(library), scheme).toUtf8(), page);
}

void WizardCore::pageCartSchemeByStyle_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<PageStyle>("style");
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<bool>("noted");
    QTest::newRow("modern, no setting") << QByteArray() << PageStyle::Modern << QByteArray("https") << true;
    QTest::newRow("classic, no setting") << QByteArray() << PageStyle::Classic << QByteArray("http") << false;
    QTest::newRow("TRADEWICK_CART_SCHEME=http keeps modern on http")
        << QByteArray("http") << PageStyle::Modern << QByteArray("http") << false;
}

void WizardCore::pageCartSchemeByStyle()
{
    // A whole page of a shop without a choice: its forms, and for the modern page its copy of the library, post over
    // the style's scheme; the shop's javaTW.js stays as it was; the modern page's default is said.
    QFETCH(QByteArray, setting);
    QFETCH(PageStyle, style);
    QFETCH(QByteArray, scheme);
    QFETCH(bool, noted);
    ModernShop shop;
    testfiles::ScopedEnv environment("TRADEWICK_CART_SCHEME", setting);
    PageOptions options = modern(PageKind::Save, true, "Ann", "en", "USD");
    // modern() has set the modern style; the row's style replaces it, so both styles are tested
    // with the same title, language and currency.
    options.shop.style = style;
    const Page page = shop.page({modernmug}, options);
    const QByteArray bytes = page.bytes();
    const QByteArray action = " action=\"" + scheme + "://cart.test/cgi-bin/tradewick_shop.cmd\"";
    const QByteArray other = scheme == "https" ? "http://cart.test/cgi-bin/tradewick_shop.cmd\""
                                               : "https://cart.test/cgi-bin/tradewick_shop.cmd\"";
    // The modern page has three forms with the cart's address: the item and the two cart buttons.
    // The classic item's form has an empty action, because addToCart sends the order, so two are
    // left.
    QCOMPARE(bytes.count(action), style == PageStyle::Modern ? 3 : 2); // (the item,) View Cart and Empty Cart
    QVERIFY(!bytes.contains(other));
    // In a modern page the library's address is changed to agree with the forms. A classic page
    // holds the library exactly as the shop has it.
    const QByteArray library =
        style == PageStyle::Modern
            ? librarywithscheme(QString::fromUtf8(modernlibrary), QString::fromLatin1(scheme)).toUtf8()
            : modernlibrary;
    QVERIFY(bytes.contains(library));
    QCOMPARE(bytes.contains("var tradewickCartUrl = \"" + scheme + "://cart.test/"), true);
    // The change is made in the page's copy alone. The shop's own file is used by other pages too
    // and must keep its address.
    QCOMPARE(shop.read("javaTW.js"), modernlibrary);
    // The modern page's own copy agrees with its forms: only a classic page over https would be warned of.
    QCOMPARE(page.carthostwarning, std::nullopt);
    QCOMPARE(page.httpsnote.has_value(), noted);
    if (noted)
        QVERIFY(page.httpsnote->startsWith("The cart forms of this modern page post to https://.\n"));
}

void WizardCore::snippetHostPageLibraryTold()
{
    // A snippet is pasted beside the library as it stands: a modern snippet posting over https says that its page's
    // library needs its address changed; one posting over http says nothing.
    ModernShop shop;
    const QString library = QString::fromUtf8(modernlibrary);
    // A whole modern page corrects its own copy of the library, but a snippet lands in a page the
    // program does not write. The change therefore has to be left to the user and is spelled out
    // in the warning.
    const std::optional<QString> https = snippetcarthostwarning(library, "https");
    QVERIFY(https);
    QCOMPARE(*https, QString("The JavaScript library javaTW.js sends Buy orders over http, but the cart buttons post "
                             "over https (the cart scheme setting). The page you paste these buttons into needs its "
                             "library's tradewickCartUrl changed from http:// to https://."));
    QCOMPARE(snippetcarthostwarning(library, "http"), std::nullopt);
    // The viewer names both styles' schemes.
    QCOMPARE(libraryviewernote(library, "http", "https").value_or(QString()),
             QString("The JavaScript library javaTW.js sends Buy orders over http; the classic page's cart buttons "
                     "post over http, the modern page's over https. A modern page's copy of the library is changed "
                     "to https; this file is not."));
    // When both styles post over http, as the library does, there is nothing to tell the user and
    // no note comes back.
    QCOMPARE(libraryviewernote(library, "http", "http"), std::nullopt);
}

// The macro defines main with a QCoreApplication and no window system; modernFormFieldsKept needs
// that object for the program's folder. The slots defined below it belong to the class declared
// above and run just the same.
QTEST_GUILESS_MAIN(WizardCore)
void WizardCore::pagewordsChosenByTag_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("translation"); // empty: the English fallback
    QTest::addColumn<bool>("rtl");
    QTest::newRow("none") << ""
                          << "English (en)" << false;
    QTest::newRow("region falls back to the language") << "de-CH"
                                                       << "German (de)" << false;
    QTest::newRow("any letter case") << "EN-gb"
                                     << "English (en)" << false;
    // "no" is the general tag for Norwegian. It has no translation under that name and is led to
    // Bokmål, as nb-NO is by its language.
    QTest::newRow("no is Bokmal") << "no" << QString::fromUtf8("Norwegian Bokm\xc3\xa5l (nb)") << false;
    QTest::newRow("nb") << "nb-NO" << QString::fromUtf8("Norwegian Bokm\xc3\xa5l (nb)") << false;
    QTest::newRow("zh") << "zh"
                        << "Chinese, Simplified (zh-Hans)" << false;
    QTest::newRow("zh-CN") << "zh-CN"
                           << "Chinese, Simplified (zh-Hans)" << false;
    QTest::newRow("zh-SG") << "zh-SG"
                           << "Chinese, Simplified (zh-Hans)" << false;
    // Chinese without a script is decided by the region: TW and HK read Traditional, CN and SG
    // Simplified, and no region at all Simplified.
    QTest::newRow("zh-TW") << "zh-TW"
                           << "Chinese, Traditional (zh-Hant)" << false;
    QTest::newRow("zh-HK") << "zh-HK"
                           << "Chinese, Traditional (zh-Hant)" << false;
    QTest::newRow("zh-Hant") << "zh-Hant"
                             << "Chinese, Traditional (zh-Hant)" << false;
    // The script is stated outright here and goes before what the region would suggest, so the
    // page is in Simplified Chinese although the region is Taiwan.
    QTest::newRow("the script before the region") << "zh-Hans-TW"
                                                  << "Chinese, Simplified (zh-Hans)" << false;
    QTest::newRow("Hebrew") << "he-IL"
                            << "Hebrew (he)" << true;
    QTest::newRow("Arabic") << "ar"
                            << "Arabic (ar)" << true;
    // The direction does not depend on a translation. The words fall back to English, but the
    // shop's own text is Persian, so the page still runs from right to left.
    QTest::newRow("Persian: no translation, right to left") << "fa"
                                                            << "" << true;
    QTest::newRow("Urdu") << "ur-PK"
                          << "" << true;
    QTest::newRow("a right-to-left script") << "az-Arab"
                                            << "" << true;
    // The script in the tag decides the direction: written in Latin letters, the page runs from
    // left to right, although the language still selects the Arabic words.
    QTest::newRow("a left-to-right script of Arabic") << "ar-Latn"
                                                      << "Arabic (ar)" << false;
    QTest::newRow("a language without a translation") << "ru"
                                                      << "" << false;
    // Tags are compared by whole subtags. "d" begins "de" but must not select German.
    QTest::newRow("a prefix of a tag is no tag") << "d"
                                                 << "" << false;
}

void WizardCore::pagewordsChosenByTag()
{
    QFETCH(QString, tag);
    QFETCH(QString, translation);
    QFETCH(bool, rtl);
    QCOMPARE(translationname(tag), translation);
    const PageWords words = pagewords(tag);
    QCOMPARE(words.rtl, rtl);
    QCOMPARE(words.english, translation.isEmpty());
    QCOMPARE(words.lang, tag.isEmpty() ? QString("en") : tag);
    // The mark is what an element with English words gets inside a page of another language. With
    // a translation it is empty. In a right-to-left page it also sets the direction, since the
    // English words would otherwise inherit the wrong one.
    QCOMPARE(QString(words.mark()), !translation.isEmpty() ? QString()
                                    : rtl                  ? QString(" lang=\"en\" dir=\"ltr\"")
                                                           : QString(" lang=\"en\""));
}

void WizardCore::everyTranslationHasEveryPhrase()
{
    // A phrase with an argument holds its place once, the others none; the range keeps the box's ASCII digits.
    const QList<Word> witharguments{Word::ItemNumber, Word::Price, Word::From, Word::AddToCartItem};
    const QStringList tags = translationtags();
    // A lower limit keeps the loop from passing over an empty or shortened list of translations
    // without a failure.
    QVERIFY(tags.size() >= 20);
    for (const QString &tag : tags) {
        for (int w = 0; w < int(Word::Count); ++w) {
            const Word word = Word(w);
            // The text ARG is handed in for each phrase, also for those without a place for it.
            // Counting it afterwards shows both mistakes: a place that was lost in a translation,
            // and one that does not belong there.
            const QString text = phrase(word, tag, "ARG");
            const QString detail = tag + ": " + text;
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(detail));
            QVERIFY2(!text.contains("{0}"), qPrintable(detail));
            QVERIFY2(text.count("ARG") == (witharguments.contains(word) ? 1 : 0), qPrintable(detail));
        }
        // The dash between 1 and 999 is an en dash, written as bytes. The literal is split after
        // it because the digits of 999 would otherwise be read into the hex escape.
        QVERIFY(phrase(Word::Range, tag)
                    .contains(QString::fromUtf8("1\xe2\x80\x93"
                                                "999")));
        // Every word but the shop's own differs from English in a translation of its own.
        if (tag != "en")
            QVERIFY2(phrase(Word::AddToCart, tag) != phrase(Word::AddToCart, "en"), qPrintable(tag));
    }
}

namespace {
// The fields each form of a page posts, in order: name=value of its inputs, each select's options, and a named
// submit button.
QStringList postedfields(const QString &html)
{
    // Tags are matched in lower case only, as the modern pages write them, so this helper would
    // find nothing in a classic page.
    static const QRegularExpression control(QStringLiteral("<(form|input|select|option|button)\\b([^>]*)>"));
    static const QRegularExpression attribute(QStringLiteral("\\b(name|value)=\"([^\"]*)\""));
    QStringList fields;
    QString select;
    for (auto m = control.globalMatch(html); m.hasNext();) {
        const QRegularExpressionMatch tag = m.next();
        QString name, value;
        for (auto a = attribute.globalMatch(tag.captured(2)); a.hasNext();) {
            // The name and the value are told apart by the attribute and not by their order. One
            // that is absent stays empty, so a hidden field without a value is listed as "buyme=".
            const QRegularExpressionMatch at = a.next();
            (at.captured(1) == "name" ? name : value) = at.captured(2);
        }
        const QString kind = tag.captured(1);
        // A form gives "|" as a separator. A select gives no line itself, but lends its name to
        // the options after it, so the size M comes out as "peaches= M". A button without a name
        // posts nothing and is left out.
        if (kind == "form")
            fields << "|";
        else if (kind == "select")
            select = name;
        else if (kind == "option")
            fields << select + "=" + value;
        else if (kind == "input" || !name.isEmpty())
            fields << name + "=" + value;
    }
    return fields;
}
} // namespace

void WizardCore::modernFormsPostTheSameFieldsInEveryLanguage_data()
{
    QTest::addColumn<QString>("lang");
    // The list has languages with and without a translation and in both directions. The empty tag
    // needs a row name of its own, so it is called "none".
    for (const char *lang : {"", "de", "he", "ja", "zh-TW", "fa", "ru"})
        QTest::newRow(*lang ? lang : "none") << QString(lang);
}

void WizardCore::modernFormsPostTheSameFieldsInEveryLanguage()
{
    // Only what the shopper reads changes with the language: the fields the cart gets stay as they were.
    QFETCH(QString, lang);
    ModernShop shop;
    PageOptions options = modern(PageKind::Save, true, "", lang, "EUR");
    // The buyme value ends at the "|" because it stands in quotes in the page. It is the same for
    // both cart forms, which differ just in the named button.
    const QStringList cart{"autoid=AUTH", "peaches=NA", "buyme={0!0|"};
    const QStringList buy{"q=1", "buyme=", "where=", "spare1=", "spare2="};
    const QStringList mug = QStringList{"|", "autoid=AUTH", "product=A100", "peaches=NA"} + buy;
    const QStringList shirt =
        QStringList{"|", "autoid=AUTH", "product=T200", "peaches=S", "peaches= M", "peaches= L"} + buy;
    // The button's value stays English in each language, because it is posted to the cart. What
    // the shopper reads on the button is the element's text and may be translated.
    const QStringList viewcart = QStringList{"|"} + cart + QStringList{"show=View Shopping Cart"};
    const QStringList emptycart = QStringList{"|"} + cart + QStringList{"empty=Empty My Cart"};
    const QString page = QString::fromUtf8(shop.page({modernmug, modernshirt}, options).bytes());
    // The lists are put together in the order of the forms in the page: the two cart forms first,
    // then the items in the order of the entries.
    QCOMPARE(postedfields(page), viewcart + emptycart + mug + shirt);
    QCOMPARE(postedfields(modernitemsnippet(modernshirt, shop.state, options.shop)), shirt);
    QCOMPARE(postedfields(modernviewcartsnippet("AUTH", options.shop)), viewcart);
    QCOMPARE(postedfields(modernemptycartsnippet("AUTH", options.shop)), emptycart);
}

void WizardCore::englishFallbackMarkedInItsElements()
{
    // In a Russian page the English words say so, each element that holds them; the accessible name that mixes
    // them with the description takes the page's language; a shop without a name is called "Shop" in English.
    ModernShop shop;
    const QByteArray page = shop.page({modernshirt}, modern(PageKind::Preview, true, "", "ru", "")).bytes();
    // Without a shop currency the bare costs of S and M and the "$12.95" of L are all read as US
    // dollars. They can be compared, so the price line says "from" with the lowest, 10.95, and
    // puts a "$" before it.
    for (const QByteArray &marked :
         {QByteArray("<title lang=\"en\">Shop</title>"), QByteArray("<h1 lang=\"en\">Shop</h1>"),
          QByteArray("<p><span lang=\"en\">Price: </span><span lang=\"en\">from </span><bdi>$10.95</bdi></p>"),
          QByteArray("<div class=\"field\"><span lang=\"en\">Price code</span>\r\n<select name=\"peaches\" "
                     "aria-label=\"Price code\">"),
          QByteArray("<button type=\"submit\" lang=\"en\" aria-label=\"Add Item To Cart: Cotton shirt\">Add Item "
                     "To Cart</button>"),
          QByteArray("<button type=\"submit\" class=\"secondary\" lang=\"en\" name=\"empty\" value=\"Empty My "
                     "Cart\">Empty My Cart</button>")})
        QVERIFY2(page.contains(marked), marked.constData());
    // The page as a whole stays marked as Russian, because the shop's own texts are in that
    // language. Only the elements with English words carry the other mark.
    QVERIFY(page.startsWith("<!DOCTYPE html>\r\n<html lang=\"ru\">\r\n"));
    // A named shop's heading is the merchant's text, isolated, in the page's language.
    QVERIFY(shop.page({modernmug}, modern(PageKind::Preview, true, "Lavka", "ru", ""))
                .bytes()
                .contains("<title>Lavka</title>"));
}

#include "test_wizard_core.moc"
