#include "app/mdiform1.h"

#include "app/helpform.h"
#include "app/startup.h"
#include "app/toolbar.h"
#include "base/cascade.h"
#include "base/datafile.h"
#include "base/recovery.h"
#include "base/sessionsignals.h"
#include "base/shoplock.h"
#include "base/shortcuts.h"
#include "base/textfiles.h"
#include "base/windowgeometry.h"
#include "editor/editorform.h"
#include "editor/editorwindows.h"
#include "editor/filedialogs.h"
#include "editor/javaform.h"
#include "kit/childframe.h"
#include "kit/commands.h"
#include "kit/controls.h"
#include "kit/keyboardkit.h"
#include "kit/onscreen.h"
#include "kit/twips.h"
#include "leftovers.h"
#include "openshop.h"
#include "products/productlistform.h"
#include "profile/authenticodeform.h"
#include "profile/profile.h"
#include "wizard/builderform.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace {

// A child window at the given place, moved up and left only as far as needed for the whole window to lie on the
// background (never past its top left corner, so the title bar stays in reach). A child larger than the background
// scrolls its own content inside its frame: the background itself never needs scrolling to reach a control.
void keeponbackground(QMdiArea *area, QMdiSubWindow *sub, const QPoint &place)
{
    // What is in view of the background now (less its scroll bars where another child reaches past it).
    childframe::fitwithin(sub, area->viewport()->size());
    const QSize room = area->viewport()->size() - sub->size();
    sub->move(std::max(0, std::min(place.x(), room.width())), std::max(0, std::min(place.y(), room.height())));
}

} // namespace

MDIForm1::MDIForm1(twfunctions::State &state, DesktopServices &services, QWidget *parent)
    : QMainWindow(parent), shared(state), desktop(services)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Tradewick"));
    setGeometry(twips::rect(405, 525, 11835, 8700));
    // Narrower than this, Exit Program, kept at the right end, would slide over the web-site picture.
    setMinimumWidth(twips::px(5100 + 435 + 120 + 1300));

    workspace = new QMdiArea(this);
    workspace->setObjectName(QStringLiteral("background"));
    workspace->setBackground(palette().brush(QPalette::Dark)); // the application-workspace colour
    workspace->viewport()->installEventFilter(this);
    // A child window reaching past the background's edge (a small screen, a large scale) stays in reach.
    workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(workspace);

    // One action per command, shared by every surface; the shortcuts work anywhere in the main window.
    commandset = new Commands(this);
    addActions(commandset->all());
    const struct
    {
        QAction *action;
        void (MDIForm1::*handler)();
    } handlers[] = {
        {commandset->newpage(), &MDIForm1::newpage},
        {commandset->openhtmlfile(), &MDIForm1::openhtmlfile},
        {commandset->registeraccount(), &MDIForm1::showaccount},
        {commandset->buildproductlist(), &MDIForm1::showproductlist},
        {commandset->generatehtml(), &MDIForm1::newhtmlwizard},
        {commandset->generatebuttons(), &MDIForm1::newbuttonfoundry},
        {commandset->javascript(), &MDIForm1::showjavascript},
        {commandset->homepage(), &MDIForm1::openhomepage},
        {commandset->exitprogram(), &MDIForm1::exitprogram},
        {commandset->help(), &MDIForm1::showhelp},
    };
    for (const auto &h : handlers)
        connect(h.action, &QAction::triggered, this, h.handler);

    buildtoolstrip();
    buildkeys();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    statuspanel = new QLabel(StatusBar1);
    statuspanel->setObjectName(QStringLiteral("statuspanel"));
    // A long status text is cut at the shop-folder panel instead of squeezing it away; its tool tip holds it whole.
    statuspanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusBar1->addWidget(statuspanel, 1);
    // The shop folder in a panel of its own: the caption stays "Tradewick", and the merchant still sees where the
    // product list and the profile are kept.
    shopfolderpanel = new QLabel(StatusBar1);
    shopfolderpanel->setObjectName(QStringLiteral("shopfolderpanel"));
    shopfolderpanel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StatusBar1->addPermanentWidget(shopfolderpanel);
    setStatusBar(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &MDIForm1::timer1tick);
}

