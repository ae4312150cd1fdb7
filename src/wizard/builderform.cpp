#include "wizard/builderform.h"

#include "base/javafile.h"
#include "base/pagewarnings.h"
#include "base/shopfiles.h"
#include "base/temppages.h"
#include "base/textfiles.h"
#include "editor/filedialogs.h"
#include "kit/childframe.h"
#include "kit/controls.h"
#include "kit/icons.h"
#include "kit/messagebar.h"
#include "kit/plaintextbox.h"
#include "kit/twips.h"
#include "wizard/measureddelegate.h"
#include "wizard/pagegenerator.h"
#include "wizard/pagelist.h"
#include "wizard/pagesettingsform.h"
#include "wizard/snippets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <limits>

namespace {

const QString checkhint1 = QStringLiteral("Check this box to create web pages with frames.");
const QString checkhint2 = QStringLiteral("Check this box to create web pages without frames.");

// The four pictures of ImageList1: a closed and an open folder, a price tag for a leaf, and a ticked folder for a
// group already on the page.
QIcon pictureof(const QString &key)
{
    if (key == wizard::imageleaf)
        return icons::picture(icons::Picture::PriceTag);
    if (key == wizard::imageopen)
        return icons::picture(icons::Picture::FolderOpen);
    if (key == wizard::imageused)
        return icons::picture(icons::Picture::FolderUsed);
    return icons::picture(icons::Picture::FolderClosed);
}

// ImageList1's pictures, loaded once for every wizard window of the run and kept as long as the application: each
// window loaded its own from their files and drew them afresh at each size (what is drawn is kept with a picture).
QHash<QString, QIcon> imagelist()
{
    struct Kept : QObject
    {
        QHash<QString, QIcon> pictures;
    };
    static QPointer<Kept> kept;
    if (!kept) {
        kept = new Kept;
        kept->setParent(QCoreApplication::instance());
        for (const QString &key : {wizard::imageclosed, wizard::imageopen, wizard::imageleaf, wizard::imageused})
            kept->pictures.insert(key, pictureof(key));
    }
    return kept->pictures;
}

// The tree view's item of a node. Its text (its tool tip too), the node's index, the image key it shows and that
// picture are answered from the item: stored as the item's data they were values set on each of 4800 items as the
// tree fills (the picture alone a third of the fill).
class NodeItem : public QTreeWidgetItem
{
public:
    NodeItem(int index, const QString &text, const QHash<QString, QIcon> &imagelist)
        : node(index), label(text), pictures(imagelist)
    {
    }
    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
                return label;
            if (role == Qt::UserRole)
                return node;
            if (role == builderform::imagekeyrole)
                return imagekey;
            if (role == Qt::DecorationRole && picture)
                return *picture;
        }
        return QTreeWidgetItem::data(column, role);
    }
    // Shows the picture of `key`; the view, once the item is in it, draws the item's row again. (The item has no
    // column of stored data, so the tree widget's own change signal would not name a column: that draws the whole
    // view.)
    void setimage(const QString &key)
    {
        if (key == imagekey)
            return;
        imagekey = key;
        // Four keys are looked through, not hashed: hashing a key this short took longer here than the rest of
        // mirroring a node.
        picture = &none;
        for (auto entry = pictures.cbegin(); entry != pictures.cend(); ++entry) {
            if (entry.key() == key) {
                picture = &entry.value();
                break;
            }
        }
        if (QTreeWidget *tree = treeWidget())
            tree->viewport()->update(tree->visualItemRect(this));
    }
    const int node;

private:
    const QString label;                   // its text, which never changes
    const QHash<QString, QIcon> &pictures; // ImageList1, filled before any item is made and never changed
    QString imagekey;                      // the picture it shows, by its key in ImageList1
    const QIcon *picture = nullptr;        // that picture, none before it is first set
    static inline const QIcon none;        // an unknown key's
};

} // namespace

namespace {
// The window as designed, without the message bar. The HTML Wizard has room for the page style under its page
// list; the Button Foundry's output box fills that place, so there the style strip is added below the controls.
QSize designedsize(bool htmlwizard)
{
    return twips::size(9750, htmlwizard ? 6840 : 7320);
}
} // namespace

