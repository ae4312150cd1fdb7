// The wizard window in both modes and the JavaScript viewer, driven through the scripted desktop.
#include "app/mdiform1.h"
#include "app/toolbar.h"
#include "base/javafile.h"
#include "base/settings.h"
#include "editor/editorform.h"
#include "editor/javaform.h"
#include "kit/childframe.h"
#include "kit/icons.h"
#include "kit/messagebar.h"
#include "kit/twips.h"
#include "pagecases.h"
#include "shopwindow.h"
#include "wizard/builderform.h"
#include "wizard/htmlparts.h"
#include "wizard/measureddelegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

const QByteArray shop = "0,0,Your cart is Empty,--\r\n"
                        "A100,1,Coffee mug,$7.50\r\n"
                        "T200,S,Cotton shirt,10.95\r\n"
                        "T200,M,Cotton shirt,10.95\r\n"
                        "T200,L,Cotton shirt,12.95\r\n";
const QByteArray library = "<script>\r\n\r\nfunction addToCart(){}\r\n  \r\n\r\n</script>\r\n";
const QString librarytext = "<script>\r\nfunction addToCart(){}\r\n  \r\n</script>\r\n";

const QMap<QString, QByteArray> shopfiles{{"productfile.txt", shop}, {"javaTW.js", library}};

// The shop of these tests, its start-up done, as the main window's load leaves it.
struct WizardShop : Shop
{
    explicit WizardShop(const QMap<QString, QByteArray> &files = shopfiles) : Shop(files)
    {
        open();
        state.authcode = "AUTH";
    }
};

// The main window on the shop, loaded.
struct WizardWindow : ShopWindow
{
    WizardWindow() : ShopWindow(shopfiles) { state.authcode = "AUTH"; }
};

// The HTML Wizard on one group of one price code for each description, shown and loaded.
// A part of a window as the window holds it on the screen (not drawn again for the asking).
QImage onscreen(const QWidget &part)
{
    const QWidget *window = part.window();
    const QRect place(part.mapTo(window, QPoint()), part.size());
    return window->screen()->grabWindow(window->winId(), place.x(), place.y(), place.width(), place.height()).toImage();
}

struct PageListWizard : WizardShop
{
    std::unique_ptr<builderform> form;
    QTreeWidget *tv = nullptr;
    QListWidget *list = nullptr;
    explicit PageListWizard(const QStringList &descriptions)
    {
        for (int g = 0; g < descriptions.size(); ++g)
            state.productlines[2 + g] = QString("P%1,S,%2,2").arg(g).arg(descriptions.at(g));
        state.productcount = qint16(2 + descriptions.size());
        state.pagemode = true;
        form = std::make_unique<builderform>(state, services);
        form->show();
        form->load();
        QApplication::processEvents();
        tv = form->findChild<QTreeWidget *>("tv");
        list = form->findChild<QListWidget *>("List2");
    }
};

// One wizard window of the shop, opened and loaded in the given mode.
struct Wizard : WizardShop
{
    builderform *form = nullptr;
    explicit Wizard(bool pagemode, const QMap<QString, QByteArray> &files = shopfiles) : WizardShop(files)
    {
        state.pagemode = pagemode;
        form = new builderform(state, services);
        form->show();
        form->load();
    }
    ~Wizard() { delete form; }
    template <typename T> T *child(const QString &name) { return form->findChild<T *>(name); }
    QPushButton *button(const QString &name) { return child<QPushButton>(name); }
    QTreeWidget *tv() { return child<QTreeWidget>("tv"); }
    QTreeWidgetItem *node(const QString &text)
    {
        const QList<QTreeWidgetItem *> found = tv()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.constFirst();
    }
    void clicknode(const QString &text)
    {
        QTreeWidgetItem *item = node(text);
        QVERIFY2(item, qPrintable(text));
        tv()->scrollToItem(item);
        QTest::mouseClick(tv()->viewport(), Qt::LeftButton, {}, tv()->visualItemRect(item).center());
    }
    void click(const QString &name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    QString text9() { return child<QPlainTextEdit>("Text9")->toPlainText(); }
    QString image(const QString &text) { return node(text)->data(0, builderform::imagekeyrole).toString(); }
    QStringList rows(const QString &list)
    {
        QStringList texts;
        auto *widget = child<QListWidget>(list);
        for (int i = 0; i < widget->count(); ++i)
            texts << widget->item(i)->text();
        return texts;
    }
    // What "Copy to Clip Board" puts on the clipboard: the code box as it leaves the window.
    QString copied()
    {
        click("Command7");
        return services.clipboard;
    }
    bool closes()
    {
        form->close();
        return !form->isVisible();
    }
};

} // namespace

class BuilderFormTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void previewOverAFileItDidNotWrite();
    void controls_data();
    void controls();
    void windowAtOpen_data();
    void windowAtOpen();
    void checkBoxHints();
    void treeMirrorsProducts();
    void treeClickAndExpandHints();
    void windowClosedWhileTreeBuilds();
    void closedWhileTreeBuildsStopsTheBuild();
    void clicksWaitForTheTree();
    void addThroughWindow_data();
    void addThroughWindow();
    void removeAndClearAll();
    void closeQuestion_data();
    void closeQuestion();
    void mainWindowExitStopsAtUnsavedPage();
    void mainWindowOpensWizards();
    void wizardOpensOnTheBackground_data();
    void wizardOpensOnTheBackground();
    void messageBarInViewWhenScrolled();
    void wizardWindowsCascade_data();
    void wizardWindowsCascade();
    void codeViewOpensEditorWindow();
    void removeTakesOnlyTheSelectedRow();
    void webView();
    void unreadPricesInBar();
    void previewWriteFailure();
    void previewLedToAShopFile();
    void codeView();
    void save();
    void saveThenOpenAsksAsOpen();
    void saveFailureLeavesPageUnsaved();
    void foundrySnippets();
    void goldenCases_data();
    void goldenCases();
    void itemButtonRefused();
    void javaCodeAndCopy();
    void javaCodeCopyKeepsEveryCharacter();
    void javaformSingleAndNotReloaded();
    void javaformWithoutLibrary();
    void longDescriptionsReachedWhole();
    void rowSizesAsTheStandardDelegate_data();
    void rowSizesAsTheStandardDelegate();
    void widthsMeasuredAhead_data();
    void widthsMeasuredAhead();
    void pageListLaidOutAsMeasured_data();
    void pageListLaidOutAsMeasured();
    void treeDrawnAfterAdd();
    void pageListDrawnAfterAdds_data();
    void pageListDrawnAfterAdds();
    void formWarnings();
    void modernStyleChosen();
    void pageSettingsWindow();
    void pageSettingsNotWritten();
    void cartHttpsSetting();

private:
    QList<pagecases::Case> cases; // the golden cases, read by goldenCases_data
};

void BuilderFormTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<bool>("inWizard");
    QTest::addColumn<bool>("inFoundry");
    auto action = [](int top) { return twips::rect(4260, top, 915, 495); };
    QTest::newRow("Command1") << "Command1"
                              << "Add >"
                              << "Add selected item to my web page" << action(840) << true << false;
    QTest::newRow("Command6") << "Command6"
                              << "Item Button"
                              << "Create Selected Item button" << action(1320) << false << true;
    QTest::newRow("Command8") << "Command8"
                              << "View Cart"
                              << "Create a View Cart Button" << action(1800) << false << true;
    QTest::newRow("Command2") << "Command2"
                              << "<Remove"
                              << "Remove selected item from my web page" << action(1830) << true << false;
    QTest::newRow("Command3") << "Command3"
                              << "Web View"
                              << "View web page in my Web Browser" << action(2280) << true << false;
    QTest::newRow("Command9") << "Command9"
                              << "Empty Cart"
                              << "Create an Empty Cart button" << action(2295) << false << true;
    QTest::newRow("Command5") << "Command5"
                              << "Code View"
                              << "View HTML Source" << action(2760) << true << false;
    QTest::newRow("Command4") << "Command4"
                              << "Save"
                              << "Save HTML File" << action(3255) << true << false;
    QTest::newRow("Command12") << "Command12"
                               << "JavaCode"
                               << "Generate JaveScript Code" << action(3750) << false << true;
    QTest::newRow("Command11") << "Command11"
                               << "Clear All"
                               << "" << action(4560) << true << false;
    QTest::newRow("Command7") << "Command7"
                              << "Copy to Clip Board"
                              << "Copy " << twips::rect(5280, 6300, 3855, 435) << false << true;
    QTest::newRow("Check1") << "Check1"
                            << "Place View Cart/Empty Cart buttons on page"
                            << "" << QRect(twips::point(120, 120), QSize()) << true << false;
    QTest::newRow("Check2") << "Check2"
                            << "Create No Border Tables"
                            << "" << QRect(twips::point(120, 450), QSize()) << true << false;
    QTest::newRow("tv") << "tv"
                        << ""
                        << "" << twips::rect(60, 900, 4155, 5325) << true << true;
    QTest::newRow("Text9") << "Text9"
                           << ""
                           << "" << twips::rect(60, 6240, 4155, 495) << true << true;
    QTest::newRow("List2") << "List2"
                           << ""
                           << "" << twips::rect(5280, 900, 3855, 5130) << true << false;
    QTest::newRow("Text7") << "Text7"
                           << ""
                           << "" << twips::rect(5280, 900, 3855, 5325) << false << true;
    QTest::newRow("List3") << "List3"
                           << ""
                           << "" << QRect() << false << false;
    QTest::newRow("Text8") << "Text8"
                           << ""
                           << "" << QRect() << false << false;
}

void BuilderFormTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, tooltip);
    QFETCH(QRect, place);
    QFETCH(bool, inWizard);
    QFETCH(bool, inFoundry);
    for (const bool pagemode : {true, false}) {
        Wizard w(pagemode);
        auto *control = w.child<QWidget>(name);
        QVERIFY(control);
        QCOMPARE(control->isVisible(), pagemode ? inWizard : inFoundry);
        QCOMPARE(control->toolTip(), tooltip);
        QVERIFY(!control->accessibleName().isEmpty());
        if (auto *b = qobject_cast<QAbstractButton *>(control)) {
            QCOMPARE(b->text(), caption);
            QCOMPARE(b->accessibleName(), caption);
        }
        if (place.isValid())
            QCOMPARE(control->geometry(), place);
        else if (!place.isNull())
            QCOMPARE(control->pos(), place.topLeft());
    }
}