// The floating tools, a child of this window, go with it, and the shop's lock is let go. This run's recovery files
// are let go unlocked: what the windows kept stays for the next start unless a clean exit took it.
MDIForm1::~MDIForm1()
{
    shared.recovery = nullptr;
    shared.lockguard = nullptr; // it asks this window
}

void MDIForm1::buildtoolstrip()
{
    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setFixedHeight(twips::px(450));
    setMenuWidget(CoolBar1); // along the top edge, full width

    // The tool strip's picture buttons: each keeps its own tool tip and triggers its command.
    struct Button
    {
        QToolButton *&member;
        const char *name;
        QRect place;
        QAction *action;
        QString tooltip;
    };
    const Button buttons[] = {
        {Picture11, "Picture11", twips::rect(240, 120, 435, 255), commandset->newpage(), QStringLiteral("New Page")},
        {Picture8, "Picture8", twips::rect(840, 90, 375, 255), commandset->openhtmlfile(),
         QStringLiteral("Open HTML File")},
        {Picture2, "Picture2", twips::rect(1500, 120, 315, 290), commandset->registeraccount(),
         QStringLiteral("Register")},
        {Picture3, "Picture3", twips::rect(2040, 60, 375, 315), commandset->buildproductlist(),
         QStringLiteral("Build Product List")},
        {Picture7, "Picture7", twips::rect(2700, 120, 555, 255), commandset->generatehtml(),
         QStringLiteral("Generate HTML")},
        {Picture4, "Picture4", twips::rect(3480, 120, 375, 255), commandset->generatebuttons(),
         QStringLiteral("Generate Buttons")},
        {Picture5, "Picture5", twips::rect(4020, 120, 435, 255), commandset->javascript(),
         QStringLiteral("JavaScript")},
        {Picture1, "Picture1", twips::rect(5100, 60, 435, 350), commandset->homepage(),
         QStringLiteral("Take me to the Tradewick Web site.")},
        {Picture9, "Picture9", twips::rect(9720, 120, 375, 300), commandset->exitprogram(),
         QStringLiteral("Exit Program")},
        {Picture6, "Picture6", twips::rect(10320, 120, 375, 300), commandset->help(), QStringLiteral("Help")},
    };
    for (const Button &b : buttons)
        b.member = twips::picturebutton(CoolBar1, b.name, b.place, b.action, b.tooltip);

    Picture10 = new QWidget(CoolBar1);
    Picture10->setObjectName(QStringLiteral("Picture10"));
    Picture10->setGeometry(twips::rect(5820, 120, 2955, 230));
    Label1 = twips::label(Picture10, "Label1", QStringLiteral("Click background for Wizard."),
                          QRect(0, 0, Picture10->width(), Picture10->height()));
    Label1->setWordWrap(false);
    twips::yellowpanel(Label1, twips::paleyellow);
    Picture10->hide();
}

void MDIForm1::buildkeys()
{
    keyboardkit::install();
    // Ctrl+W and Ctrl+F4 close the active child window, which asks what its close box asks.
    auto *closechild = new QAction(QStringLiteral("Close Window"), this);
    closechild->setObjectName(QStringLiteral("closechild"));
    closechild->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)});
    addAction(closechild);
    connect(closechild, &QAction::triggered, this, [this] {
        if (QMdiSubWindow *sub = workspace->activeSubWindow())
            sub->close();
    });
    auto *strip = new QAction(QStringLiteral("Tool Strip"), this);
    strip->setObjectName(QStringLiteral("toolstrip"));
    strip->setShortcut(QKeySequence(Qt::Key_F10));
    addAction(strip);
    connect(strip, &QAction::triggered, this, &MDIForm1::entertoolstrip);
    for (QToolButton *button : toolstrip()) {
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(this);
    }
}

QList<QToolButton *> MDIForm1::toolstrip() const
{
    QList<QToolButton *> buttons{Picture11, Picture8, Picture2, Picture3, Picture7,
                                 Picture4,  Picture5, Picture1, Picture9, Picture6};
    std::sort(buttons.begin(), buttons.end(),
              [](const QToolButton *a, const QToolButton *b) { return a->x() < b->x(); });
    return buttons;
}

