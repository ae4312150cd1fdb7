#pragma once

// The item delegate of the product tree and the page list: it draws as the standard one does, and answers a plain
// one-line row's size from the width of its text alone, measured once per text. The standard answer lays the text
// out afresh for every row each time, and sizing the column of a 2400-group tree to its widest description, or
// laying out a page list of 2400 rows after an Add, asks it for every row.

#include "base/texthash.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QSize>
#include <QStringList>
#include <QStyledItemDelegate>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

class QThreadPool;

class MeasuredDelegate : public QStyledItemDelegate
{
public:
    explicit MeasuredDelegate(QObject *parent = nullptr);
    ~MeasuredDelegate() override; // stops the threads measuring ahead and waits for them to end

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

    // Measures the plain ones of these texts in `font` on other threads while the window's thread goes on (the
    // product tree is still being built), so that sizing the column to them later waits for little or nothing.
    // When a row is first asked for in that font, the widths measured so far join the others and the texts not yet
    // measured are measured then, on the window's thread and the other threads together; in another font they are
    // dropped. They are the same widths: each thread shapes the text with the same font as the window would.
    void measureahead(const QFont &font, const QStringList &texts);
    // Whether a thread is still measuring ahead (or yet to begin).
    bool measuringahead() const;

private:
    void takeahead(const QFont &font) const; // the widths measured ahead, where the font is theirs

    int textwidth(const QFontMetricsF &metrics, const QString &text) const; // measured once per text and font
    QSize ownsize(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // What a row adds to its text's width (margins, the picture), and its height, for one picture and font.
    struct Frame
    {
        int extra = 0;
        int height = 0;
    };
    mutable QHash<qint64, Frame> frames;
    // Each text's width, measured once in the font below, in a standard map (see base/texthash.h).
    mutable std::unordered_map<QString, int, TextHash> widths;
    mutable QFont framesfont;
    mutable QSize framesdecoration;

    QHash<QString, int> rows;    // the told rows' texts, each with how many rows hold it
    int unlike = 0;              // how many of them are not plain
    mutable int widest = -1;     // the widest told row's text width, -1 when it is to be found again
    mutable QStringList pending; // rows told since the widest was found, not yet measured

    QFont aheadfont;
    // A batch of texts measured ahead, each by whichever thread takes it first: one of the delegate's own, or the
    // window's once the widths are asked for.
    struct Ahead
    {
        explicit Ahead(const QStringList &measured);
        QStringList texts;
        std::shared_ptr<std::atomic<int>[]> widths;   // the texts' widths in turn, -1 until measured
        std::shared_ptr<std::atomic<qsizetype>> next; // the next text to take
    };
    mutable std::vector<Ahead> ahead;
    mutable std::shared_ptr<std::atomic_bool> wanted; // whether the threads' widths are still wanted
    std::unique_ptr<QThreadPool> threads;             // their threads, the delegate's own
};
