#include "wizard/pagelist.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <optional>

namespace {
// A scroll bar drawn again only when what it shows has changed. A list that grows by a row changes the bar's range
// at each insert; once its handle is as short as the style lets it be, or when the view has not moved, the bar looks
// as it did, and drawing it draws the window's frame under it too.
class SteadyScrollBar : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override
    {
        if (change != SliderOrientationChange && look() == drawn)
            return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent *event) override
    {
        drawn = look();
        QScrollBar::paintEvent(event);
    }

private:
    // What the style draws the bar from, besides its size, its state and its hover, which ask for their own
    // drawing: the handle's place and whether the bar stands at either end or cannot move at all.
    struct Look
    {
        QRect handle;
        bool atstart = false;
        bool atend = false;
        bool still = false;
        bool operator==(const Look &) const = default;
    };
    Look look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum(), minimum() == maximum()};
    }
    std::optional<Look> drawn;
};
} // namespace

PageList::PageList(QWidget *parent) : QListWidget(parent)
{
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
    QAbstractItemModel *rows = model();
    watched << connect(rows, &QAbstractItemModel::rowsInserted, this,
                       [this](const QModelIndex &under, int first, int last) {
                           if (!under.isValid() && last == model()->rowCount() - 1 && first >= laid.rows)
                               appended = true;
                           else
                               other = true;
                       });
    const auto changed = [this] { other = true; };
    watched << connect(rows, &QAbstractItemModel::rowsRemoved, this, changed);
    watched << connect(rows, &QAbstractItemModel::rowsMoved, this, changed);
    watched << connect(rows, &QAbstractItemModel::modelReset, this, changed);
    watched << connect(rows, &QAbstractItemModel::layoutChanged, this, changed);
    watched << connect(rows, &QAbstractItemModel::columnsInserted, this, changed);
    watched << connect(rows, &QAbstractItemModel::columnsRemoved, this, changed);
}

PageList::~PageList()
{
    // The list's rows go after this part of it (their model resets as it goes): nothing here may hear of that.
    for (const QMetaObject::Connection &connection : std::as_const(watched))
        disconnect(connection);
}

PageList::Placed PageList::placed() const
{
    Placed now;
    now.rows = model()->rowCount();
    // In the rows' own space, where scrolling does not move it.
    now.first =
        now.rows > 0 ? visualRect(model()->index(0, 0)).translated(horizontalOffset(), verticalOffset()) : QRect();
    now.view = viewport()->size();
    return now;
}

QPoint PageList::scrolled() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void PageList::fitgrid()
{
    // When the rows' sizes are one, the list takes the last row's for all, yet its layout still asks for the size
    // of each row in turn; on a grid of that size it asks for none. Setting the grid asks for a layout, which the
    // one under way stands for.
    QSize size;
    const int rows = model()->rowCount();
    if (uniformItemSizes() && rows > 0 && spacing() == 0 && viewMode() == ListMode && !isWrapping()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex last = model()->index(rows - 1, 0);
        if (const QAbstractItemDelegate *delegate = itemDelegateForIndex(last))
            size = delegate->sizeHint(option, last);
    }
    if (size != gridSize())
        setGridSize(size);
}

void PageList::doItemsLayout()
{
    fitgrid();
    const bool added = appended && !other && isVisible() && viewport()->updatesEnabled();
    const Placed before = laid;
    // Where the view stands over the rows; it may have scrolled since the last layout. (The rows' places are gone
    // until they are laid out again: only the scroll bars still say where the view stands.)
    const QPoint offset = scrolled();
    appended = false;
    other = false;
    if (!added) {
        QListWidget::doItemsLayout();
        laid = placed();
        return;
    }
    // The layout asks for the whole view to be drawn again; that is held back here, and asked for below as far as
    // it is needed.
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, true);
    QListWidget::doItemsLayout();
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, false);
    laid = placed();
    Placed kept = laid;
    kept.rows = before.rows;
    if (!(kept == before) || scrolled() != offset) {
        viewport()->update(); // the rows moved or changed their size, or the view scrolled with the new rows
        return;
    }
    // The rows before the new ones stay where they were: only the new ones are drawn, from the first of them down.
    const QRect fresh = visualRect(model()->index(before.rows, 0));
    if (fresh.isValid() && fresh.top() < viewport()->height())
        viewport()->update(QRect(0, fresh.top(), viewport()->width(), viewport()->height() - fresh.top()));
}
