#pragma once

// The wizard's page list box. After rows are inserted, the list lays out its rows again and then draws every row in
// view again, though rows added after the last one leave every row in view where it was and as it was. This one
// draws only the new rows' places then, the whole view in every other case.

#include <QList>
#include <QListWidget>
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
        QRect first; // the first row's place in the view
        QSize view;
        int across = 0;
        int down = 0;
        bool operator==(const Placed &) const = default;
    };
    Placed placed() const;

    Placed laid;           // as of the last layout
    bool appended = false; // rows have been added after the last row since then, and nothing else changed
    bool other = false;    // the rows changed some other way since then
    QList<QMetaObject::Connection> watched; // to the rows' model
};