void MDIForm1::entertoolstrip()
{
    QWidget *now = QApplication::focusWidget();
    if (!qobject_cast<QToolButton *>(now) || now->parentWidget() != CoolBar1)
        beforestrip = now;
    toolstrip().constFirst()->setFocus(Qt::ShortcutFocusReason);
}

bool MDIForm1::toolstripkey(QToolButton *button, int key)
{
    const QList<QToolButton *> buttons = toolstrip();
    const qsizetype at = buttons.indexOf(button);
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const qsizetype step = key == Qt::Key_Right ? 1 : buttons.size() - 1; // round at the ends
        buttons.at((at + step) % buttons.size())->setFocus(Qt::TabFocusReason);
        return true;
    }
    case Qt::Key_Home:
        buttons.constFirst()->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_End:
        buttons.constLast()->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Escape:
        if (beforestrip && beforestrip->isVisible())
            beforestrip->setFocus(Qt::ShortcutFocusReason);
        else if (QMdiSubWindow *sub = workspace->activeSubWindow())
            sub->widget()->setFocus(Qt::ShortcutFocusReason);
        else
            button->clearFocus();
        return true;
    default:
        return false;
    }
}

bool MDIForm1::load(const QString &directory)
{
    lock = std::make_unique<ShopLock>(directory);
    const shoplock::Access access = shoplock::open(*lock, desktop);
    if (access == shoplock::Access::Quit)
        return false;
    shared.readonly = access == shoplock::Access::ReadOnly;
    shared.lockguard = [this](const QString &path) { return lockcheck(path); };
    if (shared.readonly)
        setWindowTitle(QStringLiteral("Tradewick (read-only)"));
    // A read-only shop creates no missing data file either.
    openshop(shared, desktop, directory, shared.readonly ? MissingFiles::Leave : MissingFiles::Create);
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(shared.apppath));
    shopfolderpanel->setText(QStringLiteral("Shop folder: %1").arg(folder));
    shopfolderpanel->setToolTip(folder);
    showstartpage();
    loaded = true;
    return true;
}

void MDIForm1::releaselock()
{
    if (lock)
        lock->release();
}

datafile::LockCheck MDIForm1::lockcheck(const QString &path)
{
    if (shared.lostlock)
        return datafile::LockCheck::Keep;
    if (!lock)
        return datafile::LockCheck::Write;
    const datafile::LockCheck check = shoplock::guard(*lock, desktop, path, ending);
    if (check == datafile::LockCheck::Keep)
        loselock(path);
    return check;
}

void MDIForm1::loselock(const QString &trigger)
{
    if (shared.lostlock)
        return;
    shared.lostlock = true;
    shared.readonly = true;
    setWindowTitle(QStringLiteral("Tradewick (read-only)"));
    if (ending)
        qWarning("tradewick: the shop's lock was lost: the changes were kept for recovery, not written");
    // The other data file's changes follow once the write that found the loss is done (that write keeps its own).
    QTimer::singleShot(0, this, [this, trigger] {
        if (productlist)
            productlist->keepaside(trigger != shared.productfile);
        if (trigger == shared.profilefile)
            return;
        if (const Result<datafile::Written> kept = profile::saveprofile(shared, desktop);
            !kept && kept.error().kind != FailureKind::Cancelled)
            qWarning("tradewick: the profile could not be kept aside: %s", qPrintable(failuretext(kept.error())));
    });
}

void MDIForm1::showonbackground(QMdiSubWindow *sub)
{
    // Where the background places it, moved back as far as its far edges need (a large scale or font makes the
    // fixed windows large): the title bar first, the scroll bars for what is left.
    sub->show();
    keeponbackground(workspace, sub, sub->pos());
}

