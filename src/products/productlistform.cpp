#include "products/productlistform.h"

#include "base/picturefiles.h"
#include "base/recovery.h"
#include "kit/childframe.h"
#include "kit/controls.h"
#include "kit/linkicon.h"
#include "kit/twips.h"
#include "pictures/picturedecode.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QThreadPool>
#include <QTimer>
#include <QValidator>

using namespace twfunctions;
using namespace products;

namespace {
const QColor selectedcolor = twips::yellow;

// Refuses, as they are typed, the characters a field cannot hold.
class EntryValidator : public QValidator
{
public:
    EntryValidator(EntryField checked, QObject *parent) : QValidator(parent), field(checked) {}
    State validate(QString &input, int &) const override { return acceptsentry(field, input) ? Acceptable : Invalid; }

private:
    EntryField field;
};
const QString recoverykey = QStringLiteral("products"); // the one product list of a run
} // namespace

productlistform::productlistform(twfunctions::State &state, DesktopServices &services, QWidget *parent)
    : QWidget(parent), shared(state), desktop(services)
{
    build();

    idle = new QTimer(this);
    idle->setObjectName(QStringLiteral("recoverytimer"));
    idle->setSingleShot(true);
    idle->setInterval(recovery::idlems);
    connect(idle, &QTimer::timeout, this, [this] { keeprecovery(); });

    // Window load.
    rows.load(shared);
    showrows();
    showcount();
}

productlistform::~productlistform()
{
    // A decode under way posts to this window: it ends before anything of the window goes.
    previews->clear();
    previews->waitForDone();
    // The focus may move while the boxes are destroyed; this window no longer hears of it.
    disconnect(qApp, nullptr, this, nullptr);
}

void productlistform::build()
{
    setObjectName(QStringLiteral("productlistform"));
    setWindowTitle(QStringLiteral("Product List"));
    setFixedSize(twips::size(8310, 7155));

    buildentry();
    buildhelp();
    buildgrid();
    buildpicture();

    Text5 = new QPlainTextEdit(QStringLiteral("Text5"), this);
    Text5->setObjectName(QStringLiteral("Text5"));
    Text5->hide();

    // The entry fields are laid out Price, Product ID, Item ID, Description, and Tab follows them to Add.
    setTabOrder(Text3, Text1);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text4);
    setTabOrder(Text4, Command1);
    setTabOrder(Command1, Grid1);
    setTabOrder(Grid1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, picturebutton);
    setTabOrder(picturebutton, removepicturebutton);
    setTabOrder(removepicturebutton, Option1);
    setTabOrder(Option1, Option2);
    // The upload link is a control too: Tab reaches it after the option buttons, on whichever picture shows.
    setTabOrder(Option2, upload->idle());
    setTabOrder(upload->idle(), upload->highlighted());

    connectcontrols();
}

void productlistform::buildentry()
{
    using twips::label;
    using twips::textbox;

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::NoFrame);
    Frame2->setGeometry(twips::rect(120, 60, 2760, 690));
    Option1 = new QRadioButton(QStringLiteral("Standard Item Button"), Frame2);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setGeometry(twips::rect(0, 0, 2760, 330));
    Option2 = new QRadioButton(QStringLiteral("Option Item Button"), Frame2);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setGeometry(twips::rect(0, 345, 2760, 330));
    Option1->setChecked(true);

    Label3 = label(this, "Label3", QStringLiteral("Price"), twips::rect(120, 840, 1020, 285));
    Text3 = textbox(this, "Text3", Label3, twips::rect(1200, 810, 1560, 315));
    Label1 = label(this, "Label1", QStringLiteral("Product ID"), twips::rect(120, 1230, 1020, 285));
    Text1 = textbox(this, "Text1", Label1, twips::rect(1200, 1200, 1560, 315));
    Label2 = label(this, "Label2", QStringLiteral("Item ID"), twips::rect(120, 1620, 1020, 285));
    Text2 = textbox(this, "Text2", Label2, twips::rect(1200, 1590, 1560, 315));
    Label8 = label(this, "Label8", QStringLiteral("# of items"), twips::rect(120, 2010, 1020, 285));
    Text6 = textbox(this, "Text6", Label8, twips::rect(1200, 1980, 780, 315));
    Text1->setText(QStringLiteral(" "));
    Label2->hide();
    Text2->hide();
    Text6->setEnabled(false);
    twips::yellowpanel(Text6, twips::paleyellow);

    Label4 = label(this, "Label4", QStringLiteral("Description:"), twips::rect(120, 2880, 1080, 285));
    Label6 =
        label(this, "Label6", QStringLiteral("The description should be three to five words describing the object."),
              twips::rect(1260, 2880, 6930, 285));
    Text4 = textbox(this, "Text4", Label4, twips::rect(120, 3180, 6660, 315));
    Command1 = twips::pushbutton(this, "Command1", QStringLiteral("Add"), twips::rect(6900, 3150, 1290, 375));

    Text1->setValidator(new EntryValidator(EntryField::ProductId, Text1));
    Text2->setValidator(new EntryValidator(EntryField::ItemId, Text2));
    Text3->setValidator(new EntryValidator(EntryField::Price, Text3));
    Text4->setValidator(new EntryValidator(EntryField::Description, Text4));
}

