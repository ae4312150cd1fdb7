#pragma once

// The item delegate of the product tree and the page list: it draws as the standard one does, and answers a plain
// one-line row's size from the width of its text alone, measured once per text. The standard answer lays the text
// out afresh for every row each time, and sizing the column of a 2400-group tree to its widest description, or
// laying out a page list of 2400 rows after an Add, asks it for every row.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QSize>
#include <QStyledItemDelegate>

class MeasuredDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Whether the text's width alone decides the row's width: one line of Latin-1 letters and signs with no tab,
    // control character, soft hyphen or blank at either end (other scripts may fall back on other fonts, whose
    // widths add up differently). Other rows are measured by the standard delegate.
    static bool plain(const QString &text);

    // The rows of a list drawn with this delegate, told as they come and go. While every row is plain (one line,
    // all of one height), the list may lay its rows out as one size: a list with uniform item sizes asks for that
    // size at each change and gets the widest row's, so that its horizontal extent stays what it would be with each
    // row measured, without laying out every row again at each insert.
    void rowsadded(const QStringList &texts);
    void rowsremoved(const QStringList &texts);
    bool rowsalike() const { return unlike == 0; }

private:
    int textwidth(const QFontMetricsF &metrics, const QString &text) const; // measured once per text and font
    QSize ownsize(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // What a row adds to its text's width (margins, the picture), and its height, for one picture and font.
    struct Frame
    {
        int extra = 0;
        int height = 0;
    };
    mutable QHash<qint64, Frame> frames;
    mutable QHash<QString, int> widths; // each text's width, measured once in the font below
    mutable QFont framesfont;
    mutable QSize framesdecoration;

    QHash<QString, int> rows;    // the told rows' texts, each with how many rows hold it
    int unlike = 0;              // how many of them are not plain
    mutable int widest = -1;     // the widest told row's text width, -1 when it is to be found again
    mutable QStringList pending; // rows told since the widest was found, not yet measured
};