QMdiSubWindow *MDIForm1::addchild(QWidget *form, bool sizable)
{
    form->setAttribute(Qt::WA_DeleteOnClose);
    Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (sizable)
        flags |= Qt::WindowMinMaxButtonsHint;
    QMdiSubWindow *sub = workspace->addSubWindow(form, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(form->windowTitle());
    // The frame's menu has its own close key, one for each child and so ambiguous with two: the main window's
    // Ctrl+W and Ctrl+F4 close the active child instead.
    if (QMenu *menu = sub->systemMenu()) {
        for (QAction *action : menu->actions())
            action->setShortcuts({});
    }
    if (!sizable) {
        sub->adjustSize();
        sub->setFixedSize(sub->sizeHint());
    }
    return sub;
}

void MDIForm1::raisechild(QWidget *form)
{
    if (QMdiSubWindow *sub = childframe::of(form)) {
        sub->showNormal();
        workspace->setActiveSubWindow(sub);
    }
}

void MDIForm1::setstatustext(const QString &text)
{
    statuspanel->setText(text);
    statuspanel->setToolTip(text);
}

void MDIForm1::flashstatus(const QString &text)
{
    StatusBar1->showMessage(text, 6000);
}

QString MDIForm1::flashedstatus() const
{
    return StatusBar1->currentMessage();
}

QString MDIForm1::statustext() const
{
    return statuspanel->text();
}

void MDIForm1::showbackgroundhint()
{
    Picture10->show();
    shared.hintpending = true;
    Timer1->start();
}

void MDIForm1::hidebackgroundhint()
{
    Picture10->hide();
    shared.hintpending = false;
}

void MDIForm1::timer1tick()
{
    if (!shared.hintpending)
        return; // the timer stays enabled
    Picture10->hide();
    Timer1->stop();
    shared.hintpending = false;
}

void MDIForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (fitted)
        return;
    fitted = true;
    // The designed size, on a small screen or at a large scale, would put the frame buttons and the status bar
    // off the screen: the window shrinks to the screen's free area, once its frame is known. A window put back at
    // the merchant's own size is only moved, and a maximised one is left to the window manager.
    if (isMaximized())
        return;
    onscreen::fitwhenframed(this, restored ? onscreen::Size::Keep : onscreen::Size::Shrink);
}

bool MDIForm1::restoreplace()
{
    const QByteArray saved = windowgeometry::stored();
    if (saved.isEmpty())
        return false;
    // A place on a screen that is gone (a projector unplugged) would open the window out of reach.
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    if (!windowgeometry::onascreen(saved, screens))
        return false;
    restored = restoreGeometry(saved);
    return restored;
}

void MDIForm1::saveplace()
{
    if (const Result<> kept = windowgeometry::store(saveGeometry()); !kept)
        qWarning("tradewick: warning: the main window's size and place could not be remembered in %s",
                 qPrintable(QDir::toNativeSeparators(kept.error().path)));
}

void MDIForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    placeedgebuttons();
}

void MDIForm1::placeedgebuttons()
{
    // Help stays at the right end of the tool strip with Exit Program to its left; the outer width counts.
    const int outer = frameGeometry().width();
    Picture6->move(outer - twips::px(900), Picture6->y());
    Picture9->move(outer - twips::px(1300), Picture9->y());
}

QPoint MDIForm1::floatingtoolsposition(const QPoint &backgroundPoint) const
{
    // The release point of the background, mapped to the screen (not taken as screen coordinates unchanged).
    return workspace->viewport()->mapToGlobal(backgroundPoint);
}

void MDIForm1::showfloatingtools(const QPoint &backgroundPoint)
{
    if (!tools)
        tools = new toolBar(*commandset, this);
    tools->move(floatingtoolsposition(backgroundPoint));
    tools->show();
    tools->raise();
    onscreen::fitwhenframed(tools);
}