void productlistform::buildhelp()
{
    using twips::label;

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);
    Frame1->setGeometry(twips::rect(2940, 60, 5250, 2220));
    Label5 = label(Frame1, "Label5",
                   QStringLiteral("The Product ID is a unique number or alphanumeric string that uniquely identifies "
                                  "your item. (example: 001 or 13XB)  The Item ID is for items that have options such "
                                  "as shirt sizes(S, M, L) and/or that need to be priced differently based on some "
                                  "criteria."),
                   twips::rect(120, 90, 5010, 1200));
    Label39 = label(Frame1, "Label39",
                    QStringLiteral("For multiple size items the Item code should change and the Product ID should "
                                   "not."),
                    twips::rect(120, 1320, 5010, 480));
    Label38 = label(Frame1, "Label38", QStringLiteral("The price can be entered as $45.95 or 45.95.  "),
                    twips::rect(120, 1830, 5010, 285));

    upload = new LinkIcon(this, QStringLiteral("Image28"), QStringLiteral("Image7"), 60, 2340,
                          QStringLiteral("Open the Tradewick product upload page"));
    Label24 = label(this, "Label24",
                    QStringLiteral("When your product list is complete, press \"Copy\" to copy the product file to "
                                   "the clipboard, then paste it into the Tradewick product upload page (click the "
                                   "icon)."),
                    twips::rect(600, 2370, 7590, 435));
    Label24->installEventFilter(this);
}

void productlistform::buildgrid()
{
    Grid1 = new QTableWidget(ProductGrid::rowcount, ProductGrid::columncount, this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setAccessibleName(QStringLiteral("Product list"));
    Grid1->setGeometry(twips::rect(60, 3660, 7620, 2790));
    // Row 0 is the fixed header row: the grid's header shows it, and the table's own row 0 stays hidden so that
    // the table's row numbers are the grid's.
    Grid1->setHorizontalHeaderLabels({rows.row(0).begin(), rows.row(0).end()});
    Grid1->setRowHidden(0, true);
    Grid1->verticalHeader()->hide();
    Grid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid1->verticalHeader()->setDefaultSectionSize(twips::px(255));
    Grid1->horizontalHeader()->setHighlightSections(false);
    // The header takes two lines where a caption is wider than its column ("Price Identifier" in 1300 twips).
    Grid1->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    const int widths[] = {1000, 1300, 4280, 1000};
    int columns = 0;
    for (int c = 0; c < ProductGrid::columncount; ++c) {
        Grid1->setColumnWidth(c, twips::px(widths[c]));
        columns += twips::px(widths[c]);
    }
    QHeaderView *header = Grid1->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int headerheight = header->sizeHint().height();
    for (int c = 0; c < ProductGrid::columncount; ++c) {
        const QRect wrapped = header->fontMetrics().boundingRect(QRect(0, 0, Grid1->columnWidth(c) - 2 * margin, 1000),
                                                                 Qt::TextWordWrap, rows.row(0).at(c));
        headerheight = std::max(headerheight, wrapped.height() + 2 * margin);
    }
    header->setFixedHeight(headerheight);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionMode(QAbstractItemView::NoSelection);
    Grid1->setTabKeyNavigation(false);
    Grid1->setWordWrap(false);
    Grid1->installEventFilter(this);

    Command2 = twips::pushbutton(this, "Command2", QStringLiteral("Copy"), twips::rect(7740, 3660, 510, 2790));
    Command3 = twips::pushbutton(this, "Command3", QStringLiteral("Remove Item"), twips::rect(60, 6540, 8190, 450));

    // The four columns and the vertical scroll bar must fit side by side, else a horizontal scroll bar hides a
    // row and the Cost column is cut. The grid widens by what is missing; Copy moves right by as much, and the
    // window and Remove Item widen with it.
    const int missing = columns + 2 * Grid1->frameWidth() +
                        Grid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Grid1) - Grid1->width();
    if (missing > 0) {
        Grid1->resize(Grid1->width() + missing, Grid1->height());
        Command2->move(Command2->x() + missing, Command2->y());
        Command3->resize(Command3->width() + missing, Command3->height());
        setFixedWidth(width() + missing);
    }
}

