#pragma once

// The wizard's page list box. After rows are inserted, a list box lays out every row again and then draws every row
// in view again, though rows added after the last one leave every row in view where it was and as it was. This one
// draws only the new rows' places then, the whole view in every other case. While its rows are all of one size, it
// lays them out on a grid of that size, so that the layout asks nothing of each row; and its scroll bar is drawn
// again only when it looks different (a longer list changes the bar's range at each Add).

#include <QList>
#include <QListWidget>
#include <QPoint>
#include <QRect>
#include <QSize>

class PageList : public QListWidget
{
public:
    explicit PageList(QWidget *parent = nullptr);
    ~PageList() override;

    void doItemsLayout() override;

private:
    // What decides where the rows in view are drawn, as the last layout left it.
    struct Placed
    {
        int rows = 0;
        QRect first; // the first row's place
        QSize view;
        bool operator==(const Placed &) const = default;
    };
    Placed placed() const;
    QPoint scrolled() const; // where the view stands, in its scroll bars' steps
    void fitgrid();          // the grid as large as every row, or none when the rows differ

    Placed laid;           // as of the last layout
    bool appended = false; // rows have been added after the last row since then, and nothing else changed
    bool other = false;    // the rows changed some other way since then
    QList<QMetaObject::Connection> watched; // to the rows' model
};