void BuilderFormTest::windowAtOpen_data()
{
    QTest::addColumn<bool>("pagemode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("label");
    QTest::newRow("HTML Wizard") << true << "Tradewick HTML Wizard" << twips::rect(3840, 120, 3855, 735);
    QTest::newRow("Button Foundry") << false << "Tradewick Button Foundry" << twips::rect(120, 120, 7575, 735);
}

void BuilderFormTest::windowAtOpen()
{
    QFETCH(bool, pagemode);
    QFETCH(QString, caption);
    QFETCH(QRect, label);
    Wizard w(pagemode);
    QCOMPARE(w.form->windowTitle(), caption);
    // The designed window; the Button Foundry has the page style strip below its controls.
    QCOMPARE(w.form->size(), twips::size(9750, pagemode ? 6840 : 7320));
    QCOMPARE(w.child<QLabel>("Label1")->text(),
             QString("Select the item from the list on the left and press an action button to generate the HTML."));
    QCOMPARE(w.child<QLabel>("Label1")->geometry(), label);
    QVERIFY(w.child<QCheckBox>("Check1")->isChecked());
    QVERIFY(!w.child<QCheckBox>("Check2")->isChecked());
    QCOMPARE(w.text9(), QString("Watch here for price code selections.\n"));
    QCOMPARE(w.child<QPlainTextEdit>("Text9")->palette().color(QPalette::Base), QColor(255, 255, 128));
    QCOMPARE(w.child<QPlainTextEdit>("Text8")->toPlainText(), QString("Text8"));
    QVERIFY(w.form->savedflag());
    QVERIFY(!w.form->notselectable());
    // Later changes of pagemode do not touch an open window.
    w.state.pagemode = !pagemode;
    QCOMPARE(w.form->pagemode(), pagemode);
}

void BuilderFormTest::checkBoxHints()
{
    Wizard w(true);
    auto *check1 = w.child<QCheckBox>("Check1");
    QTest::mouseClick(check1, Qt::LeftButton, {}, QPoint(8, check1->height() / 2));
    QVERIFY(!check1->isChecked()); // the click toggles it, as any check box
    QCOMPARE(w.text9(), QString("Check this box to create web pages with frames."));
    QTest::mouseMove(w.child<QCheckBox>("Check2"), QPoint(10, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(12, 6), QPointF(12, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.child<QCheckBox>("Check2"), &move);
    QCOMPARE(w.text9(), QString("Check this box to create web pages without frames."));
    QVERIFY(!w.child<QCheckBox>("Check2")->isChecked());
}

void BuilderFormTest::treeMirrorsProducts()
{
    Wizard w(true);
    // Every node of the tree, as the tree view shows it: (level, text, image), in order.
    QStringList shown;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int level) {
        shown << QString("%1 %2 %3").arg(level).arg(item->text(0), item->data(0, builderform::imagekeyrole).toString());
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), level + 1);
    };
    QCOMPARE(w.tv()->topLevelItemCount(), 1);
    walk(w.tv()->topLevelItem(0), 0);
    QCOMPARE(shown, QStringList({"0 Products open", "1 Coffee mug closed", "2 1 leaf", "1 Cotton shirt closed",
                                 "2 S leaf", "2 M leaf", "2 L leaf"}));
    QVERIFY(w.node("Products")->isExpanded());
    QVERIFY(!w.node("Cotton shirt")->isExpanded());
    QVERIFY(!w.node("Coffee mug")->isExpanded());
    QCOMPARE(w.tv()->topLevelItem(0)->icon(0).isNull(), false);
    // Each image key has its own picture.
    QSet<qint64> pictures;
    for (const char *text : {"Products", "Coffee mug", "S"})
        pictures << w.node(text)->icon(0).pixmap(16).cacheKey();
    QVERIFY(w.node("Products")->icon(0).pixmap(16).toImage() != w.node("Coffee mug")->icon(0).pixmap(16).toImage());
    QVERIFY(w.node("S")->icon(0).pixmap(16).toImage() != w.node("Coffee mug")->icon(0).pixmap(16).toImage());
    QCOMPARE(w.node("S")->icon(0).pixmap(16).toImage(), icons::picture(icons::Picture::PriceTag).pixmap(16).toImage());
    // A group put on the page shows the ticked folder from then on.
    w.clicknode("Coffee mug");
    w.click("Command1");
    QCOMPARE(w.node("Coffee mug")->icon(0).pixmap(16).toImage(),
             icons::picture(icons::Picture::FolderUsed).pixmap(16).toImage());
}

void BuilderFormTest::treeClickAndExpandHints()
{
    Wizard w(true);
    w.clicknode("Cotton shirt");
    QCOMPARE(w.text9(), QString("Cotton shirt contains price codes: S, M, L, "));
    w.clicknode("Products");
    QCOMPARE(w.text9(), QString("Products contains price codes: Coffee mug, Cotton shirt, "));
    w.node("Cotton shirt")->setExpanded(true);
    QCOMPARE(w.image("Cotton shirt"), QString("open"));
    w.clicknode("M");
    QCOMPARE(w.text9(), QString("M This is not a selectable item."));
    w.node("Cotton shirt")->setExpanded(false);
    QCOMPARE(w.image("Cotton shirt"), QString("closed"));
    w.node("Products")->setExpanded(false);
    QCOMPARE(w.image("Products"), QString("closed"));
}

void BuilderFormTest::windowClosedWhileTreeBuilds()
{
    WizardShop s;
    s.state.pagemode = true;
    auto *form = new builderform(s.state, s.services);
    form->show();
    QPointer<builderform> guard(form);
    s.services.onprocessevents = [&] {
        if (s.services.processeventscount == 3)
            delete guard.data(); // the merchant closed the window while its tree was filling
    };
    form->load();
    QVERIFY(guard.isNull());
    QCOMPARE(s.services.processeventscount, 3); // nothing of the window was touched after it went
}

void BuilderFormTest::closedWhileTreeBuildsStopsTheBuild()
{
    WizardShop s;
    s.state.pagemode = true;
    builderform form(s.state, s.services);
    form.show();
    s.services.onprocessevents = [&] {
        if (s.services.processeventscount == 3)
            form.close(); // closed, not yet deleted: the rest of the tree is not built for nobody
    };
    form.load();
    QCOMPARE(s.services.processeventscount, 3);
    QVERIFY(!form.isVisible());
}

void BuilderFormTest::clicksWaitForTheTree()
{
    WizardShop s;
    s.state.pagemode = true;
    builderform form(s.state, s.services);
    form.show();
    s.services.onprocessevents = [&] {
        auto *tv = form.findChild<QTreeWidget *>("tv");
        if (tv->topLevelItemCount())
            tv->setCurrentItem(tv->topLevelItem(0));
        QTest::mouseClick(form.findChild<QPushButton *>("Command1"), Qt::LeftButton);
    };
    form.load();
    QVERIFY(s.services.processeventscount > 0);
    QVERIFY(form.savedflag()); // Add waited for the tree: nothing ran meanwhile
    s.services.onprocessevents = nullptr;
    QTest::mouseClick(form.findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QVERIFY(!form.savedflag());
}

void BuilderFormTest::addThroughWindow_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QStringList>("page");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("image");
    QTest::newRow("root") << "Products"
                          << "Products This is not a selectable item." << QStringList() << QStringList() << "open";
    QTest::newRow("leaf") << "M"
                          << "M This is not a selectable item." << QStringList() << QStringList() << "leaf";
    QTest::newRow("group") << "Cotton shirt"
                           << "Cotton shirt contains price codes: S, M, L" << QStringList{"Cotton shirt"}
                           << QStringList{"T200,S,Cotton shirt,10.95~o,S, M, L,#3"} << "used";
    QTest::newRow("single") << "Coffee mug"
                            << "Coffee mug contains price codes: 1" << QStringList{"Coffee mug"}
                            << QStringList{"A100,1,Coffee mug,$7.50~s,,#1"} << "used";
}

void BuilderFormTest::addThroughWindow()
{
    QFETCH(QString, node);
    QFETCH(QString, hint);
    QFETCH(QStringList, page);
    QFETCH(QStringList, entries);
    QFETCH(QString, image);
    Wizard w(true);
    w.node("Cotton shirt")->setExpanded(true);
    w.clicknode(node);
    w.click("Command1");
    QCOMPARE(w.text9(), hint);
    QCOMPARE(w.rows("List2"), page);
    QCOMPARE(w.rows("List3"), entries);
    QCOMPARE(w.image(node), image);
    QCOMPARE(w.form->notselectable(), page.isEmpty());
    QVERIFY(!w.form->savedflag()); // whatever was selected
}

void BuilderFormTest::removeAndClearAll()
{
    Wizard w(true);
    w.clicknode("Cotton shirt");
    w.click("Command1");
    w.click("Command1");
    w.clicknode("Coffee mug");
    w.click("Command1");
    QCOMPARE(w.rows("List2"), QStringList({"Cotton shirt", "Cotton shirt", "Coffee mug"}));

    w.click("Command2"); // no row selected: nothing changes
    QCOMPARE(w.rows("List2").size(), 3);
    auto *list = w.child<QListWidget>("List2");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    w.click("Command2");
    QCOMPARE(w.rows("List2"), QStringList({"Cotton shirt", "Coffee mug"}));
    QCOMPARE(w.rows("List3"), QStringList({"T200,S,Cotton shirt,10.95~o,S, M, L,#3", "A100,1,Coffee mug,$7.50~s,,#1"}));
    QCOMPARE(w.image("Cotton shirt"), QString("closed")); // although one row of it remains

    w.services.answers << false << true;
    w.click("Command11");
    QCOMPARE(w.rows("List2").size(), 2);
    w.click("Command11");
    QCOMPARE(w.rows("List2"), QStringList());
    QCOMPARE(w.rows("List3"), QStringList());
    QCOMPARE(w.image("Coffee mug"), QString("used"));
    const auto questions = w.services.callsof(CallKind::Question);
    QCOMPARE(questions.size(), 2);
    QCOMPARE(questions[0].text, QString("Are you sure you want to delete the entire list ?"));
    QCOMPARE(questions[0].title, QString("Clear List"));
    QVERIFY(!w.form->savedflag());
}