void productlistform::buildpicture()
{
    // A column of its own at the right, beside the grid, so that the window keeps its designed height and still fits
    // the main window's designed background: the picture in a box of 1500 twips, its size in pixels under it, and
    // the two buttons, Remove Picture on Remove Item's line.
    const int left = width();
    const auto place = [left](int x, int y, int w, int h) {
        return QRect(left + twips::px(x), twips::px(y), twips::px(w), twips::px(h));
    };
    picturebox = twips::label(this, "picturebox", QString(), place(0, 3660, 1500, 1500));
    picturebox->setAccessibleName(QStringLiteral("Product picture"));
    picturebox->setAlignment(Qt::AlignCenter);
    picturebox->setFrameShape(QFrame::Box);
    picturebox->setFrameShadow(QFrame::Sunken);
    picturebox->setWordWrap(true);
    picturesize = twips::label(this, "picturesize", QString(), place(0, 5220, 1800, 855));
    picturesize->setWordWrap(true);
    picturesize->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picturebutton = twips::pushbutton(this, "picturebutton", QStringLiteral("Picture…"), place(0, 6075, 1800, 375));
    removepicturebutton =
        twips::pushbutton(this, "removepicturebutton", QStringLiteral("Remove Picture"), place(0, 6540, 1800, 450));
    setFixedWidth(left + twips::px(1860));
    previews = new QThreadPool(this);
    previews->setMaxThreadCount(1);
    showpicture();
}

void productlistform::connectcontrols()
{
    connect(Option1, &QRadioButton::clicked, this, [this] { chooseoption(false); });
    connect(Option2, &QRadioButton::clicked, this, [this] { chooseoption(true); });
    connect(Text3, &QLineEdit::textChanged, this, [this] { clean(Text3, &cleanprice, EntryField::Price); });
    connect(Text4, &QLineEdit::textChanged, this, [this] { clean(Text4, &cleandescription, EntryField::Description); });
    for (QLineEdit *field : {Text1, Text2, Text3, Text4})
        field->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &productlistform::focuschanged);
    connect(Grid1, &QTableWidget::cellClicked, this, [this](int row, int) { gridclick(row); });
    connect(Command1, &QPushButton::clicked, this, &productlistform::addorupdate);
    connect(Command2, &QPushButton::clicked, this, &productlistform::copylist);
    connect(Command3, &QPushButton::clicked, this, &productlistform::removeitem);
    connect(picturebutton, &QPushButton::clicked, this, &productlistform::choosepicture);
    connect(removepicturebutton, &QPushButton::clicked, this, &productlistform::removepicture);
    connect(upload, &LinkIcon::hovered, Label24, &QLabel::show);
    connect(upload, &LinkIcon::activated, this, &productlistform::uploadrequested);

    if (shared.readonly)
        showreadonly();
}

void productlistform::showreadonly()
{
    // A shop open read-only in this window: the list is shown and copied, never changed.
    for (QPushButton *change : {Command1, Command3, picturebutton, removepicturebutton}) {
        change->setEnabled(false);
        change->setToolTip(datafile::readonlyreason());
    }
}