builderform::builderform(twfunctions::State &state, DesktopServices &services, QWidget *parent)
    : QWidget(parent), shared(state), desktop(services)
{
    setObjectName(QStringLiteral("builderform"));
    setFixedSize(designedsize(state.pagemode));

    const Result<twfunctions::ShopSettings> read = twfunctions::readshopsettings(shopsettingspath());
    if (read)
        shop = *read;
    else
        shopunread = read.error();
    buildcontrols();
    bar = new MessageBar(this);
    connect(bar, &MessageBar::changed, this, &builderform::fitbar);
    fitcaptions();
    // Load: the page starts saved and nothing refused; then the mode.
    items.savedflag = true;
    items.notselectable = false;
    setupmode();
}

builderform::~builderform() = default;

void builderform::fitbar()
{
    const QSize designed = designedsize(htmlwizard);
    QSize wanted = designed;
    if (bar->isVisibleTo(this)) {
        const int height = bar->neededheight(designed.width());
        bar->setGeometry(0, designed.height(), designed.width(), height);
        wanted.rheight() += height;
    }
    if (wanted == size())
        return;
    // The frame in the main window grows with the window (its own size is fixed too) and stays on the background:
    // moved up as far as needed, or scrolling the window inside it. Inside a scroll area already, the area scrolls.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    const QSize frame = sub ? sub->size() - size() : QSize();
    setFixedSize(wanted);
    if (!sub) {
        // The window scrolls inside its frame: the bar is brought into view.
        auto *scroll = qobject_cast<QScrollArea *>(parentWidget() ? parentWidget()->parentWidget() : nullptr);
        if (scroll && bar->isVisibleTo(this)) {
            scroll->ensureWidgetVisible(bar, 0, 0);
            scroll->horizontalScrollBar()->setValue(0); // where its lines begin
        }
        return;
    }
    sub->setFixedSize(wanted + frame);
    if (QWidget *background = sub->parentWidget()) {
        childframe::fitwithin(sub, background->size());
        sub->move(std::max(0, std::min(sub->x(), background->width() - sub->width())),
                  std::max(0, std::min(sub->y(), background->height() - sub->height())));
    }
}