void BuilderFormTest::closeQuestion_data()
{
    QTest::addColumn<bool>("pagemode");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("node");
    QTest::newRow("opened and closed") << true << ""
                                       << "";
    QTest::newRow("Add on a leaf") << true << "Command1"
                                   << "S";
    QTest::newRow("Add on a group") << true << "Command1"
                                    << "Coffee mug";
    QTest::newRow("Item Button") << false << "Command6"
                                 << "Coffee mug";
    QTest::newRow("View Cart") << false << "Command8"
                               << "";
}

void BuilderFormTest::closeQuestion()
{
    QFETCH(bool, pagemode);
    QFETCH(QString, command);
    QFETCH(QString, node);
    Wizard w(pagemode);
    w.node("Cotton shirt")->setExpanded(true);
    if (!node.isEmpty())
        w.clicknode(node);
    if (!command.isEmpty())
        w.click(command);
    const bool asks = !w.form->savedflag();
    QCOMPARE(asks, command == "Command1" || command == "Command6");
    if (asks) {
        w.services.answers.enqueue(false);
        QVERIFY(!w.closes());
        QVERIFY(w.form->isVisible());
        QCOMPARE(w.services.textsof(CallKind::Question),
                 QStringList{"Are you sure you want to exit without saveing your web page?"});
        QCOMPARE(w.services.callsof(CallKind::Question).first().title, QString("Exit ?"));
        w.services.answers.enqueue(true);
    }
    QVERIFY(w.closes());
    QCOMPARE(w.services.callsof(CallKind::Question).size(), asks ? 2 : 0);
}