QString productlistform::selectedid() const
{
    // The empty-cart row is no product: it has no picture.
    if (!rows.hasselection() || rows.selectedrow() == ProductGrid::emptycartrow)
        return {};
    return rows.row(rows.selectedrow()).at(0).trimmed();
}

void productlistform::showpicture()
{
    const QString id = selectedid();
    ++previewrequest;
    previewwaiting = 0;
    previews->clear();
    picturebox->setPixmap(QPixmap());
    picturesize->clear();
    const QString owner = renames.owner(id);
    const QString path = owner.isEmpty() ? QString() : PictureFolder(picturesfolder(shared.apppath)).path(owner);
    const bool changeable = !shared.readonly && !id.isEmpty() && !owner.isEmpty();
    picturebutton->setEnabled(changeable);
    removepicturebutton->setEnabled(changeable && !path.isEmpty());
    if (id.isEmpty())
        return;
    if (path.isEmpty()) {
        picturebox->setText(QStringLiteral("No picture"));
        return;
    }
    picturebox->setText(QString());
    // Read and decoded on the window's one decoding thread; the result comes back to this thread.
    const int request = previewrequest;
    previewwaiting = request;
    const QSize box = picturebox->contentsRect().size() * picturebox->devicePixelRatioF();
    previews->start([this, request, path, box] {
        QImage image;
        QString text;
        const Result<QByteArray> bytes = readpicturefile(path, Links::Refuse, picturefilebound);
        const Result<pictures::Decoded> decoded =
            bytes ? pictures::decode(*bytes, box) : Result<pictures::Decoded>(tl::unexpected<Failure>(bytes.error()));
        if (decoded) {
            image = decoded->image;
            text = QStringLiteral("%1 × %2 pixels").arg(decoded->picture.width()).arg(decoded->picture.height());
        } else {
            text = QStringLiteral("Not shown: %1").arg(failurereason(decoded.error()));
        }
        QMetaObject::invokeMethod(
            this, [this, request, image, text] { showdecoded(request, image, text); }, Qt::QueuedConnection);
    });
}

void productlistform::showdecoded(int request, const QImage &image, const QString &text)
{
    if (request != previewrequest)
        return; // another row was selected meanwhile
    previewwaiting = 0;
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(picturebox->devicePixelRatioF());
    picturebox->setText(image.isNull() ? QStringLiteral("No picture shown") : QString());
    if (!image.isNull())
        picturebox->setPixmap(pixmap);
    picturesize->setText(text);
    picturebox->setToolTip(text);
}

void productlistform::choosepicture()
{
    const QString id = selectedid();
    const QString owner = renames.owner(id);
    if (shared.readonly || id.isEmpty() || owner.isEmpty())
        return;
    FileDialogSettings settings;
    settings.title = QStringLiteral("Picture of product %1").arg(id);
    settings.filename = QString();
    settings.defaultsuffix = QString();
    settings.filter = QStringLiteral("Pictures (*.jpg *.jpeg *.png *.webp)");
    settings.folder = shared.picturefolder;
    const QPointer<productlistform> guard(this);
    const std::optional<QString> chosen = desktop.runfiledialog(FileDialogMode::Open, settings);
    if (!guard || closed || !chosen)
        return;
    shared.picturefolder = QFileInfo(*chosen).absolutePath();
    const Result<ChosenPicture> picture = readchosenpicture(*chosen);
    if (!picture) {
        desktop.message(QStringLiteral("This file cannot be the product's picture."), QString(), MessageIcon::Warning,
                        failuredetail(picture.error(), QDir::toNativeSeparators(*chosen)));
        return;
    }
    const Result<PictureChange> change = setpicture(shared.apppath, desktop, owner, *picture);
    if (!guard || closed)
        return;
    if (!change) {
        desktop.message(QStringLiteral("The picture could not be stored."), QString(), MessageIcon::Warning,
                        failuredetail(change.error()));
    } else if (change->outcome == PictureChange::Outcome::Kept) {
        desktop.message(
            QStringLiteral("The old picture could not be moved to the trash."), QString(), MessageIcon::Warning,
            QStringLiteral("It is kept, and the new picture was not stored:\n%1").arg(change->kept.join(u'\n')));
    } else if (change->outcome == PictureChange::Outcome::Stored) {
        emit outcome(change->trashed.isEmpty()
                         ? QStringLiteral("Picture stored for product %1").arg(id)
                         : QStringLiteral("Picture stored for product %1; the old one is in the trash").arg(id));
    }
    showpicture();
}