bool MDIForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->parent() == CoolBar1) {
        if (auto *button = qobject_cast<QToolButton *>(watched);
            button && toolstripkey(button, static_cast<QKeyEvent *>(event)->key()))
            return true;
    }
    if (watched == workspace->viewport()) {
        // A release or double-click that a child window (a label, a form's bare area) did not take is passed up to
        // the background; only one on the background itself counts.
        if ((event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) &&
            workspace->viewport()->childAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
            return QMainWindow::eventFilter(watched, event);
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton)
                showstartpage();
            else if (mouse->button() == Qt::RightButton)
                showfloatingtools(mouse->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            if (!shared.startpageopen) {
                showstartpage();
                Timer1->start();
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::newpage()
{
    shared.editortext = editor::mainpagetemplate();
    setstatustext(QStringLiteral("New File: Unsaved"));
    openeditor();
}

void MDIForm1::openhtmlfile()
{
    const QString loading = QStringLiteral("Loading file");
    setstatustext(loading);
    const Result<QString> path = editor::chooseopenfile(shared, desktop);
    // Said while the dialog is up; once it is gone the window opened, or the message said why not.
    if (statustext() == loading)
        setstatustext(QString());
    if (!path)
        return;
    openhtmlpath(*path);
}

void MDIForm1::openhtmlargument(const QString &path)
{
    // Given on the command line (or dropped on the menu entry): opened as the Open dialog's choice is.
    openhtmlpath(path);
}

editorform *MDIForm1::openhtmlpath(const QString &path)
{
    // A file removed since it was chosen is reported, never made anew.
    const Result<TextFile> read = twfunctions::readexistingtextfile(path);
    if (!read) {
        desktop.message(QStringLiteral("Error opening file."), QStringLiteral("File Error"), MessageIcon::None,
                        failuredetail(read.error(), path));
        return nullptr;
    }
    shared.editortext = read->text;
    // The window holds the file: its name line and title name it, not the temp.html of a new page.
    return openeditorwindow(read->format, path);
}

void MDIForm1::openeditor()
{
    openeditorwindow(TextFormat());
}

editorform *MDIForm1::openeditorwindow(const TextFormat &format, const QString &held)
{
    if (!editor::claimeditorslot(shared)) {
        const QString full = QStringLiteral("Max Files Open");
        setstatustext(full);
        // Said also where the merchant looks: at the button pressed (under the mouse), else at New Page.
        QWidget *pressed = qobject_cast<QAbstractButton *>(QApplication::widgetAt(QCursor::pos()));
        if (!pressed)
            pressed = Picture11;
        QToolTip::showText(pressed->mapToGlobal(QPoint(0, pressed->height())), full, pressed);
        return nullptr;
    }
    auto *form = new editorform(shared, desktop, commandset->javascript(), format);
    connect(form, &editorform::statustext, this, &MDIForm1::setstatustext);
    connect(form, &editorform::outcome, this, &MDIForm1::flashstatus);
    QMdiSubWindow *sub = addchild(form, true);
    sub->resize(twips::size(7740, 6360));
    sub->show();
    // The MDI area puts a second window beside the first, where its right part and Exit button lay out of reach.
    keeponbackground(workspace, sub, sub->pos());
    if (held.isEmpty())
        form->setfilename(editor::editorstartname);
    else
        form->holdfile(held);
    return form;
}

void MDIForm1::showaccount()
{
    if (account) {
        raisechild(account);
        return;
    }
    account = new authenticodeform(shared, desktop);
    connect(account, &authenticodeform::signuprequested, this, [this] { runshortcut(twfunctions::Shortcut::SignUp); });
    showonbackground(addchild(account));
}

void MDIForm1::showproductlist()
{
    if (productlist) {
        raisechild(productlist);
        return;
    }
    productlist = new productlistform(shared, desktop);
    connect(productlist, &productlistform::uploadrequested, this,
            [this] { runshortcut(twfunctions::Shortcut::ProductUpload); });
    connect(productlist, &productlistform::outcome, this, &MDIForm1::flashstatus);
    showonbackground(addchild(productlist));
}

void MDIForm1::newhtmlwizard()
{
    shared.pagemode = true;
    openwizard();
}

void MDIForm1::newbuttonfoundry()
{
    shared.pagemode = false;
    openwizard();
}

void MDIForm1::openwizard()
{
    // A new wizard window each time, in the mode pagemode holds now; it fills its tree once it is on screen.
    auto *wizard = new builderform(shared, desktop);
    connect(wizard, &builderform::editorrequested, this,
            [this](const TextFormat &format) { openeditorwindow(format); });
    connect(wizard, &builderform::outcome, this, &MDIForm1::flashstatus);
    // The shop's page settings are the shop's: every wizard window shows what one of them wrote.
    connect(wizard, &builderform::shopsettingschanged, this, [this](const twfunctions::ShopSettings &settings) {
        for (builderform *other : findChildren<builderform *>())
            other->showshopsettings(settings);
    });
    // From the second open window of a mode on, its title carries the lowest number free in that mode, so that
    // the questions that name a window by its title tell them apart; an open window keeps its number.
    cascade::Background room;
    QList<int> taken;
    for (QMdiSubWindow *open : workspace->subWindowList()) {
        auto *other = open->findChild<builderform *>();
        if (!other || other == wizard || open->isHidden())
            continue; // a window closed a moment ago goes with the next events
        if (other->pagemode() == wizard->pagemode())
            taken << other->number();
        room.last = open->pos();
        room.open << open->pos();
    }
    wizard->setnumber(wizard::lowestfree(taken));
    QMdiSubWindow *sub = addchild(wizard);
    // A new wizard window steps a title bar's height down and right from the wizard opened last, so that it never
    // hides its title bar, while it fits whole on the background; where a step down would not fit it steps right
    // only; where neither fits the cascade starts again at the left edge, clear of every open wizard window's place.
    // Only a window larger than the background scrolls inside its frame.
    room.room = workspace->viewport()->size();
    room.window = sub->size();
    // A window that will scroll on one side gains that scroll bar on the other.
    const int bar = sub->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sub);
    if (room.window.height() > room.room.height())
        room.window.rwidth() += bar;
    if (room.window.width() > room.room.width())
        room.window.rheight() += bar;
    room.first = twips::point(1095, 1035);
    room.step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) + 4;
    const QPoint place = cascade::place(room);
    childframe::fitwithin(sub, room.room - QSize(place.x(), place.y()));
    keeponbackground(workspace, sub, place);
    sub->show();
    wizard->load();
}

void MDIForm1::showjavascript()
{
    if (javascript) {
        raisechild(javascript); // already open: to the front, its text not read again
        return;
    }
    javascript = new javaform(shared, desktop);
    connect(javascript, &javaform::outcome, this, &MDIForm1::flashstatus);
    showonbackground(addchild(javascript));
}

void MDIForm1::openhomepage()
{
    runshortcut(twfunctions::Shortcut::HomePage);
}

void MDIForm1::runshortcut(twfunctions::Shortcut shortcut)
{
    // Waiting for the desktop's handler lets events run: a second click meanwhile is not a second shortcut.
    if (shortcutrunning)
        return;
    shortcutrunning = true;
    const QPointer<MDIForm1> self(this);
    const Result<QString> opened =
        twfunctions::runshortcut(shortcut, shared, desktop, twfunctions::ShortcutPlaces::fromsettings());
    if (!self)
        return;
    shortcutrunning = false;
    // A click that does nothing reads as a broken button: the status line says why, without a box to dismiss.
    if (!opened) {
        shortcutstatus = QStringLiteral("Neither the Tradewick web page nor its local copy (%1) could be opened.")
                             .arg(opened.error().path);
        setstatustext(shortcutstatus);
    } else if (!shortcutstatus.isEmpty() && statustext() == shortcutstatus) {
        setstatustext(QString()); // the earlier failure no longer holds
    }
}

void MDIForm1::exitprogram()
{
    close();
}

void MDIForm1::showhelp()
{
    if (helpwindow) {
        raisechild(helpwindow);
        return;
    }
    helpwindow = new helpform(commandset->homepage());
    connect(helpwindow, &helpform::shortcutrequested, this, &MDIForm1::runshortcut);
    QMdiSubWindow *sub = addchild(helpwindow);
    keeponbackground(workspace, sub, twips::point(45, 330));
    sub->show();
}

void MDIForm1::showstartpage()
{
    if (startpage) {
        raisechild(startpage); // already open: to the front, nothing else changes
        return;
    }
    startpage = new startup(shared, {commandset->registeraccount(), commandset->buildproductlist(),
                                     commandset->generatehtml(), commandset->generatebuttons()});
    connect(startpage, &startup::loaded, this, &MDIForm1::hidebackgroundhint);
    connect(startpage, &startup::unloaded, this, &MDIForm1::showbackgroundhint);
    connect(startpage, &startup::shortcutrequested, this, &MDIForm1::runshortcut);
    QMdiSubWindow *sub = addchild(startpage);
    keeponbackground(workspace, sub, twips::point(45, 285));
    startpage->load();
    sub->show();
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    // 1. The exit question comes first, so a No keeps every window as it was. It is asked on every exit, also
    // after a Yes to an editor window's "Quit without saving?", which answered for that window alone.
    const QString which =
        QStringLiteral("The window \u201c%1\u201d closes, and every window in it.").arg(windowTitle());
    if (!desktop.question(QStringLiteral("Are you sure you want to exit"), QStringLiteral("Exit ?"), which)) {
        event->ignore();
        return;
    }
    // 2. Every child closes through its own close handling; one that refuses stops the exit there.
    const QList<QMdiSubWindow *> children = workspace->subWindowList();
    for (QMdiSubWindow *child : children) {
        if (!child->close()) {
            event->ignore();
            return;
        }
    }
    // The size and place the merchant gave the window are kept for the next start, a read-only window's too.
    saveplace();
    // 3. The profile is written (when the file does not already hold it), the floating tools close, the program
    // ends. A profile changed on disk meanwhile that the merchant wants to look at first keeps the program running.
    for (;;) {
        const Result<datafile::Written> written = profile::saveprofile(shared, desktop);
        if (written)
            break;
        if (written.error().kind == FailureKind::Cancelled) {
            event->ignore();
            return;
        }
        if (written.error().kind == FailureKind::ReadOnly) {
            // The merchant opened the shop read-only: nothing to retry, only said.
            desktop.message(QStringLiteral("The profile %1 was not written.\n\n%2")
                                .arg(QDir::toNativeSeparators(shared.profilefile), failurereason(written.error())));
            break;
        }
        // As the product list's close: nothing typed since the profile was last written is lost without a word.
        const int chosen = desktop.choose(
            QStringLiteral("The profile %1 was not written.\n\n%2\n\nRetry to try again, Exit without saving to end "
                           "Tradewick and lose the account values and the start page setting changed since the "
                           "profile was last written, or Cancel to keep Tradewick open.")
                .arg(QDir::toNativeSeparators(shared.profilefile), failurereason(written.error())),
            {QStringLiteral("Retry"), QStringLiteral("Exit without saving"), QStringLiteral("Cancel")}, 0, 2);
        if (chosen == 1)
            break;
        if (chosen != 0) {
            event->ignore();
            return;
        }
    }
    if (tools)
        tools->close();
    // A clean exit: every window was saved or closed by the merchant's choice, so no recovery file is left.
    if (recoveryrun)
        recoveryrun->finish();
    event->accept();
}

void MDIForm1::startrecovery(std::optional<leftovers::Found> early)
{
    if (recoveryrun)
        return;
    recoveryrun = std::make_unique<recovery::Run>(shared.apppath);
    shared.recovery = recoveryrun.get();
    // The first kept copy that fails in a spell of failures is said while there is still time to save.
    recoveryrun->watchfailures([this](const Failure &failure) {
        desktop.message(
            QStringLiteral("Unsaved work could not be kept for recovery in %1. If Tradewick ends now, that work is "
                           "lost.")
                .arg(QDir::toNativeSeparators(recoveryrun->recoveryfolder())),
            QString(), MessageIcon::Warning,
            failurereason(failure) + QStringLiteral("\n\nSave your work, or make room in that folder."));
    });
    offerrecovery(std::move(early));
}

void MDIForm1::offerrecovery(std::optional<leftovers::Found> early)
{
    // The shop folder's unsaved files are offered only to the window that holds the shop's lock.
    leftovers::Found found =
        early && !shared.readonly ? std::move(*early) : leftovers::find(shared.apppath, !shared.readonly);
    if (const QString unreadable = leftovers::unreadablemessage(found); !unreadable.isEmpty()) {
        // Moving to the trash is the merchant's word, never the default: the trash keeps it for a change of mind.
        if (!leftovers::trashable(found))
            desktop.message(unreadable);
        else if (desktop.choose(unreadable, {QStringLiteral("OK"), QStringLiteral("Move to Trash")}, 0, 0,
                                QStringLiteral("Unsaved work")) == 1) {
            if (const QStringList left = leftovers::trash(found); !left.isEmpty())
                desktop.message(QStringLiteral("Some of it could not be moved to the trash."), QString(),
                                MessageIcon::Warning, QStringLiteral("It stays where it is:\n") + left.join(u'\n'));
        }
        if (ended)
            return; // the session ended while the message was on screen
    }
    if (found.pieces.isEmpty()) {
        leftovers::restored(found);
        return;
    }
    // Restore is the default and answers Escape too: discarding is the one answer that loses the work.
    const int chosen =
        desktop.choose(leftovers::offermessage(found), {QStringLiteral("Restore"), QStringLiteral("Discard")}, 0, 0,
                       QStringLiteral("Unsaved work"));
    if (ended)
        return; // the session ended while the question was on screen: everything stays for the next start
    if (chosen != 0) {
        leftovers::discard(found);
        return;
    }
    QStringList notrestored;
    for (const leftovers::Piece &piece : found.pieces) {
        switch (piece.kind) {
        case recovery::Kind::Editor: {
            shared.editortext = piece.text;
            if (editorform *form = openeditorwindow(piece.format))
                form->restore(piece.name);
            else
                notrestored << piece.origin; // more pages than windows: left for the next start
            break;
        }
        case recovery::Kind::Products: {
            QList<products::ProductRow> rows{products::emptycart};
            rows << piece.rows;
            showproductlist();
            productlist->restore(rows);
            break;
        }
        case recovery::Kind::Profile:
            // Back in the shared values, written by the next exit as the account window's values are.
            shared.authcode = piece.profile.authcode;
            shared.userid = piece.profile.userid;
            shared.useremail = piece.profile.useremail;
            shared.startupcollapsed = piece.profile.startupcollapsed;
            break;
        }
    }
    leftovers::restored(found, notrestored);
}

void MDIForm1::connectsessionend(SessionSignals &terminations)
{
    connect(&terminations, &SessionSignals::received, this, [this] { endsession(true); });
    // The logout may still be cancelled after the commit: everything is written and kept, nothing closes.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { endsession(false); });
}

void MDIForm1::endsession(bool quit)
{
    if (!loaded) {
        // Still starting (a message of the start-up on screen): nothing was changed, and the profile and the product
        // lines may not be read yet, so nothing is written.
        ended = ended || quit;
        if (quit)
            QCoreApplication::exit(0);
        return;
    }
    saveplace();
    // Nobody can answer a question now: what one would have protected goes to a recovery file instead, and a
    // failure is said on standard error.
    ending = true;
    if (recoveryrun)
        recoveryrun->setending(true);
    for (QMdiSubWindow *sub : workspace->subWindowList()) {
        if (auto *editor = qobject_cast<editorform *>(sub->widget()))
            editor->keeprecovery();
    }
    if (productlist)
        productlist->endsession();
    if (leftovers::endsessionprofile(shared, recoveryrun.get()) == leftovers::ProfileEnd::NotKept && !recoveryrun)
        qWarning("tradewick: the profile could not be written at the end of the session");
    // What the recovery folder did not take goes to the shop folder; when that fails too, the work is lost and the
    // program says so.
    int status = 0;
    if (recoveryrun && recoveryrun->pending()) {
        if (const Result<> spilled = recoveryrun->spill(); !spilled) {
            qWarning("tradewick: unsaved work could not be kept in the recovery folder nor in the shop folder and is "
                     "lost: %s",
                     qPrintable(failuretext(spilled.error())));
            status = 1;
        }
    }
    if (recoveryrun)
        recoveryrun->setending(false);
    ending = false;
    if (!quit)
        return; // the desktop may still cancel its logout: everything stays open
    ended = true;
    if (recoveryrun && recoveryrun->empty())
        recoveryrun->close();
    QCoreApplication::exit(status);
}

toolBar *MDIForm1::floatingtools() const
{
    return tools;
}