void BuilderFormTest::mainWindowExitStopsAtUnsavedPage()
{
    // Two unsaved HTML Wizards; the second, opened last, is the active one. The exit closes them in turn, each
    // brought to the front before it asks, and named by its own title under the question.
    WizardWindow s;
    MDIForm1 &window = s.window;
    s.click("Picture7");
    s.click("Picture7");
    const QList<builderform *> forms = window.findChildren<builderform *>();
    QCOMPARE(forms.size(), 2);
    for (builderform *form : forms) {
        auto *tv = form->findChild<QTreeWidget *>("tv");
        tv->setCurrentItem(tv->findItems("Coffee mug", Qt::MatchExactly | Qt::MatchRecursive).first());
        QTest::mouseClick(form->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    }
    QStringList active; // the active child's title as each question is asked
    s.services.onquestion = [&] {
        const QMdiSubWindow *sub = window.mdiarea()->activeSubWindow();
        active << (sub ? sub->windowTitle() : QString());
    };
    window.mdiarea()->setActiveSubWindow(window.mdiarea()->subWindowList().last());

    s.services.answers << true << false; // exit: Yes; the first unsaved page: No
    QVERIFY(!window.close());
    QVERIFY(forms.first()->isVisible());
    // Each question says under it which window it is about.
    QCOMPARE(s.services.callsof(CallKind::Question).value(0).detail,
             QString("The window \u201cTradewick\u201d closes, and every window in it."));
    QCOMPARE(s.services.callsof(CallKind::Question).value(1).detail,
             QString("The window \u201cTradewick HTML Wizard\u201d. Its page list holds 1 item."));
    QCOMPARE(active.value(1), QString("Tradewick HTML Wizard"));
    QCOMPARE(testfiles::readbytes(s.path("profile.dbo")), QByteArray()); // the exit stopped before the profile
    window.mdiarea()->setActiveSubWindow(window.mdiarea()->subWindowList().first());
    s.services.answers << true << true << true;
    QVERIFY(window.close());
    QCOMPARE(s.services.callsof(CallKind::Question).value(4).detail,
             QString("The window \u201cTradewick HTML Wizard 2\u201d. Its page list holds 1 item."));
    QCOMPARE(active.mid(3), QStringList({"Tradewick HTML Wizard", "Tradewick HTML Wizard 2"}));
    QCOMPARE(
        s.services.textsof(CallKind::Question),
        QStringList({"Are you sure you want to exit", "Are you sure you want to exit without saveing your web page?",
                     "Are you sure you want to exit", "Are you sure you want to exit without saveing your web page?",
                     "Are you sure you want to exit without saveing your web page?"}));
}

void BuilderFormTest::mainWindowOpensWizards()
{
    WizardWindow s;
    MDIForm1 &window = s.window;
    s.click("Picture7");
    s.click("Picture7");
    s.click("Picture4");
    // The floating tools' "HTML Wizard" and "Foundry" open new windows too.
    window.showfloatingtools(QPoint(0, 0));
    QTest::mouseClick(window.floatingtools()->findChild<QPushButton *>("Command4"), Qt::LeftButton);
    QTest::mouseClick(window.floatingtools()->findChild<QPushButton *>("Command5"), Qt::LeftButton);
    const auto captions = [&] {
        QList<QMdiSubWindow *> subs = window.mdiarea()->subWindowList();
        subs.removeAll(childframe::of(window.findChild<QWidget *>("startup")));
        QStringList titles;
        for (QMdiSubWindow *sub : subs) {
            if (!sub->isHidden())
                titles << sub->windowTitle();
        }
        return titles;
    };
    QList<QMdiSubWindow *> subs = window.mdiarea()->subWindowList();
    QCOMPARE(subs.takeFirst()->widget()->objectName(), QString("startup")); // the start page, open since start-up
    QCOMPARE(subs.size(), 5);
    for (QMdiSubWindow *sub : subs) {
        QVERIFY(sub->findChild<builderform *>());
        QCOMPARE(sub->findChild<QTreeWidget *>("tv")->topLevelItem(0)->childCount(), 2); // each its own tree
    }
    // From the second open window of a mode on, the lowest number free in that mode.
    QCOMPARE(captions(), QStringList({"Tradewick HTML Wizard", "Tradewick HTML Wizard 2", "Tradewick Button Foundry",
                                      "Tradewick HTML Wizard 3", "Tradewick Button Foundry 2"}));
    // A number set free is taken again, the plain title too; the open windows keep theirs.
    subs.at(0)->close();
    subs.at(1)->close();
    QApplication::processEvents();
    s.click("Picture7");
    s.click("Picture7");
    s.click("Picture7");
    QCOMPARE(captions(),
             QStringList({"Tradewick Button Foundry", "Tradewick HTML Wizard 3", "Tradewick Button Foundry 2",
                          "Tradewick HTML Wizard", "Tradewick HTML Wizard 2", "Tradewick HTML Wizard 4"}));
    s.services.answers.enqueue(true);
    QVERIFY(window.close());
}

void BuilderFormTest::wizardOpensOnTheBackground_data()
{
    QTest::addColumn<QSize>("mainsize");
    QTest::addColumn<bool>("pagemode");
    QTest::addColumn<bool>("designedplace"); // the whole window fits at its designed place
    QTest::newRow("designed main window, wizard") << twips::size(11835, 8700) << true << false;
    QTest::newRow("designed main window, foundry") << twips::size(11835, 8700) << false << false;
    QTest::newRow("large main window") << QSize(1200, 900) << true << true;
    QTest::newRow("small main window") << QSize(400, 300) << false << false;
}

void BuilderFormTest::wizardOpensOnTheBackground()
{
    // The designed place where the whole window fits; else moved up and left just enough, never past the top left.
    QFETCH(QSize, mainsize);
    QFETCH(bool, pagemode);
    QFETCH(bool, designedplace);
    WizardWindow s;
    s.window.resize(mainsize);
    QApplication::processEvents();
    s.click(pagemode ? "Picture7" : "Picture4");
    QMdiSubWindow *sub = s.window.mdiarea()->subWindowList().last();
    QVERIFY(sub->findChild<builderform *>());
    const QRect background(QPoint(0, 0), s.window.mdiarea()->viewport()->size());
    const QPoint designed = twips::point(1095, 1035);
    if (designedplace)
        QCOMPARE(sub->pos(), designed);
    QVERIFY(sub->x() >= 0 && sub->y() >= 0); // the title bar stays in reach
    QVERIFY(sub->x() <= designed.x() && sub->y() <= designed.y());
    // The whole frame lies on the background, also on a small main window: there the window scrolls its own content.
    QVERIFY(background.contains(sub->geometry()));
    auto *copy = sub->findChild<QPushButton *>("Command7"); // "Copy to Clip Board", the lowest control
    if (auto *scroll = sub->findChild<QScrollArea *>("childscroll")) {
        QCOMPARE(mainsize, QSize(400, 300));
        scroll->ensureWidgetVisible(copy);
    }
    QVERIFY(background.contains(QRect(copy->mapTo(sub, QPoint(0, 0)) + sub->pos(), copy->size())));
    s.services.answers.enqueue(true);
    QVERIFY(s.window.close());
}

void BuilderFormTest::messageBarInViewWhenScrolled()
{
    // A window that scrolls inside its frame brings its message bar into view when it shows.
    WizardWindow s;
    s.state.authcode.clear();
    s.window.resize(400, 300);
    QApplication::processEvents();
    s.click("Picture4");
    QMdiSubWindow *sub = s.window.mdiarea()->subWindowList().last();
    auto *scroll = sub->findChild<QScrollArea *>("childscroll");
    QVERIFY(scroll);
    auto *foundry = sub->findChild<builderform *>();
    QTest::mouseClick(foundry->findChild<QPushButton *>("Command8"), Qt::LeftButton);
    auto *bar = foundry->findChild<MessageBar *>("messagebar");
    QVERIFY(bar->isVisible());
    const QRect seen(QPoint(0, 0), scroll->viewport()->size());
    QVERIFY(seen.contains(QRect(bar->mapTo(scroll->viewport(), QPoint(0, 0)), QSize(1, bar->height()))));
    s.services.answers << true;
    QVERIFY(s.window.close());
}

void BuilderFormTest::wizardWindowsCascade_data()
{
    QTest::addColumn<QSize>("mainsize");
    QTest::addColumn<bool>("down"); // every step goes down and right
    QTest::newRow("room for the cascade") << QSize(1200, 900) << true;
    // The first window nearly fills the background's height: the next ones step right, beside it, each whole.
    QTest::newRow("the designed main window") << twips::size(11835, 8700) << false;
}

void BuilderFormTest::wizardWindowsCascade()
{
    // Each new wizard window opens a title bar's height right of the last one (and down, where that fits), whole on
    // the background with its lowest controls in view: nothing scrolls inside its frame.
    QFETCH(QSize, mainsize);
    QFETCH(bool, down);
    WizardWindow s;
    s.window.resize(mainsize);
    QApplication::processEvents();
    s.click("Picture7");
    s.click("Picture4");
    s.click("Picture7");
    QList<QMdiSubWindow *> subs = s.window.mdiarea()->subWindowList();
    subs.removeFirst(); // the start page
    QCOMPARE(subs.size(), 3);
    const QRect background(QPoint(0, 0), s.window.mdiarea()->viewport()->size());
    for (int i = 0; i < subs.size(); ++i) {
        QMdiSubWindow *sub = subs.at(i);
        QVERIFY(!sub->findChild<QScrollArea *>("childscroll"));
        QVERIFY(background.contains(sub->geometry()));
        auto *form = sub->findChild<builderform *>();
        for (const char *lowest : {"Text9", form->pagemode() ? "Command13" : "Command7"}) {
            auto *control = form->findChild<QWidget *>(lowest);
            QVERIFY(background.contains(QRect(control->mapTo(sub, QPoint(0, 0)) + sub->pos(), control->size())));
        }
        if (i == 0)
            continue;
        const QPoint step = sub->pos() - subs.at(i - 1)->pos();
        // Down and right; else right only, moved up as far as the taller Button Foundry needs.
        if (down)
            QCOMPARE(step.y(), step.x());
        else
            QVERIFY2(step.y() == step.x() || step.y() <= 0, qPrintable(QString::number(step.y())));
        QVERIFY2(step.x() >= sub->widget()->mapTo(sub, QPoint(0, 0)).y(), // the title bar's height
                 qPrintable(QString::number(step.x())));
    }
    s.services.answers << true;
    QVERIFY(s.window.close());
}

void BuilderFormTest::codeViewOpensEditorWindow()
{
    // Through the main window: Code View opens a real editor window with the page, its empty lines gone.
    WizardWindow s;
    s.click("Picture7");
    auto *form = s.window.findChild<builderform *>();
    QVERIFY(form);
    auto *tv = form->findChild<QTreeWidget *>("tv");
    for (const char *group : {"Coffee mug", "Cotton shirt"}) {
        tv->setCurrentItem(tv->findItems(group, Qt::MatchExactly | Qt::MatchRecursive).first());
        QTest::mouseClick(form->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    }
    // A library stored in Windows-1252: the editor keeps that encoding, so the page saved from it keeps its bytes.
    testfiles::writebytes(s.path("javaTW.js"), "<script>\r\n\r\nalert('Caf\xE9');\r\n</script>\r\n");
    QTest::mouseClick(form->findChild<QPushButton *>("Command5"), Qt::LeftButton);

    const QList<editorform *> editors = s.window.findChildren<editorform *>();
    QCOMPARE(editors.size(), 1);
    QCOMPARE(s.state.editorcount, qint16(1));
    QCOMPARE(editors.first()->findChild<QLineEdit *>("Text2")->text(), QString("temp.html"));
    const QByteArray file = testfiles::readbytes(s.path("temp.html"));
    QVERIFY(file.contains("\r\n\r\n")); // the file keeps its empty lines
    QByteArray shown;
    for (const QByteArray &line : file.split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (!text.isEmpty())
            shown += text + "\r\n";
    }
    QVERIFY(!editors.first()->pagetext().contains("\r\n\r\n"));
    QCOMPARE(editors.first()->textformat().encoding, TextEncoding::Windows1252);
    QCOMPARE(textcodec::encode(editors.first()->pagetext(), editors.first()->textformat()), shown);
    QVERIFY(form->isVisible()); // the wizard stays open beside it, its page unsaved
    QVERIFY(!form->savedflag());
    s.services.answers << true << true << true;
    QVERIFY(s.window.close());
}

void BuilderFormTest::removeTakesOnlyTheSelectedRow()
{
    // A second "<Remove" right after the first has no row selected: it takes nothing more.
    Wizard w(true);
    for (const char *group : {"Coffee mug", "Cotton shirt", "Coffee mug"}) {
        w.clicknode(group);
        w.click("Command1");
    }
    auto *list = w.child<QListWidget>("List2");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    w.click("Command2");
    w.click("Command2");
    QCOMPARE(w.rows("List2"), QStringList({"Cotton shirt", "Coffee mug"}));
    QCOMPARE(w.rows("List3"), QStringList({"T200,S,Cotton shirt,10.95~o,S, M, L,#3", "A100,1,Coffee mug,$7.50~s,,#1"}));
}

void BuilderFormTest::unreadPricesInBar()
{
    // A modern page's prices that do not read are told in the window's message bar, once for each page made.
    QMap<QString, QByteArray> files = shopfiles;
    files["productfile.txt"] = "0,0,Your cart is Empty,--\r\nA1,A1,Mug,call us\r\nB1,B1,Tea,7.50 \xe2\x82\xac\r\n";
    files["shop.ini"] = "[page]\nstyle=modern\ncurrency=EUR\n";
    Wizard w(true, files);
    for (const QString &product : {QString("Mug"), QString("Tea")}) {
        w.clicknode(product);
        w.click("Command1");
    }
    w.click("Command3");
    const QString told = "1 price on the page could not be read as a number and currency: \"call us\" (Mug). Such a "
                         "price has no offer for search engines, and a group with one shows no \"from\" price.";
    auto *bar = w.child<MessageBar>("messagebar");
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->text().count(told), 1);
    QVERIFY(testfiles::readbytes(w.path("temp.html")).contains("<p>Price: <bdi>7.50 &#8364;</bdi></p>"));
    w.click("Command3");
    QCOMPARE(bar->text().count(told), 1);
}

void BuilderFormTest::webView()
{
    Wizard w(true);
    w.clicknode("Coffee mug");
    w.click("Command1");
    w.child<QCheckBox>("Check2")->setChecked(true);
    w.click("Command3");
    const QByteArray page = testfiles::readbytes(w.path("temp.html"));
    QVERIFY(page.startsWith("<HTML>\r\n<HEAD>\r\n<TITLE>\r\n</TITLE>\r\n<script>\r\n"));
    QVERIFY(page.contains("</HEAD>\r\n<BODY  bgcolor=\"#ffffff\">\r\n<table border=\"0\" > <TR>")); // the cart table
    QVERIFY(page.contains("</TABLE>\r\n<table border=\"0\" > \r\n\r\n<TR>"));                       // Check2: no border
    QVERIFY(page.contains("Item #: A100 <BR>\r\nPrice :$ 7.50 <BR>\r\n"));
    QVERIFY(page.endsWith("</table>\r\n</BODY>\r\n</HTML>\r\n"));
    QCOMPARE(w.services.textsof(CallKind::Open), QStringList{w.path("temp.html")});
    QVERIFY(w.services.callsof(CallKind::Message).isEmpty());
    QVERIFY(!w.form->savedflag()); // Web View does not save the page
}

void BuilderFormTest::previewOverAFileItDidNotWrite()
{
    // A temp.html of the merchant's own in the current folder: Web View and Code View ask first; No keeps it.
    for (const char *command : {"Command3", "Command5"}) {
        Wizard w(true);
        QSignalSpy editor(w.form, &builderform::editorrequested);
        QSignalSpy outcome(w.form, &builderform::outcome);
        w.clicknode("Coffee mug");
        w.click("Command1");
        testfiles::writebytes(w.path("temp.html"), "the merchant's page\r\n");
        w.services.answers.enqueue(false);
        w.click(command);
        QCOMPARE(w.services.textsof(CallKind::Question), QStringList{"Replace temp.html?"});
        QCOMPARE(testfiles::readbytes(w.path("temp.html")), QByteArray("the merchant's page\r\n"));
        QVERIFY(w.services.callsof(CallKind::Open).isEmpty());
        QCOMPARE(editor.count(), 0);
        for (const QString &message : w.services.textsof(CallKind::Message)) // nothing failed: nothing was written
            QVERIFY2(!message.contains("could not be written"), qPrintable(message));
        QCOMPARE(outcome.count(), 1);
        QCOMPARE(outcome.first().first().toString(),
                 "Nothing was shown: " + QDir::toNativeSeparators(w.path("temp.html")) + " was kept as it was");
    }
}

void BuilderFormTest::previewWriteFailure()
{
    for (const char *command : {"Command3", "Command5"}) {
        Wizard w(true);
        QSignalSpy editor(w.form, &builderform::editorrequested);
        testfiles::writebytes(w.path("blocked"), "a file, not a folder");
        w.services.currentdir = w.path("blocked");
        w.click(command);
        const QStringList messages = w.services.textsof(CallKind::Message);
        QVERIFY(!messages.isEmpty());
        QVERIFY2(messages.last().contains(w.path("blocked/temp.html")), qPrintable(messages.last()));
        QVERIFY(w.services.callsof(CallKind::Open).isEmpty());
        QCOMPARE(editor.count(), 0);
        QVERIFY(w.form->isVisible()); // the program goes on
    }
}

void BuilderFormTest::previewLedToAShopFile()
{
    // temp.html a link to the shop's product file: the preview is not written and the status line says why. Then
    // the name swapped between a new link to the product file and a new file, as fast as a thread can, while Web View
    // is clicked 300 times: the page goes where the one resolution said, and the product file never changes.
    Wizard w(true);
    QSignalSpy outcome(w.form, &builderform::outcome);
    w.clicknode("Coffee mug");
    w.click("Command1");
    const QString product = w.path("productfile.txt");
    const QByteArray catalogue = testfiles::readbytes(product);
    const QString temp = w.path("temp.html");
    QVERIFY(QFile::link(product, temp));
    w.click("Command3");
    QCOMPARE(testfiles::readbytes(product), catalogue);
    QCOMPARE(outcome.count(), 1);
    QCOMPARE(outcome.first().first().toString(),
             QDir::toNativeSeparators(temp) + " leads to the shop's productfile.txt: the page was not written, and "
                                              "nothing was shown.");
    QVERIFY(w.services.callsof(CallKind::Open).isEmpty());

    const QByteArray to = QFile::encodeName(temp);
    const QByteArray link = QFile::encodeName(w.path("new-link"));
    const QByteArray file = QFile::encodeName(w.path("new-file"));
    const QByteArray target = QFile::encodeName(product);
    std::atomic<bool> running{true};
    std::thread swapper([&] {
        while (running) {
            (void)(::symlink(target.constData(), link.constData()) == 0 && ::rename(link.constData(), to) == 0);
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0 && ::write(fd, "mine\r\n", 6) == 6 && ::close(fd) == 0)
                (void)::rename(file.constData(), to.constData());
        }
    });
    for (int round = 0; round < 300 && testfiles::readbytes(product) == catalogue; ++round) {
        if (w.services.answers.isEmpty())
            w.services.answers.enqueue(true); // "Replace temp.html?" for a file it did not write: Yes
        w.click("Command3");
    }
    running = false;
    swapper.join();
    QCOMPARE(testfiles::readbytes(product), catalogue);
    qInfo("%d of 300 previews refused for leading to the product file", int(outcome.count()) - 1);
}