void productlistform::removepicture()
{
    const QString id = selectedid();
    const QString owner = renames.owner(id);
    if (shared.readonly || id.isEmpty() || owner.isEmpty())
        return;
    const QPointer<productlistform> guard(this);
    const Result<PictureChange> change = products::removepicture(shared.apppath, desktop, owner);
    if (!guard || closed)
        return;
    if (change && change->outcome == PictureChange::Outcome::Kept)
        desktop.message(QStringLiteral("The picture could not be moved to the trash."), QString(), MessageIcon::Warning,
                        QStringLiteral("It is kept:\n%1").arg(change->kept.join(u'\n')));
    else if (change && change->outcome == PictureChange::Outcome::Removed)
        emit outcome(QStringLiteral("Picture of product %1 moved to the trash").arg(id));
    showpicture();
}

void productlistform::productidchanged(const QString &from, const QString &to)
{
    if (from == to || !renames.haspicture(shared.apppath, from))
        return;
    for (int r = ProductGrid::emptycartrow + 1; r <= shared.productcount; ++r)
        if (rows.row(r).at(0).trimmed() == from) {
            emit outcome(QStringLiteral("The picture stays with Product ID %1: another row keeps that ID").arg(from));
            return;
        }
    if (renames.haspicture(shared.apppath, to)) {
        emit outcome(QStringLiteral("The picture stays with Product ID %1: %2 has a picture of its own").arg(from, to));
        return;
    }
    const QPointer<productlistform> guard(this);
    const bool goes = desktop.question(
        QStringLiteral("Does the picture go with the new Product ID %1?").arg(to), QString(),
        QStringLiteral("The picture of %1 takes the name of %2 when the product list is written.").arg(from, to));
    if (!guard || closed)
        return; // the window went while it asked
    if (goes)
        renames.add(from, to);
    else
        emit outcome(QStringLiteral("The picture stays with Product ID %1").arg(from));
}

void productlistform::renamepictures()
{
    if (!rows.filewritten()) {
        renames.clear(); // the file was not written: the pictures keep their names with it
        return;
    }
    if (renames.empty())
        return;
    const QStringList said = renames.apply(shared.apppath);
    if (!said.isEmpty())
        emit outcome(said.join(u' '));
}

void productlistform::chooseoption(bool optionitem)
{
    (optionitem ? Option2 : Option1)->setChecked(true);
    Label2->setVisible(optionitem);
    Text2->setVisible(optionitem);
}

void productlistform::clean(QLineEdit *box, QString (*cleaner)(const QString &), EntryField field)
{
    const QString cleaned = cleaner(box->text());
    if (cleaned == box->text())
        return;
    // Said, so that a description that lost its comma is not a surprise on the page.
    emit outcome(cleaningnote(field, box->text(), cleaned));
    // The length does not change, so the caret stays where the merchant was typing.
    const int caret = box->cursorPosition();
    box->setText(cleaned);
    box->setCursorPosition(caret);
}

void productlistform::showfields(const ProductEntry &fields)
{
    Text1->setText(fields.productid);
    Text2->setText(fields.itemid);
    Text4->setText(fields.description);
    Text3->setText(fields.price);
}