void builderform::buildcontrols()
{
    ImageList1 = imagelist();

    Check1 = new QCheckBox(QStringLiteral("Place View Cart/Empty Cart buttons on page"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setAccessibleName(Check1->text());
    Check1->setGeometry(twips::rect(120, 120, 3720, 315));
    Check1->setChecked(true);
    Check2 = new QCheckBox(QStringLiteral("Create No Border Tables"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setAccessibleName(Check2->text());
    Check2->setGeometry(twips::rect(120, 450, 3720, 315));
    Check2->setChecked(false);
    Check2->setMouseTracking(true); // its hint follows the mouse, no button pressed
    Check2->installEventFilter(this);

    Label1 = twips::label(
        this, "Label1",
        QStringLiteral("Select the item from the list on the left and press an action button to generate the HTML."),
        twips::rect(3840, 120, 3855, 735));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    tv = new QTreeWidget(this);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setAccessibleName(QStringLiteral("Products"));
    tv->setHeaderHidden(true);
    tv->setColumnCount(1);
    tv->setItemDelegate(new MeasuredDelegate(tv));
    // A long description is reached whole: the column grows past the view with a scroll bar, and the item's tool
    // tip holds its full text. The column is sized once the tree is built (sizing it at every added node during
    // the build would cost seconds on a long list).
    tv->header()->setStretchLastSection(false);
    tv->header()->setResizeContentsPrecision(-1); // every row counts, not only the first thousand
    tv->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tv->setGeometry(twips::rect(60, 900, 4155, 5325));

    Text9 = new QPlainTextEdit(this);
    Text9->setObjectName(QStringLiteral("Text9"));
    Text9->setAccessibleName(QStringLiteral("Price code hints"));
    Text9->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text9->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text9->setGeometry(twips::rect(60, 6240, 4155, 495));
    // The hints are the window's to write: the merchant reads and copies them, and Tab moves on.
    Text9->setReadOnly(true);
    Text9->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text9->setTabChangesFocus(true);
    twips::yellowpanel(Text9);
    settext9(QStringLiteral("Watch here for price code selections.\r\n"));

    auto action = [this](const char *name, const char *caption, const char *tooltip, int top) {
        return twips::pushbutton(this, name, QString::fromLatin1(caption), twips::rect(4260, top, 915, 495),
                                 QString::fromLatin1(tooltip));
    };
    Command1 = action("Command1", "Add >", "Add selected item to my web page", 840);
    Command6 = action("Command6", "Item Button", "Create Selected Item button", 1320);
    Command8 = action("Command8", "View Cart", "Create a View Cart Button", 1800);
    Command2 = action("Command2", "<Remove", "Remove selected item from my web page", 1830);
    Command3 = action("Command3", "Web View", "View web page in my Web Browser", 2280);
    Command9 = action("Command9", "Empty Cart", "Create an Empty Cart button", 2295);
    Command5 = action("Command5", "Code View", "View HTML Source", 2760);
    Command4 = action("Command4", "Save", "Save HTML File", 3255);
    Command12 = action("Command12", "JavaCode", "Generate JaveScript Code", 3750);
    Command11 = action("Command11", "Clear All", "", 4560);
    Command7 = twips::pushbutton(this, "Command7", QStringLiteral("Copy to Clip Board"),
                                 twips::rect(5280, 6300, 3855, 435), QStringLiteral("Copy "));

    List2 = new PageList(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setAccessibleName(QStringLiteral("Page items"));
    List2->setGeometry(twips::rect(5280, 900, 3855, 5130));
    // Each row's size is measured once, not at every Add; see refreshlists for how an Add lays out the rows.
    List2->setItemDelegate(new MeasuredDelegate(List2));

    Text7 = new QPlainTextEdit(this);
    Text7->setObjectName(QStringLiteral("Text7"));
    Text7->setAccessibleName(QStringLiteral("HTML code"));
    Text7->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text7->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text7->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text7->setGeometry(twips::rect(5280, 900, 3855, 5325));
    plaintextbox::keeplineends(Text7);
    Text7->setTabChangesFocus(true); // the code stays editable; Tab goes on to "Copy to Clip Board"

    // The entry list and the work buffer are never shown.
    List3 = new QListWidget(this);
    List3->setObjectName(QStringLiteral("List3"));
    List3->setAccessibleName(QStringLiteral("Page item entries"));
    List3->hide();
    List3->setUniformItemSizes(true); // never drawn: its rows need no measuring
    Text8 = new QPlainTextEdit(QStringLiteral("Text8"), this);
    Text8->setObjectName(QStringLiteral("Text8"));
    Text8->setAccessibleName(QStringLiteral("Cart button block"));
    Text8->hide();

    // The page style, below the designed controls, in both modes.
    Check3 = new QCheckBox(QStringLiteral("Modern page (phones, screen readers)"), this);
    Check3->setObjectName(QStringLiteral("Check3"));
    Check3->setAccessibleName(Check3->text());
    Check3->setChecked(shop.style == twfunctions::PageStyle::Modern);
    Command13 =
        twips::pushbutton(this, "Command13", QStringLiteral("Page settings\u2026"), twips::rect(5280, 6825, 1800, 390),
                          QStringLiteral("The shop's name, language and currency for the modern page"));

    connect(Check1, &QCheckBox::clicked, this, [this] { settext9(checkhint1); });
    connect(Check3, &QCheckBox::clicked, this, &builderform::modernclicked);
    connect(Command13, &QPushButton::clicked, this, &builderform::pagesettings);
    connect(tv, &QTreeWidget::itemClicked, this, &builderform::treeclicked);
    connect(tv, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { treeexpandedorcollapsed(item, true); });
    connect(tv, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { treeexpandedorcollapsed(item, false); });
    connect(Command1, &QPushButton::clicked, this, &builderform::add);
    connect(Command2, &QPushButton::clicked, this, &builderform::remove);
    connect(Command11, &QPushButton::clicked, this, &builderform::clearall);
    connect(Command7, &QPushButton::clicked, this, &builderform::copytoclipboard);
    connect(Command12, &QPushButton::clicked, this, &builderform::javacode);
    connect(Command3, &QPushButton::clicked, this, &builderform::webview);
    connect(Command5, &QPushButton::clicked, this, &builderform::codeview);
    connect(Command4, &QPushButton::clicked, this, &builderform::save);
    connect(Command6, &QPushButton::clicked, this, &builderform::itembutton);
    connect(Command8, &QPushButton::clicked, this, &builderform::viewcart);
    connect(Command9, &QPushButton::clicked, this, &builderform::emptycart);
}

void builderform::fitcaptions()
{
    // The twips layout was drawn for a small dialog font: the desktop's font, made smaller where a caption such as
    // "Item Button" would not fit its 915-twip button. A larger desktop font scales the layout, and this font with it.
    const qreal scale = twips::scale();
    QFont small = font();
    if (small.pointSizeF() > 8 * scale)
        small.setPointSizeF(8 * scale);
    // Every wizard window has the same captions on the same buttons: the size found for a desktop font and scale is
    // kept for the next window (each size tried loads the font anew).
    static QHash<QString, qreal> found;
    const QString asked = small.key() + QLatin1Char('/') + QString::number(scale);
    if (const auto known = found.constFind(asked); known != found.cend()) {
        small.setPointSizeF(*known);
        setFont(small);
        return;
    }
    const QList<QAbstractButton *> captioned = findChildren<QAbstractButton *>();
    auto fits = [&] {
        const QFontMetrics metrics(small);
        for (const QAbstractButton *b : captioned) {
            const int room = b->width() - (qobject_cast<const QCheckBox *>(b) ? 24 : 10);
            if (metrics.horizontalAdvance(b->text()) > room)
                return false;
        }
        return true;
    };
    while (!fits() && small.pointSizeF() > 6.5 * scale)
        small.setPointSizeF(small.pointSizeF() - 0.5);
    found.insert(asked, small.pointSizeF());
    setFont(small);
}

void builderform::setupmode()
{
    htmlwizard = shared.pagemode;
    setWindowTitle(wizard::wizardcaption(htmlwizard, titlenumber));
    for (QWidget *page :
         {static_cast<QWidget *>(Command1), static_cast<QWidget *>(Command2), static_cast<QWidget *>(Command3),
          static_cast<QWidget *>(Command5), static_cast<QWidget *>(Command4), static_cast<QWidget *>(Command11),
          static_cast<QWidget *>(List2), static_cast<QWidget *>(Check1), static_cast<QWidget *>(Check2)})
        page->setVisible(htmlwizard);
    for (QWidget *foundry :
         {static_cast<QWidget *>(Command6), static_cast<QWidget *>(Command8), static_cast<QWidget *>(Command9),
          static_cast<QWidget *>(Command12), static_cast<QWidget *>(Command7), static_cast<QWidget *>(Text7)})
        foundry->setVisible(!htmlwizard);
    if (!htmlwizard)
        Label1->setGeometry(twips::rect(120, 120, 7575, 735));
    // The page style: under the page list in the HTML Wizard, below the controls in the Button Foundry.
    Check3->setGeometry(htmlwizard ? twips::rect(5280, 6060, 3855, 315) : twips::rect(120, 6840, 4095, 360));
    Command13->setGeometry(htmlwizard ? twips::rect(5280, 6390, 1800, 345) : twips::rect(5280, 6825, 1800, 390));
}

void builderform::load()
{
    if (busy)
        return;
    if (shopunread) {
        desktop.message(twfunctions::shopsettingsreadmessage(), QString(), MessageIcon::Warning,
                        failuredetail(*shopunread, shopsettingspath()));
        shopunread.reset();
    }
    busy = true;
    QPointer<builderform> self(this);
    wizard::TreeBuildHooks hooks;
    hooks.abandoned = [self] { return self.isNull() || self->closed; };
    // The groups' texts are measured on other threads as the tree fills, a batch at a time, so that the column is
    // sized to them at the end without measuring them all then.
    auto *measured = static_cast<MeasuredDelegate *>(tv->itemDelegate());
    const QFont font = tv->font();
    QStringList batch;
    // A short list is measured at the end as fast as a thread would start and load the font.
    const bool ahead = shared.productcount >= 400;
    int unlike = 0; // nodes whose text is not one plain line
    hooks.added = [&](int index) {
        mirrornode(index);
        const wizard::TreeNode &node = tree.node(index);
        if (!MeasuredDelegate::plain(node.text))
            ++unlike;
        if (ahead && !node.key.isEmpty()) // the root and the groups, the rows shown while the groups are closed
            batch << node.text;
        if (ahead && batch.size() >= 64)
            measured->measureahead(font, std::exchange(batch, {}));
    };
    // The other windows stay usable while the tree fills. The tree view's items grow apart from the view and join it
    // once complete, so that the yields do not lay out a growing 2400-line list again and again.
    const wizard::TreeBuild result = wizard::buildproducttree(tree, shared, desktop, hooks);
    if (result == wizard::TreeBuild::Abandoned || !self)
        return; // the window closed while the tree was being built: nothing of it is left to touch
    if (ahead)
        measured->measureahead(font, batch);
    // Every row is one line with its picture: while every text is plain, in the font's own letters, all rows are of
    // one height, and the view lays them out as such instead of asking each of 4800 rows for its size.
    tv->setUniformRowHeights(unlike == 0);
    if (detachedroot)
        tv->addTopLevelItem(detachedroot.release());
    tree.takechanged(); // every node was shown as it was mirrored; the ones changed since are shown again below
    for (int index = 1; index <= tree.count(); ++index)
        showstate(index);
    // Each new group was to be scrolled into view in turn: the last one is where the view ends.
    if (QTreeWidgetItem *last = nodeitems.value(lastkeyed - 1))
        tv->scrollToItem(last);
    tv->resizeColumnToContents(0);
    busy = false;
}

void builderform::mirrornode(int index)
{
    const wizard::TreeNode &node = tree.node(index);
    auto *item = new NodeItem(index, node.text, ImageList1);
    if (node.parent == 0)
        detachedroot.reset(item);
    else
        nodeitems.at(node.parent - 1)->addChild(item);
    while (nodeitems.size() < index)
        nodeitems.append(nullptr);
    nodeitems[index - 1] = item;
    showstate(index);
    if (!node.key.isEmpty())
        lastkeyed = index;
}

void builderform::showstate(int index)
{
    auto *item = static_cast<NodeItem *>(nodeitems.value(index - 1));
    if (!item)
        return;
    const wizard::TreeNode &node = tree.node(index);
    item->setimage(node.image);
    if (item->isExpanded() != node.expanded) {
        const QSignalBlocker quiet(tv); // the tree view follows the tree; it does not tell it back
        item->setExpanded(node.expanded);
    }
}

void builderform::refreshimages()
{
    // Only the nodes that changed are shown again: an Add marks one group, and walking all 4800 nodes of a full
    // tree at each click would cost more than the click.
    for (int index : tree.takechanged())
        showstate(index);
}

void builderform::refreshlists(qsizetype unchanged)
{
    // Only the rows that changed are touched: an add appends one row, a remove takes one out. The rows before
    // `unchanged` are known to be as shown and are not compared (on a full page, comparing both lists' 2400 rows
    // at each Add cost more than the rest of the list's part of it).
    auto fill = [unchanged](QListWidget *list, QStringList &shown, const QStringList &rows,
                            MeasuredDelegate *measured) {
        const int old = int(shown.size());
        int head = int(qMin(unchanged, qMin(shown.size(), rows.size())));
        while (head < old && head < rows.size() && shown.at(head) == rows.at(head))
            ++head;
        int tail = 0;
        while (tail < old - head && tail < rows.size() - head &&
               shown.at(old - 1 - tail) == rows.at(rows.size() - 1 - tail))
            ++tail;
        const QStringList added = rows.mid(head, rows.size() - tail - head);
        if (measured) {
            // While every row is one plain line, all the rows are laid out as one size (the widest row's), so
            // that an insert does not lay out every row of a long page again.
            measured->rowsremoved(shown.mid(head, old - tail - head));
            measured->rowsadded(added);
            list->setUniformItemSizes(measured->rowsalike());
        }
        for (int i = old - tail - 1; i >= head; --i)
            delete list->takeItem(i);
        list->insertItems(head, added);
        // The shown rows are changed in place, never made to share the page's list: a shared list would be copied
        // whole at the next append to either, every one of its strings touched.
        shown.remove(head, old - tail - head);
        if (tail == 0)
            shown.append(added);
        else if (!added.isEmpty())
            shown = shown.first(head) + added + shown.sliced(head);
    };
    fill(List2, shownlist2, items.List2, static_cast<MeasuredDelegate *>(List2->itemDelegate()));
    fill(List3, shownlist3, items.List3, nullptr);
}

void builderform::settext9(const QString &text)
{
    Text9->setPlainText(text);
}

QString builderform::text7() const
{
    return plaintextbox::text(Text7);
}

int builderform::selectednode() const
{
    const QList<QTreeWidgetItem *> selected = tv->selectedItems();
    if (selected.isEmpty())
        return 0;
    return selected.constFirst()->data(0, Qt::UserRole).toInt();
}

bool builderform::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Check2 && event->type() == QEvent::MouseMove)
        settext9(checkhint2);
    return QWidget::eventFilter(watched, event);
}

void builderform::treeclicked()
{
    const QString hint = tree.clickhint(selectednode());
    if (!hint.isEmpty())
        settext9(hint);
}

void builderform::treeexpandedorcollapsed(QTreeWidgetItem *item, bool expanded)
{
    const int index = item->data(0, Qt::UserRole).toInt();
    if (!tree.contains(index))
        return;
    if (expanded)
        tree.expand(index);
    else
        tree.collapse(index);
    refreshimages();
    if (expanded && !busy) {
        // The price codes now shown may be wider than the column: it grows to take them, measured on them alone
        // (sizing the whole column again would measure every group at each expand), and never shrinks.
        int depth = tv->rootIsDecorated() ? 2 : 1;
        for (const QTreeWidgetItem *up = item->parent(); up; up = up->parent())
            ++depth;
        const int icon = tv->iconSize().isValid() ? tv->iconSize().width()
                                                  : tv->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tv);
        int needed = 0;
        for (int i = 0; i < item->childCount(); ++i)
            needed = qMax(needed, tv->fontMetrics().horizontalAdvance(item->child(i)->text(0)));
        needed += depth * tv->indentation() + icon + 3 * tv->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
        if (needed > tv->columnWidth(0))
            tv->setColumnWidth(0, needed);
    }
}

void builderform::add()
{
    if (busy)
        return;
    if (const std::optional<QString> hint = wizard::additem(items, tree, selectednode(), shared))
        settext9(*hint);
    refreshimages();
    refreshlists(std::numeric_limits<qsizetype>::max()); // an Add only appends to the page's lists
}

void builderform::remove()
{
    if (busy)
        return;
    const int row = List2->selectedItems().isEmpty() ? -1 : List2->row(List2->selectedItems().constFirst());
    wizard::removeitem(items, tree, row);
    refreshimages();
    refreshlists(qMax(row, 0)); // the rows before the one removed stay
    // The row is gone and no other one takes its place: a second click removes nothing more.
    List2->setCurrentRow(-1);
    List2->clearSelection();
}

void builderform::clearall()
{
    if (wizard::clearitems(items, desktop))
        refreshlists();
}

void builderform::copytoclipboard()
{
    desktop.setclipboardtext(text7());
    emit outcome(QStringLiteral("HTML code copied: paste it into your page"));
}

void builderform::javacode()
{
    // The library is read again at each click.
    const QString library = twfunctions::loadjavafile(shared, desktop);
    plaintextbox::settext(Text7, library);
    tellcarthost(twfunctions::carthostwarning(library, twfunctions::cartscheme(shop)));
}

wizard::PageOptions builderform::pageoptions(wizard::PageKind kind) const
{
    wizard::PageOptions options;
    options.kind = kind;
    options.cartbuttons = Check1->isChecked();
    options.noborder = Check2->isChecked();
    options.shop = shop; // the box only shows shop.style
    return options;
}

Result<QString> builderform::writetemppage()
{
    const QString path = desktop.fullpath(wizard::temppagename);
    // Resolved once: the shop's own files are looked for there, the question is about that file, and the page goes
    // there, whatever is swapped in at the name meanwhile.
    Result<atomicfile::Place> place = atomicfile::Place::resolve(path);
    if (!place) {
        desktop.message(atomicfile::pagewritemessage(path, place.error()));
        return tl::unexpected(place.error());
    }
    if (const std::optional<QString> own = twfunctions::shopownfile(shared, *place)) {
        emit outcome(twfunctions::temppageownmessage(path, *own));
        return fail(FailureKind::Cancelled, path);
    }
    if (!temppages::mayreplace(desktop, *place)) {
        emit outcome(temppages::keptmessage(path));
        return fail(FailureKind::Cancelled, path);
    }
    wizard::MadePage page;
    temppages::Fingerprint print;
    qint64 size = 0;
    if (const Result<atomicfile::Stored> written = wizard::writepage(
            *place, shared, desktop, items.List3, pageoptions(wizard::PageKind::Preview), atomicfile::Target::Own, page,
            [&print, &size](QByteArrayView piece) {
                print.add(piece);
                size += piece.size();
            });
        !written) {
        desktop.message(atomicfile::pagewritemessage(path, written.error()));
        return tl::unexpected(written.error());
    }
    temppages::remember(path, print);
    tempsize = size;
    tempprint = print.result();
    tellforms(page.carthostwarning, page.pricewarning, page.httpsnote);
    return path;
}

void builderform::webview()
{
    if (const Result<QString> path = writetemppage()) {
        if (!desktop.openwithdefaulthandler(*path)) {
            // The merchant must act on it (a browser to install or set as the default): said whole, in the window.
            QStringList said{QStringLiteral("The page was not shown: no web browser could be started for %1")
                                 .arg(QDir::toNativeSeparators(*path))};
            if (!bar->text().isEmpty())
                said.prepend(bar->text()); // the page's own warnings stay above it
            bar->say(said);
        }
    }
}

void builderform::codeview()
{
    desktop.message(wizard::codeviewmessage, wizard::codeviewtitle, MessageIcon::Information);
    const Result<QString> path = writetemppage();
    if (!path)
        return;
    const Result<TextFile> back = wizard::readcodeview(*path, tempsize, tempprint);
    if (!back) {
        desktop.message(wizard::pagereadmessage(*path, back.error()));
        return;
    }
    shared.editortext = back->text;
    emit editorrequested(back->format);
}

void builderform::save()
{
    const Result<QString> path = editor::choosesavefile(shared, desktop);
    if (!path || *path == QLatin1String(" "))
        return;
    wizard::MadePage page;
    const Result<atomicfile::Stored> written = wizard::writepage(
        *path, shared, desktop, items.List3, pageoptions(wizard::PageKind::Save), atomicfile::Target::Chosen, page);
    if (!written) {
        // The page is not on disk, so it still counts as unsaved and the close question still protects it.
        desktop.message(atomicfile::pagewritemessage(*path, written.error()));
        return;
    }
    if (!written->atomic)
        desktop.message(atomicfile::inplacemessage(*path), QString(), MessageIcon::Warning);
    items.savedflag = true;
    tellforms(page.carthostwarning, page.pricewarning, page.httpsnote);
    const QFileInfo saved(*path);
    emit outcome(
        QStringLiteral("Saved %1 in %2").arg(saved.fileName(), QDir::toNativeSeparators(saved.absolutePath())));
}

void builderform::itembutton()
{
    if (busy)
        return;
    const wizard::ItemButtonResult result =
        wizard::itembutton(items, tree, selectednode(), shared, pageoptions(wizard::PageKind::Save).shop);
    if (result.hint)
        settext9(*result.hint);
    plaintextbox::settext(Text7, result.text7);
    if (!result.text7.isEmpty())
        tellforms(librarywarning());
    refreshimages();
    refreshlists();
}

void builderform::viewcart()
{
    plaintextbox::settext(Text7, wizard::viewcartsnippet(shared, pageoptions(wizard::PageKind::Save).shop));
    tellforms(librarywarning());
}

void builderform::emptycart()
{
    plaintextbox::settext(Text7, wizard::emptycartsnippet(shared, pageoptions(wizard::PageKind::Save).shop));
    tellforms(librarywarning());
}

std::optional<QString> builderform::librarywarning() const
{
    // A snippet holds no library: the one the merchant pastes beside it is this shop's, read without a message.
    const Result<QString> library = twfunctions::readjavafile(shared);
    return library ? twfunctions::snippetcarthostwarning(*library, twfunctions::cartscheme(shop)) : std::nullopt;
}

void builderform::tellcarthost(const std::optional<QString> &warning)
{
    if (!warning || shared.carthostwarned)
        return;
    shared.carthostwarned = true;
    bar->say({*warning});
}

QString builderform::tellforms(const std::optional<QString> &carthost, const std::optional<QString> &prices,
                               const std::optional<QString> &https)
{
    // The empty Authenticode for every page or snippet made; the cart host once per run, first; the prices that do
    // not read once for each page; the modern page's https by default once per run, last.
    QStringList said;
    if (carthost && !shared.carthostwarned) {
        shared.carthostwarned = true;
        said << *carthost;
    }
    if (const std::optional<QString> authcode = twfunctions::emptyauthcodewarning(shared.authcode))
        said << *authcode;
    if (prices)
        said << *prices;
    if (https && !shared.httpsnoted) {
        shared.httpsnoted = true;
        said << *https;
    }
    bar->say(said);
    return said.join(u'\n');
}

QString builderform::shopsettingspath() const
{
    return twfunctions::shopsettingspath(shared.apppath);
}

bool builderform::saveshopsettings(const twfunctions::ShopSettings &settings)
{
    // A window that finds its lock lost writes nothing in the shop folder's own files (it goes on read-only).
    if (!shared.readonly && shared.lockguard && shared.lockguard(shopsettingspath()) != datafile::LockCheck::Write)
        return false;
    if (shared.readonly) {
        desktop.message(twfunctions::shopsettingswritemessage(), QString(), MessageIcon::Warning,
                        QStringLiteral("This window opened the shop read-only: shop.ini is not written. The setting "
                                       "holds for this window's pages until it closes."));
        return false;
    }
    if (const Result<> written = twfunctions::writeshopsettings(shopsettingspath(), settings); !written) {
        desktop.message(twfunctions::shopsettingswritemessage(), QString(), MessageIcon::Warning,
                        failuredetail(written.error(), shopsettingspath()));
        return false;
    }
    emit shopsettingschanged(settings);
    return true;
}

void builderform::modernclicked(bool checked)
{
    twfunctions::ShopSettings settings = shop;
    settings.style = checked ? twfunctions::PageStyle::Modern : twfunctions::PageStyle::Classic;
    // Saved, or held for this window alone when it is read-only; else the box shows again what shop.ini holds.
    showshopsettings(saveshopsettings(settings) || shared.readonly ? settings : shop);
}

void builderform::pagesettings()
{
    auto *window = new pagesettingsform(pageoptions(wizard::PageKind::Save).shop, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &QDialog::accepted, this, [this, window] {
        const twfunctions::ShopSettings settings = window->settings();
        if (saveshopsettings(settings) || shared.readonly)
            showshopsettings(settings);
    });
    window->open();
}

void builderform::setnumber(int number)
{
    titlenumber = number;
    setWindowTitle(wizard::wizardcaption(htmlwizard, number));
}

void builderform::showshopsettings(const twfunctions::ShopSettings &settings)
{
    shop = settings;
    Check3->setChecked(settings.style == twfunctions::PageStyle::Modern);
}

void builderform::closeEvent(QCloseEvent *event)
{
    // An unsaved page is not lost without asking; No keeps the window and its lists. The question comes with the
    // window it is about in front (the main window's exit closes every child in turn).
    if (!items.savedflag)
        childframe::bringforward(this);
    if (!wizard::confirmclose(items, desktop, windowTitle())) {
        event->ignore();
        return;
    }
    closed = true; // a tree still being built stops here
    event->accept();
}