void BuilderFormTest::codeView()
{
    Wizard w(true);
    QSignalSpy editor(w.form, &builderform::editorrequested);
    w.clicknode("Cotton shirt");
    w.click("Command1");
    w.click("Command5");
    const auto messages = w.services.callsof(CallKind::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QString("Edits made to the HTML code are not reflected back to the HTML Wizard."));
    QCOMPARE(messages[0].title, QString("Information"));
    QCOMPARE(messages[0].icon, MessageIcon::Information);
    QCOMPARE(editor.count(), 1);
    QVERIFY(w.services.callsof(CallKind::Open).isEmpty());
    // The editor gets the file without its empty lines (a line of blanks stays); the file keeps them.
    QByteArray expected;
    for (const QByteArray &line : testfiles::readbytes(w.path("temp.html")).split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (!text.isEmpty())
            expected += text + "\r\n";
    }
    QVERIFY(testfiles::readbytes(w.path("temp.html")).contains("\r\n\r\n"));
    QVERIFY(w.state.editortext.contains("\r\n  \r\n"));
    QCOMPARE(w.state.editortext.toUtf8(), expected);
}

void BuilderFormTest::save()
{
    Wizard w(true);
    w.clicknode("Coffee mug");
    w.click("Command1");
    // Cancelled: nothing written, still unsaved.
    w.click("Command4");
    QVERIFY(!w.form->savedflag());
    QCOMPARE(w.services.dialogmodes, QList<FileDialogMode>{FileDialogMode::Save});
    QVERIFY(w.services.dialogsettings.first().confirmoverwrite);

    // A name of a single blank: nothing is written, and as nothing was saved the page stays unsaved.
    w.services.dialoganswers.enqueue(" ");
    w.click("Command4");
    QVERIFY(!w.form->savedflag());
    QVERIFY(!QFile::exists(w.path(" ")));

    w.services.dialoganswers.enqueue(w.path("shop.html"));
    w.click("Command4");
    QVERIFY(w.form->savedflag());
    const QByteArray page = testfiles::readbytes(w.path("shop.html"));
    QVERIFY(page.contains("</FORM>\r\n<BR><BR>\r\n<table border=\"1\" > \r\n"));
    QVERIFY(page.endsWith("</HTML>\r\n"));
    QVERIFY(w.services.callsof(CallKind::Message).isEmpty());
    QVERIFY(w.closes()); // saved: closing asks nothing
    QVERIFY(w.services.callsof(CallKind::Question).isEmpty());
}

void BuilderFormTest::saveThenOpenAsksAsOpen()
{
    // The main window's Open after the wizard's Save: the shared dialog asks as an open, proposing no file (the
    // page saved is not what the merchant opens next).
    WizardWindow w;
    w.click("Picture7");
    auto *form = w.window.findChild<builderform *>();
    auto *tv = form->findChild<QTreeWidget *>("tv");
    QTreeWidgetItem *mug = tv->findItems("Coffee mug", Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QVERIFY(mug);
    tv->scrollToItem(mug);
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualItemRect(mug).center());
    QTest::mouseClick(form->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    w.services.dialoganswers.enqueue(w.path("shop.html"));
    QTest::mouseClick(form->findChild<QPushButton *>("Command4"), Qt::LeftButton);
    QVERIFY(form->savedflag());
    QCOMPARE(w.services.dialogsettings.last().title, QString("Save File"));

    w.services.dialoganswers.enqueue(std::nullopt);
    w.window.openhtmlfile();
    QCOMPARE(w.services.dialogmodes.last(), FileDialogMode::Open);
    QCOMPARE(w.services.dialogsettings.last().title, QString("Open File"));
    QCOMPARE(w.services.dialogsettings.last().filename, QString("*.html"));
    QVERIFY(!w.services.dialogsettings.last().confirmoverwrite);
}

void BuilderFormTest::saveFailureLeavesPageUnsaved()
{
    Wizard w(true);
    w.clicknode("Coffee mug");
    w.click("Command1");
    QDir(w.dir.path()).mkdir("locked");
    testfiles::writebytes(w.path("locked/shop.html"), "the old page\r\n");
    testfiles::FolderLock lock(w.path("locked"));
    if (!lock.locked())
        QSKIP("no way to make a folder refuse a new file here");
    w.services.dialoganswers.enqueue(w.path("locked/shop.html"));
    w.click("Command4");
    lock.release();
    const QStringList messages = w.services.textsof(CallKind::Message);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(w.path("locked/shop.html")), qPrintable(messages.first()));
    QCOMPARE(testfiles::readbytes(w.path("locked/shop.html")), QByteArray("the old page\r\n"));
    QVERIFY(!w.form->savedflag());
    w.services.answers.enqueue(false);
    QVERIFY(!w.closes()); // the close question still protects the page
}

void BuilderFormTest::goldenCases_data()
{
    cases = pagecases::addrows("builderform");
}

void BuilderFormTest::goldenCases()
{
    // The Button Foundry's snippets of a case, as the merchant copies them from the window.
    QFETCH(int, at);
    QFETCH(QString, kind);
    QVERIFY2(at >= 0, qPrintable(kind));
    const pagecases::Case &c = cases.at(at);
    const testfiles::ScopedEnv host("TRADEWICK_CART_HOST", c.carthost.toUtf8());
    Wizard w(false, c.shopfiles);
    if (kind == "snippet") {
        QCOMPARE(c.descriptions->size(), 1);
        w.clicknode(c.descriptions->first());
        w.click("Command6");
    } else {
        QVERIFY2(kind == "viewcart" || kind == "emptycart", qPrintable("the window makes no " + kind));
        w.click(kind == "viewcart" ? "Command8" : "Command9");
    }
    QString message;
    QVERIFY2(pagecases::same(c, kind, "builderform", w.copied().toUtf8(), message), qPrintable(message));
}

void BuilderFormTest::foundrySnippets()
{
    Wizard w(false);
    w.clicknode("Cotton shirt");
    w.click("Command6");
    QCOMPARE(w.copied().toUtf8(), testfiles::golden("foundry-shirt/expected-snippet.html"));
    QCOMPARE(w.text9(), QString("Cotton shirt contains price codes: S, M, L"));
    QCOMPARE(w.image("Cotton shirt"), QString("used"));

    // The next snippet replaces the whole box.
    w.clicknode("Coffee mug");
    w.click("Command6");
    QVERIFY(w.copied().startsWith("Item #: A100 <BR>\r\nPrice :$ 7.50 <BR>\r\n"));
    QCOMPARE(w.rows("List3"), QStringList{"A100,1,Coffee mug,$7.50~s,,#1"});

    const QString url = wizard::cartendpointurl();
    const QString form = "<FORM action=\"" + url +
                         "\" method=\"POST\">\r\n"
                         "<INPUT type=\"hidden\" name=\"autoid\" value=\"AUTH\">\r\n"
                         "<INPUT type=\"hidden\" name=\"peaches\" value=\"NA\">\r\n"
                         "<INPUT type=\"hidden\" name=\"buyme\" value=\"{0!0|\" > \r\n";
    w.click("Command8");
    QCOMPARE(w.copied(), form + "<INPUT type=\"submit\" name=\"show\" value=\"View Shopping Cart\" "
                                "onclick=\"showMyCart(this.form)\" > \r\n</FORM>");
    w.state.authcode = "NEW"; // the authcode of the moment
    w.click("Command9");
    QCOMPARE(w.copied(), QString(form).replace("AUTH", "NEW") +
                             "<INPUT type=\"submit\" name=\"empty\" value=\"Empty My Cart\" onclick=\"emptyCart()\" > "
                             "\r\n</FORM>");
}

void BuilderFormTest::itemButtonRefused()
{
    Wizard w(false);
    w.click("Command12");
    w.clicknode("Products");
    w.click("Command6");
    QCOMPARE(w.copied(), QString());
    QVERIFY(!w.form->notselectable());
    QCOMPARE(w.text9(), QString("Products This is not a selectable item."));
    QVERIFY(!w.form->savedflag());
}

void BuilderFormTest::javaCodeAndCopy()
{
    Wizard w(false);
    w.click("Command12");
    QCOMPARE(w.copied(), librarytext);
    // Read again at each click.
    testfiles::writebytes(w.path("javaTW.js"), "<script>changed</script>\n");
    w.click("Command12");
    QCOMPARE(w.copied(), QString("<script>changed</script>\r\n"));
    // An edit that keeps the file's size counts as well.
    testfiles::writebytes(w.path("javaTW.js"), "<script>chanGed</script>\n");
    w.click("Command12");
    QCOMPARE(w.copied(), QString("<script>chanGed</script>\r\n"));
}

void BuilderFormTest::javaCodeCopyKeepsEveryCharacter()
{
    // The code box hands on the library exactly: no-break spaces and tabs stay what they are.
    Wizard w(false);
    const QString text = QString::fromUtf8("<script>\r\nvar a = \"x\u00a0y\";\r\n\tvar b = 1;\r\n</script>\r\n");
    testfiles::writebytes(w.path("javaTW.js"), text.toUtf8());
    w.click("Command12");
    QCOMPARE(w.copied(), text);
}