void productlistform::showrows()
{
    const auto [first, last] = rows.takechangedrows();
    // Many rows at once (the load, a remove) are drawn once afterwards; one row is drawn on its own, since
    // turning updates back on draws the whole grid again.
    const bool many = last - first > 1;
    if (many)
        Grid1->setUpdatesEnabled(false);
    for (int r = std::max(first, 1); r <= last; ++r) {
        const ProductRow &cells = rows.row(r);
        for (int c = 0; c < ProductGrid::columncount; ++c) {
            // A new cell is given its text before it joins the table: the table is then told of it once.
            if (QTableWidgetItem *item = Grid1->item(r, c))
                item->setText(cells[c]);
            else if (!cells[c].isEmpty())
                Grid1->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
    }
    // The selected row's four cells are light yellow.
    const int selectedrow = rows.hasselection() ? rows.selectedrow() : 0;
    if (selectedrow != paintedrow) {
        for (int c = 0; c < ProductGrid::columncount; ++c) {
            if (paintedrow > 0 && Grid1->item(paintedrow, c)) {
                Grid1->item(paintedrow, c)->setData(Qt::BackgroundRole, QVariant());
                Grid1->item(paintedrow, c)->setData(Qt::ForegroundRole, QVariant());
            }
            if (selectedrow > 0) {
                if (!Grid1->item(selectedrow, c))
                    Grid1->setItem(selectedrow, c, new QTableWidgetItem);
                // Black on the yellow, whatever the colour scheme's own text colour (light in a dark scheme).
                Grid1->item(selectedrow, c)->setBackground(selectedcolor);
                Grid1->item(selectedrow, c)->setForeground(Qt::black);
            }
        }
        paintedrow = selectedrow;
    }
    if (many)
        Grid1->setUpdatesEnabled(true);
    Command1->setText(rows.hasselection() ? QStringLiteral("Update") : QStringLiteral("Add"));
}

void productlistform::showcount()
{
    Text6->setText(QString::number(ProductGrid::itemcount(shared)));
}

void productlistform::gridclick(int row)
{
    const ProductGrid::Click click = rows.click(shared, row);
    if (!click.acted)
        return;
    chooseoption(click.optionitem);
    showrows();
    showpicture();
    if (Grid1->currentRow() != rows.currentrow())
        Grid1->setCurrentCell(rows.currentrow(), std::max(Grid1->currentColumn(), 0));
    showfields(click.fields);
}

void productlistform::addorupdate()
{
    if (shared.readonly)
        return; // Enter in the description box, too, changes nothing here
    const ProductEntry entry{Text1->text(), Text2->text(), Text4->text(), Text3->text()};
    const int updated = rows.hasselection() ? rows.selectedrow() : 0;
    const QString oldid = updated > 0 ? rows.row(updated).at(0).trimmed() : QString();
    const QPointer<productlistform> guard(this);
    const auto done = rows.add(shared, desktop, entry, [guard] { return guard && !guard->closed; });
    if (done == ProductGrid::AddOutcome::Closed)
        return; // the window closed during the duplicate walk
    showrows();
    showcount();
    showpicture();
    if (done == ProductGrid::AddOutcome::Added) // the new row is brought into view
        Grid1->scrollToItem(Grid1->item(shared.productcount, 0));
    if (done == ProductGrid::AddOutcome::Added || done == ProductGrid::AddOutcome::Updated) {
        rowschanged();
        // The price stands in the page as it was entered; one that does not read as a number is said.
        const QString price = Text3->text().trimmed();
        if (!ProductGrid::isnumber(price))
            emit outcome(QStringLiteral("The price \"%1\" is not a number (such as 45.95 or $45.95); it is kept "
                                        "as it stands.")
                             .arg(price));
    }
    // Asked only once the Update succeeded.
    if (done == ProductGrid::AddOutcome::Updated && updated != ProductGrid::emptycartrow)
        productidchanged(oldid, rows.row(updated).at(0).trimmed());
}

void productlistform::removeitem()
{
    if (shared.readonly)
        return;
    if (!rows.remove(shared))
        return;
    showrows();
    showcount();
    showpicture(); // the picture file stays: Undo brings the row back
    rowschanged();
}

void productlistform::rowschanged()
{
    if (shared.recovery)
        idle->start(); // restarted by every change: written once the merchant pauses
}

void productlistform::keeprecovery(const QString &reason)
{
    recovery::Run *run = shared.recovery;
    if (!run)
        return;
    idle->stop();
    if (!rows.unsaved()) {
        run->drop(recoverykey);
        return;
    }
    recovery::Entry entry;
    entry.kind = recovery::Kind::Products;
    entry.name = shared.productfile;
    entry.format = shared.productfileformat;
    entry.reason = reason;
    for (const ProductRow &row : rows.rowstowrite(shared))
        entry.rows.append(row);
    if (const Result<> kept = run->keep(recoverykey, entry); !kept)
        qWarning("tradewick: the product list could not be kept for recovery: %s",
                 qPrintable(failuretext(kept.error())));
}

void productlistform::endsession()
{
    const Result<> written = rows.endsession(shared);
    keeprecovery(written ? QString() : failuretext(written.error()));
    renamepictures();
}

void productlistform::keepaside(bool keeprows)
{
    showreadonly();
    if (!keeprows || !rows.unsaved())
        return;
    // The write goes aside (the window's lock guard says so); the rows stay on screen, and the close keeps the same
    // version only once.
    UnattendedServices nobody;
    if (const Result<datafile::Written> kept = products::writeproductfile(shared, nobody, rows.rowstowrite(shared));
        !kept)
        qWarning("tradewick: the product list could not be kept aside: %s", qPrintable(failuretext(kept.error())));
}

void productlistform::restore(const QList<ProductRow> &kept)
{
    rows.restore(shared, kept);
    showrows();
    showcount();
    keeprecovery();
}

void productlistform::copylist()
{
    Text5->setPlainText(rows.copy(shared, desktop));
    emit outcome(QStringLiteral("Product list copied: paste it into the upload page"));
}

void productlistform::undoremove()
{
    if (shared.readonly || !rows.undoremove(shared))
        return;
    showrows();
    showcount();
    showpicture();
    rowschanged();
}

void productlistform::entered(QLineEdit *box)
{
    if (box == Text1)
        (Text2->isVisible() ? Text2 : Text3)->setFocus(Qt::OtherFocusReason);
    else if (box == Text2)
        Text3->setFocus(Qt::OtherFocusReason);
    else if (box == Text3)
        Text4->setFocus(Qt::OtherFocusReason);
    else if (box == Text4) {
        const QPointer<productlistform> guard(this);
        addorupdate();
        if (guard && !closed)
            Text1->setFocus(Qt::OtherFocusReason);
    }
}

void productlistform::focuschanged(QWidget *old, QWidget *now)
{
    // Only a move to another control of this window copies the Product ID; a message box or another window
    // taking the focus does not. When the focus comes back from there to another control of this window, the
    // Product ID has left its box after all and is copied then, so a standard item's hidden Item ID never
    // keeps an older value.
    const bool here = now && now != Text1 && isAncestorOf(now);
    if (old == Text1 && !here)
        productidleft = true;
    else if ((old == Text1 || productidleft) && here) {
        productidleft = false;
        Text2->setText(Text1->text());
    }
    if (now == Text1)
        productidleft = false;
}

bool productlistform::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease || (event->type() == QEvent::KeyPress && watched != Grid1)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat();
        if (enter && watched != Grid1) {
            // Enter acts when it is released, in the box where it was pressed: the release of an Enter that
            // closed a message box lands in whatever box has the focus then, and moves nothing on.
            if (event->type() == QEvent::KeyPress) {
                enterpressed = watched;
                return false;
            }
            const bool pressedhere = enterpressed == watched;
            enterpressed = nullptr;
            if (pressedhere)
                entered(static_cast<QLineEdit *>(watched));
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && watched == Grid1) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            gridclick(Grid1->currentRow());
            return true;
        }
        if (key->matches(QKeySequence::Undo)) {
            undoremove();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == Label24) {
        Label24->hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void productlistform::mouseMoveEvent(QMouseEvent *event)
{
    upload->reset(); // Label24 stays as it is
    QWidget::mouseMoveEvent(event);
}

void productlistform::closeEvent(QCloseEvent *event)
{
    // The write may ask (a file changed on disk, a failed write): with this window in front.
    childframe::bringforward(this);
    if (!rows.close(shared, desktop)) {
        event->ignore(); // the merchant keeps the list open after a failed write
        return;
    }
    closed = true;
    renamepictures();
    // Written, or left as it was by the merchant's choice: nothing is left to recover.
    idle->stop();
    if (shared.recovery)
        shared.recovery->drop(recoverykey);
    event->accept();
}
