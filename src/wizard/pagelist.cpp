#include "wizard/pagelist.h"

#include <QScrollBar>

PageList::PageList(QWidget *parent) : QListWidget(parent)
{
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
    now.first = now.rows > 0 ? visualRect(model()->index(0, 0)) : QRect();
    now.view = viewport()->size();
    now.across = horizontalScrollBar()->value();
    now.down = verticalScrollBar()->value();
    return now;
}

void PageList::doItemsLayout()
{
    const bool added = appended && !other && isVisible() && viewport()->updatesEnabled();
    const Placed before = laid;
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
    if (!(kept == before)) {
        viewport()->update(); // the rows in view moved or changed their size, or the view scrolled
        return;
    }
    // The rows before the new ones stay where they were: only the new ones are drawn, from the first of them down.
    const QRect fresh = visualRect(model()->index(before.rows, 0));
    if (fresh.isValid() && fresh.top() < viewport()->height())
        viewport()->update(QRect(0, fresh.top(), viewport()->width(), viewport()->height() - fresh.top()));
}