void BuilderFormTest::javaformSingleAndNotReloaded()
{
    WizardWindow s;
    MDIForm1 &window = s.window;
    s.click("Picture5");
    auto *viewer = window.findChild<javaform *>("javaform");
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QString("JavaScript Program Code"));
    QCOMPARE(viewer->size(), twips::size(7650, 6675));
    auto *label = viewer->findChild<QLabel *>("Label1");
    QCOMPARE(label->text(), QString("Place the JavaScript code between the <HEAD></HEAD> tags in your HTML document."));
    QCOMPARE(label->palette().color(QPalette::Window), QColor(255, 255, 128));
    auto *text1 = viewer->findChild<QPlainTextEdit *>("Text1");
    QVERIFY(text1->isReadOnly());
    QCOMPARE(text1->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(!text1->accessibleName().isEmpty());
    auto *copy = viewer->findChild<QPushButton *>("Command1");
    QCOMPARE(copy->text(), QString("Copy to Clipboard"));
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(s.services.clipboard, librarytext);

    // Brought to the front again, the same window keeps the text it read.
    testfiles::writebytes(s.path("javaTW.js"), "<script>changed</script>\r\n");
    window.findChild<QToolButton *>("Picture5")->click();
    window.showfloatingtools(QPoint(0, 0));
    QTest::mouseClick(window.floatingtools()->findChild<QPushButton *>("Command6"), Qt::LeftButton);
    QCOMPARE(window.findChildren<javaform *>().size(), 1);
    QCOMPARE(window.mdiarea()->activeSubWindow()->widget(), viewer);
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(s.services.clipboard, librarytext);
    s.services.answers.enqueue(true);
    QVERIFY(window.close());
}

void BuilderFormTest::javaformWithoutLibrary()
{
    WizardShop s;
    QFile::remove(s.path("javaTW.js"));
    QDir(s.dir.path()).mkdir("javaTW.js"); // a folder where the library should be: it cannot be read
    javaform viewer(s.state, s.services);
    QCOMPARE(s.services.textsof(CallKind::Message),
             QStringList{"No Java File Found.  Please restart the application.  If the error continues reinstall the "
                         "program."});
    QCOMPARE(viewer.findChild<QPlainTextEdit *>("Text1")->toPlainText(), QString());
    QTest::mouseClick(viewer.findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QCOMPARE(s.services.callsof(CallKind::Clipboard).size(), 1);
    QCOMPARE(s.services.clipboard, QString());
}

void BuilderFormTest::longDescriptionsReachedWhole()
{
    // A long description far down a long list: the column takes its whole width (a horizontal scroll bar shows the
    // rest of it) and its tool tip holds the full text.
    WizardShop s;
    const QString longtext = "Hand-thrown stoneware coffee mug with a speckled oatmeal glaze and " + QString(60, u'x');
    int line = 2;
    for (; line <= 1200; ++line)
        s.state.productlines[line] = QString("P%1,1,Group %1,2").arg(line);
    s.state.productlines[line] = "L1,1," + longtext + ",3";
    // A price code longer than any description: the column grows to it when its group is opened.
    const QString longcode = "Extra-large long-sleeved variant in washed indigo " + QString(90, u'y');
    s.state.productlines[++line] = "L2," + longcode + ",Short,4";
    s.state.productcount = qint16(line + 1);
    builderform form(s.state, s.services);
    form.show();
    form.load();
    QApplication::processEvents();
    auto *tv = form.findChild<QTreeWidget *>("tv");
    QTreeWidgetItem *item = tv->findItems(longtext, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QVERIFY(item);
    QCOMPARE(item->toolTip(0), longtext);
    QCOMPARE(tv->topLevelItem(0)->child(0)->toolTip(0), QString("Group 2"));
    QVERIFY(tv->columnWidth(0) > tv->fontMetrics().horizontalAdvance(longtext));
    QVERIFY(tv->horizontalScrollBar()->maximum() > 0);

    QTreeWidgetItem *shortgroup = tv->findItems("Short", Qt::MatchExactly | Qt::MatchRecursive).value(0);
    shortgroup->setExpanded(true);
    QApplication::processEvents();
    const QRect leaf = tv->visualItemRect(shortgroup->child(0));
    QVERIFY(tv->columnWidth(0) >=
            leaf.left() + tv->horizontalScrollBar()->value() + 16 + tv->fontMetrics().horizontalAdvance(longcode));
}

void BuilderFormTest::rowSizesAsTheStandardDelegate_data()
{
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<bool>("alike"); // every row plain: the tree lays its rows out as one height
    QTest::newRow("plain") << QStringList{"Coffee mug", "Cotton shirt model 2399", "W", "iiii", "Two  spaces"} << true;
    QTest::newRow("Latin-1 accents") << QStringList{"Cr\u00e8me br\u00fbl\u00e9e set", "\u00bd price \u00a9"} << true;
    QTest::newRow("accents and symbols") << QStringList{"Cr\u00e8me br\u00fbl\u00e9e set",
                                                        "Tasse \u2013 250 ml \u00bd \u20ac", "\ufb01ne flour"}
                                         << false;
    QTest::newRow("blanks and tabs") << QStringList{" Leading", "Trailing ", "In\ttab", "Soft\u00adhyphen"} << false;
    QTest::newRow("right to left, marks, emoji")
        << QStringList{"\u05e7\u05e4\u05d4", "e\u0301te\u0301", "Mug \U0001F600", "Zero\u200bwidth"} << false;
}

void BuilderFormTest::rowSizesAsTheStandardDelegate()
{
    // The tree's and the page list's rows are measured from their texts' widths: every row, with its picture or
    // without, in the window's font and in a large one, is as wide and as high as the standard delegate makes it,
    // and so is the column sized to them. The tree's rows stand where a view asking every row for its height puts
    // them.
    QFETCH(QStringList, descriptions);
    QFETCH(bool, alike);
    WizardShop s;
    int line = 2;
    for (const QString &description : descriptions) {
        s.state.productlines[line] = QString("P%1,S,%2,2").arg(line).arg(description);
        s.state.productlines[line + 1] = QString("P%1,%2 long,%3,2").arg(line).arg(description, description);
        line += 2;
    }
    s.state.productcount = qint16(line);
    builderform form(s.state, s.services);
    form.show();
    form.load();
    QApplication::processEvents();
    auto *tv = form.findChild<QTreeWidget *>("tv");
    tv->expandAll();
    QApplication::processEvents();

    QStyledItemDelegate standard;
    QList<QModelIndex> rows;
    const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int r = 0; r < tv->model()->rowCount(parent); ++r) {
            const QModelIndex index = tv->model()->index(r, 0, parent);
            rows << index;
            walk(index);
        }
    };
    walk(QModelIndex());
    QCOMPARE(rows.size(), 1 + 3 * descriptions.size()); // the root, each group and its two price codes
    QCOMPARE(tv->uniformRowHeights(), alike);
    QList<QRect> places;
    for (const QModelIndex &index : rows)
        places << tv->visualRect(index);
    tv->setUniformRowHeights(false);
    tv->doItemsLayout();
    for (qsizetype r = 0; r < rows.size(); ++r)
        QCOMPARE(tv->visualRect(rows.at(r)), places.at(r));
    // The page list's rows too, each group added once.
    auto *list = form.findChild<QListWidget *>("List2");
    for (int g = 0; g < descriptions.size(); ++g) {
        tv->setCurrentItem(tv->topLevelItem(0)->child(g));
        form.findChild<QPushButton *>("Command1")->click();
    }
    QCOMPARE(list->count(), descriptions.size());
    for (const int points : {0, 20}) {
        if (points) {
            tv->setFont(QFont(tv->font().family(), points));
            list->setFont(tv->font());
        }
        QStyleOptionViewItem listoption;
        listoption.initFrom(list);
        listoption.font = list->font();
        for (int r = 0; r < list->count(); ++r) {
            const QModelIndex index = list->model()->index(r, 0);
            QCOMPARE(list->itemDelegate()->sizeHint(listoption, index), standard.sizeHint(listoption, index));
        }
        QStyleOptionViewItem option;
        option.initFrom(tv);
        option.font = tv->font();
        option.decorationSize = tv->iconSize().isValid()
                                    ? tv->iconSize()
                                    : QSize(1, 1) * tv->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tv);
        option.showDecorationSelected = true;
        for (const QModelIndex &index : rows)
            QCOMPARE(tv->itemDelegate()->sizeHint(option, index), standard.sizeHint(option, index));

        tv->resizeColumnToContents(0);
        const int measured = tv->columnWidth(0);
        QAbstractItemDelegate *own = tv->itemDelegate();
        tv->setItemDelegate(&standard);
        tv->resizeColumnToContents(0);
        QCOMPARE(measured, tv->columnWidth(0));
        tv->setItemDelegate(own);
    }
}

void BuilderFormTest::widthsMeasuredAhead_data()
{
    QTest::addColumn<bool>("waited");    // the threads finished before the rows are asked for
    QTest::addColumn<int>("askedfirst"); // the point size the rows are first asked for in, 0 for the measured font
    QTest::newRow("asked in their font once measured") << true << 0;
    QTest::newRow("asked in their font at once") << false << 0;
    QTest::newRow("asked first in another font") << true << 20;
}

void BuilderFormTest::widthsMeasuredAhead()
{
    // Widths measured on other threads while the window goes on are the ones its own thread measures, kerned
    // pairs and ligatures included, and so are the ones the window measures itself rather than wait for a thread;
    // measured for a font no longer asked for, they are not used.
    QFETCH(bool, waited);
    QFETCH(int, askedfirst);
    const QStringList texts{"AVATAR WAVE To Yo",
                            "Office fluffy affine",
                            "Cotton shirt model 2399",
                            "W",
                            "Cr\u00e8me br\u00fbl\u00e9e \u00bd",
                            "Tasse \u2013 \u20ac",
                            " Leading"};
    QTreeWidget view;
    auto *measured = new MeasuredDelegate(&view);
    view.setItemDelegate(measured);
    for (const QString &text : texts)
        new QTreeWidgetItem(&view, {text});
    const QFont font = view.font();
    measured->measureahead(font, texts.mid(0, 4));
    measured->measureahead(font, texts.mid(4));
    if (waited)
        QVERIFY(QTest::qWaitFor([&] { return !measured->measuringahead(); }));
    QStyledItemDelegate standard;
    QList<QFont> fonts{font};
    if (askedfirst)
        fonts.prepend(QFont(font.family(), askedfirst));
    for (const QFont &asked : fonts) {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.font = asked;
        for (int r = 0; r < texts.size(); ++r) {
            const QModelIndex index = view.model()->index(r, 0);
            QCOMPARE(measured->sizeHint(option, index), standard.sizeHint(option, index));
        }
    }
}

void BuilderFormTest::pageListLaidOutAsMeasured_data()
{
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QList<int>>("removed"); // the page list's rows taken out again, in turn
    QStringList plain;
    for (int g = 0; g < 40; ++g)
        plain << QString("Mug %1%2").arg(g).arg(QString(g % 9 * 3, 'W'));
    plain[7] = "Hand-thrown stoneware serving bowl with lid glazed in deep ocean blue and gold";
    QStringList mixed = plain;
    mixed[20] = "Mug \U0001F600 \u05e7\u05e4\u05d4 e\u0301";
    QTest::newRow("plain, the widest kept") << plain << QList<int>{};
    QTest::newRow("plain, the widest taken out") << plain << QList<int>{7};
    QTest::newRow("plain, the last and the first taken out") << plain << QList<int>{39, 0};
    QTest::newRow("a row of emoji, marks and Hebrew among them") << mixed << QList<int>{3};
    QTest::newRow("that row and the widest taken out") << mixed << QList<int>{20, 7};
    // Enough rows for the scroll bar's handle to get as short as it goes, after which an Add leaves it as it was.
    QStringList many;
    for (int g = 0; g < 400; ++g)
        many << QString("Tea towel %1").arg(g);
    many[123] = plain.at(7);
    QTest::newRow("400 rows") << many << QList<int>{399, 200};
}

void BuilderFormTest::pageListLaidOutAsMeasured()
{
    // However the page list lays out its rows, it looks as a plain list box of the same texts measured row by row:
    // the same row places and sizes and the same scroll ranges, after Adds and Removes and in a larger font.
    QFETCH(QStringList, descriptions);
    QFETCH(QList<int>, removed);
    PageListWizard w(descriptions);
    builderform &form = *w.form;
    QTreeWidget *tv = w.tv;
    QListWidget *list = w.list;
    for (int g = 0; g < descriptions.size(); ++g) {
        tv->setCurrentItem(tv->topLevelItem(0)->child(g));
        form.findChild<QPushButton *>("Command1")->click();
        QApplication::processEvents();
    }
    for (const int row : removed) {
        list->setCurrentRow(row);
        form.findChild<QPushButton *>("Command2")->click();
        QApplication::processEvents();
    }
    QCOMPARE(list->count(), descriptions.size() - removed.size());

    for (const int points : {0, 20}) {
        if (points)
            list->setFont(QFont(list->font().family(), points));
        QListWidget bare;
        bare.setFont(list->font());
        for (int r = 0; r < list->count(); ++r)
            bare.addItem(list->item(r)->text());
        bare.resize(list->size());
        bare.show();
        QApplication::processEvents();
        QCOMPARE(list->horizontalScrollBar()->maximum(), bare.horizontalScrollBar()->maximum());
        QCOMPARE(list->verticalScrollBar()->maximum(), bare.verticalScrollBar()->maximum());
        QVERIFY(list->horizontalScrollBar()->maximum() > 0); // the widest row is reached with the scroll bar
        bare.verticalScrollBar()->setValue(list->verticalScrollBar()->value()); // a Remove may have scrolled
        bare.horizontalScrollBar()->setValue(list->horizontalScrollBar()->value());
        for (int r = 0; r < list->count(); ++r)
            QCOMPARE(list->visualRect(list->model()->index(r, 0)), bare.visualRect(bare.model()->index(r, 0)));
    }
}

void BuilderFormTest::treeDrawnAfterAdd()
{
    // A group put on the page is drawn again with its ticked folder at once, and nothing else of the tree is left
    // as it was: what the window holds is the tree drawn whole.
    QStringList descriptions;
    for (int g = 0; g < 40; ++g)
        descriptions << QString("Tea towel %1").arg(g);
    PageListWizard w(descriptions);
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    QWidget *view = w.tv->viewport();
    const auto shown = [&] { return onscreen(*view); };
    w.tv->scrollToItem(w.tv->topLevelItem(0)->child(5));
    w.tv->setCurrentItem(w.tv->topLevelItem(0)->child(5));
    for (int pass = 0; pass < 4; ++pass)
        QApplication::processEvents();
    const QImage before = shown();
    w.form->findChild<QPushButton *>("Command1")->click();
    for (int pass = 0; pass < 4; ++pass)
        QApplication::processEvents();
    const QImage after = shown();
    QVERIFY(after != before); // the tick
    view->repaint();
    QCOMPARE(after, shown());
}

void BuilderFormTest::pageListDrawnAfterAdds_data()
{
    pageListLaidOutAsMeasured_data();
}

void BuilderFormTest::pageListDrawnAfterAdds()
{
    // What the page list shows on the screen after each Add (and after Removes and Adds again, scrolled, with a row
    // selected) is what drawing it whole shows: no row left out, none left as it was before a wider one came.
    QFETCH(QStringList, descriptions);
    QFETCH(QList<int>, removed);
    PageListWizard w(descriptions);
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    builderform &form = *w.form;
    QListWidget *list = w.list;
    const auto settle = [] {
        for (int pass = 0; pass < 4; ++pass)
            QApplication::processEvents();
    };
    // The list's pixels as the window holds them (its rows and its scroll bar), and as they are when both are drawn
    // again whole.
    const auto shown = [&] { return std::pair{onscreen(*list->viewport()), onscreen(*list->verticalScrollBar())}; };
    const auto drawnwhole = [&] {
        list->viewport()->repaint();
        list->verticalScrollBar()->repaint();
        return shown();
    };
    const auto add = [&](int g) {
        w.tv->setCurrentItem(w.tv->topLevelItem(0)->child(g));
        form.findChild<QPushButton *>("Command1")->click();
        settle();
    };
    for (int g = 0; g < descriptions.size(); ++g) {
        add(g);
        if (g == 1) {
            list->setCurrentRow(0); // a selected row is drawn as wide as the rows are
            settle();
        }
        const auto now = shown();
        QVERIFY2(now == drawnwhole(), qPrintable(QString("after adding row %1").arg(g)));
    }
    for (const int row : removed) {
        list->setCurrentRow(row);
        form.findChild<QPushButton *>("Command2")->click();
        settle();
        add(row);
        const auto now = shown();
        QVERIFY2(now == drawnwhole(), qPrintable(QString("after taking out row %1 and adding it again").arg(row)));
    }
    list->scrollToBottom();
    settle();
    add(0);
    const auto bottom = shown();
    QVERIFY(bottom == drawnwhole());
    list->scrollToTop();
    settle();
    add(1);
    const auto top = shown();
    QVERIFY(top == drawnwhole());
}

void BuilderFormTest::formWarnings()
{
    // An empty Authenticode is told in the message bar of the window that made the forms, for every page or button
    // made; a library that sends orders to another cart host once per run, and under the JavaScript viewer's label.
    // Said whole, never cut; the status bar is left alone.
    WizardWindow s;
    testfiles::writebytes(s.path("javaTW.js"),
                          "<script>\r\nvar tradewickCartUrl = \"http://orders.example.com/cgi-bin/tradewick_shop.cmd\";"
                          "\r\n</script>\r\n");
    s.state.authcode.clear();
    const QString host = "sends Buy orders to orders.example.com, but the cart buttons post to " + settings::carthost();
    const QString empty = "The Authenticode is empty: every form carries autoid=\"\" and cannot reach your cart.";
    const auto barof = [](builderform *form) { return form->findChild<MessageBar *>("messagebar"); };
    s.click("Picture7");
    auto *wizard = s.window.findChild<builderform *>();
    QVERIFY(wizard);
    const QSize designed = wizard->size();
    QTest::mouseClick(wizard->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    MessageBar *bar = barof(wizard);
    QVERIFY(bar->isVisible());
    const QStringList said = bar->text().split('\n');
    QCOMPARE(said.size(), 2);
    QVERIFY2(said.at(0).startsWith("The JavaScript library javaTW.js " + host), qPrintable(said.at(0)));
    QVERIFY2(said.at(1).startsWith(empty), qPrintable(said.at(1)));
    // The window grows by the bar, which shows every line whole below the designed controls.
    QCOMPARE(wizard->height(), designed.height() + bar->height());
    QCOMPARE(bar->geometry().top(), designed.height());
    QVERIFY(bar->height() >= bar->neededheight(bar->width()));
    auto *sub = qobject_cast<QMdiSubWindow *>(wizard->parentWidget());
    QVERIFY(sub->geometry().contains(sub->mapToParent(wizard->mapTo(sub, bar->geometry().bottomRight()))));
    // The grown frame stays on the background, moved up as far as it must.
    QVERIFY(QRect(QPoint(0, 0), s.window.mdiarea()->viewport()->size()).contains(sub->geometry()));
    QCOMPARE(s.window.statustext(), QString());

    QTest::mouseClick(wizard->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    QVERIFY(bar->text().startsWith(empty));
    QVERIFY(!bar->text().contains(host));                     // once per run
    QVERIFY(s.services.callsof(CallKind::Message).isEmpty()); // never a box
    // Said again as it stands, the bar stays as it is: nothing changed, nothing to fit again.
    const QString shown = bar->text();
    const QRect place = bar->geometry();
    const QSize grown = wizard->size();
    QSignalSpy changed(bar, &MessageBar::changed);
    QTest::mouseClick(wizard->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(bar->text(), shown);
    QCOMPARE(bar->geometry(), place);
    QCOMPARE(wizard->size(), grown);
    QTest::mouseClick(bar->findChild<QToolButton *>("dismiss"), Qt::LeftButton);
    QVERIFY(!bar->isVisible());
    QCOMPARE(wizard->size(), designed);
    // Dismissed, the same message shows again at the next form.
    QTest::mouseClick(wizard->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->text(), shown);
    QCOMPARE(wizard->size(), grown);
    QCOMPARE(changed.count(), 2);
    QTest::mouseClick(bar->findChild<QToolButton *>("dismiss"), Qt::LeftButton);
    QVERIFY(!bar->isVisible());

    s.click("Picture4"); // a Button Foundry: its cart buttons are forms too, told in its own window
    builderform *foundry = nullptr;
    for (builderform *form : s.window.findChildren<builderform *>())
        if (!form->pagemode())
            foundry = form;
    QVERIFY(foundry);
    QTest::mouseClick(foundry->findChild<QPushButton *>("Command8"), Qt::LeftButton);
    QVERIFY(barof(foundry)->text().startsWith(empty));
    QVERIFY(!bar->isVisible());

    s.click("Picture5");
    auto *label2 = s.window.findChild<javaform *>()->findChild<QLabel *>("Label2");
    QVERIFY(label2->isVisible());
    QVERIFY(label2->text().contains(host));
    // It names both styles' schemes beside the library's: the shop has not chosen, so each takes its style's.
    QVERIFY2(label2->text().contains("sends Buy orders over http; the classic page's cart buttons post over http, the "
                                     "modern page's over https."),
             qPrintable(label2->text()));

    // With the Authenticode and the library's host agreeing with the setting, nothing is said.
    WizardWindow well;
    well.state.authcode = "AUTH";
    well.click("Picture7");
    well.window.setstatustext("before");
    QTest::mouseClick(well.window.findChild<builderform *>()->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    QCOMPARE(well.window.statustext(), QString("before"));
    QVERIFY(!barof(well.window.findChild<builderform *>())->isVisible());
    well.click("Picture5");
    QVERIFY(!well.window.findChild<javaform *>()->findChild<QLabel *>("Label2")->isVisible());
    for (WizardWindow *w : {&s, &well}) {
        w->services.answers.enqueue(true);
        w->services.answers.enqueue(true);
        w->services.answers.enqueue(true);
        w->window.close();
    }
}

QTEST_MAIN(BuilderFormTest)
void BuilderFormTest::modernStyleChosen()
{
    // The box is the shop's: toggled in one window, written to shop.ini and shown by every open wizard window.
    WizardWindow s;
    s.click("Picture7");
    s.click("Picture4");
    QList<builderform *> wizards = s.window.findChildren<builderform *>();
    QCOMPARE(wizards.size(), 2);
    QCheckBox *first = wizards.at(0)->findChild<QCheckBox *>("Check3");
    QCheckBox *second = wizards.at(1)->findChild<QCheckBox *>("Check3");
    QVERIFY(!first->isChecked());
    QVERIFY(second->isVisible() && first->isVisible()); // in both modes
    QTest::mouseClick(first, Qt::LeftButton);
    QVERIFY(second->isChecked());
    QVERIFY(testfiles::readbytes(s.path("shop.ini")).contains("style=modern"));

    // Read at each page and snippet.
    QTest::mouseClick(wizards.at(1)->findChild<QPushButton *>("Command8"), Qt::LeftButton);
    QVERIFY(wizards.at(1)->findChild<QPlainTextEdit *>("Text7")->toPlainText().startsWith("<form action="));
    builderform *page = wizards.at(0)->pagemode() ? wizards.at(0) : wizards.at(1);
    QTest::mouseClick(page->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    QVERIFY(testfiles::readbytes(s.path("temp.html")).startsWith("<!DOCTYPE html>\r\n<html lang=\"en\">"));
    QTest::mouseClick(second, Qt::LeftButton);
    QVERIFY(!first->isChecked());
    QTest::mouseClick(page->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    QVERIFY(testfiles::readbytes(s.path("temp.html")).startsWith("<HTML>\r\n"));
    // A new window opens with what shop.ini holds.
    QTest::mouseClick(second, Qt::LeftButton);
    Wizard later(true);
    later.write("shop.ini", testfiles::readbytes(s.path("shop.ini")));
    builderform reopened(later.state, later.services);
    QVERIFY(reopened.findChild<QCheckBox *>("Check3")->isChecked());
    s.services.answers.enqueue(true);
    QVERIFY(s.window.close());
}

void BuilderFormTest::pageSettingsWindow()
{
    Wizard w(true);
    w.click("Command13");
    auto *window = w.form->findChild<QDialog *>("pagesettingsform");
    QVERIFY(window && window->isVisible());
    auto *title = window->findChild<QLineEdit *>("Text1");
    auto *lang = window->findChild<QLineEdit *>("Text2");
    auto *currency = window->findChild<QLineEdit *>("Text3");
    QPushButton *ok = window->findChild<QDialogButtonBox *>("buttons")->button(QDialogButtonBox::Ok);
    title->setText("Ann's shop");
    // A badly formed tag or code is refused where it is typed, with a message; nothing is written.
    lang->setText("en_US");
    currency->setText("EUR");
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(window->isVisible());
    QVERIFY(window->findChild<QLabel *>("Label4")->text().contains("\"en_US\" is not a language tag"));
    QVERIFY(!QFileInfo::exists(w.path("shop.ini")));
    // The window says which words the page gets for the tag typed.
    auto *words = window->findChild<QLabel *>("Label5");
    lang->setText("fa");
    QCOMPARE(words->text(), QString("The page's words: English, marked as English: there is no translation for "
                                    "\"fa\" yet. The page runs right to left."));
    lang->setText("de-CH");
    QCOMPARE(words->text(), QString("The page's words: German (de)."));
    currency->setText("eu");
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(window->findChild<QLabel *>("Label4")->text().contains("\"eu\" is not a currency code"));
    currency->setText("");
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!window->isVisible());
    const QByteArray ini = testfiles::readbytes(w.path("shop.ini"));
    QVERIFY(ini.contains("lang=de-CH"));
    QVERIFY(ini.contains("style=classic")); // the box was not checked
    // The next page of a modern window carries them.
    QTest::mouseClick(w.child<QCheckBox>("Check3"), Qt::LeftButton);
    w.click("Command3");
    const QByteArray page = testfiles::readbytes(w.path("temp.html"));
    QVERIFY(page.contains("<html lang=\"de-CH\">"));
    QVERIFY(page.contains("<title>Ann's shop</title>"));
}

void BuilderFormTest::cartHttpsSetting()
{
    // The box shows the style's default until the merchant changes it; only then is it kept in shop.ini, and the
    // next page posts as it says. The modern page's default is said once in the message bar.
    const testfiles::ScopedEnv scheme("TRADEWICK_CART_SCHEME", QByteArray());
    QMap<QString, QByteArray> files = shopfiles;
    files["shop.ini"] = "[page]\nstyle=modern\ncurrency=EUR\nlang=en\n";
    Wizard w(true, files);
    const auto settings = [&w] {
        w.click("Command13");
        auto *window = w.form->findChild<QDialog *>("pagesettingsform");
        return std::pair{window, window->findChild<QCheckBox *>("Check1")};
    };
    const auto ok = [](QDialog *window) {
        QTest::mouseClick(window->findChild<QDialogButtonBox *>("buttons")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        QTest::qWait(0); // the window goes once closed
    };
    auto [window, box] = settings();
    QVERIFY(box->isChecked());
    ok(window);
    QVERIFY(!testfiles::readbytes(w.path("shop.ini")).contains("carthttps"));

    w.clicknode("Coffee mug");
    w.click("Command1");
    w.click("Command3");
    QByteArray page = testfiles::readbytes(w.path("temp.html"));
    QVERIFY(page.contains("<form action=\"https://"));
    QVERIFY(!page.contains("<form action=\"http://"));
    auto *bar = w.child<MessageBar>("messagebar");
    const QString note = "The cart forms of this modern page post to https://.";
    QCOMPARE(bar->text().count(note), 1);
    w.click("Command3");
    QCOMPARE(bar->text().count(note), 0);

    std::tie(window, box) = settings();
    box->setChecked(false);
    ok(window);
    QCOMPARE(testfiles::readbytes(w.path("shop.ini")),
             QByteArray("[page]\ncarthttps=false\ncurrency=EUR\nlang=en\nstyle=modern\ntitle=\n"));
    w.click("Command3");
    page = testfiles::readbytes(w.path("temp.html"));
    QVERIFY(page.contains("<form action=\"http://"));
    QVERIFY(!page.contains("<form action=\"https://"));
    // The choice is the shop's, whatever the style: the box shows it now for the classic style too.
    QTest::mouseClick(w.child<QCheckBox>("Check3"), Qt::LeftButton);
    std::tie(window, box) = settings();
    QVERIFY(!box->isChecked());
    box->setChecked(true);
    ok(window);
    w.click("Command3");
    page = testfiles::readbytes(w.path("temp.html"));
    QVERIFY(page.contains("<FORM action=\"https://"));
}

void BuilderFormTest::pageSettingsNotWritten()
{
    // Read-only: the choice holds for the window's pages, shop.ini is not written, and the window says so.
    {
        Wizard w(true);
        w.state.readonly = true;
        QTest::mouseClick(w.child<QCheckBox>("Check3"), Qt::LeftButton);
        QVERIFY(w.child<QCheckBox>("Check3")->isChecked());
        QVERIFY(!QFileInfo::exists(w.path("shop.ini")));
        QCOMPARE(w.services.textsof(CallKind::Message), QStringList{"The shop's page settings could not be saved."});
    }
    // A write that fails: the message names the file, the box and shop.ini stay as they were.
    Wizard w(true);
    w.write("shop.ini", "[page]\nstyle=classic\n");
    testfiles::FolderLock lock(w.dir.path());
    if (!lock.locked())
        QSKIP("the folder cannot be made to refuse new files here");
    QTest::mouseClick(w.child<QCheckBox>("Check3"), Qt::LeftButton);
    lock.release();
    QVERIFY(!w.child<QCheckBox>("Check3")->isChecked());
    QCOMPARE(w.services.textsof(CallKind::Message), QStringList{"The shop's page settings could not be saved."});
    QVERIFY(w.services.callsof(CallKind::Message).constFirst().detail.contains(w.path("shop.ini")));
    QCOMPARE(testfiles::readbytes(w.path("shop.ini")), QByteArray("[page]\nstyle=classic\n"));
}

#include "test_builderform.moc"
