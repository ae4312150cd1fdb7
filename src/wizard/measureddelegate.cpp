#include "wizard/measureddelegate.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QListView>
#include <QtMath>

bool MeasuredDelegate::plain(const QString &text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0xad || u > 0xff)
            return false;
    }
    return true;
}

void MeasuredDelegate::rowsadded(const QStringList &texts)
{
    for (const QString &text : texts) {
        if (rows[text]++ == 0 && !plain(text))
            ++unlike;
        if (widest >= 0)
            pending << text; // measured when next asked, in the font of that time
    }
}

void MeasuredDelegate::rowsremoved(const QStringList &texts)
{
    for (const QString &text : texts) {
        const auto held = rows.find(text);
        if (held == rows.end())
            continue;
        if (--*held == 0) {
            if (!plain(text))
                --unlike;
            rows.erase(held);
        }
        // Taking out a row as wide as the widest may narrow the list: it is found again when next asked.
        if (widest >= 0 && (!widths.contains(text) || widths.value(text) >= widest))
            widest = -1;
    }
}

int MeasuredDelegate::textwidth(const QFontMetricsF &metrics, const QString &text) const
{
    auto cached = widths.constFind(text);
    if (cached == widths.cend())
        cached = widths.insert(text, qCeil(metrics.horizontalAdvance(text)));
    return *cached;
}

QSize MeasuredDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize own = ownsize(option, index); // measured first: a new font forgets every width
    const auto *list = qobject_cast<const QListView *>(option.widget);
    if (!list || !list->uniformItemSizes() || unlike != 0)
        return own;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!rows.contains(text) || !widths.contains(text))
        return own; // not one of the told plain rows
    const int width = widths.value(text);
    // A list laying out all its rows as one size: every told row fits the answer.
    if (widest < 0) {
        const QFontMetricsF metrics(option.font);
        int found = 0;
        for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
            found = qMax(found, textwidth(metrics, row.key()));
        }
        widest = found;
        pending.clear();
    }
    if (!pending.isEmpty()) {
        const QFontMetricsF metrics(option.font);
        for (const QString &added : std::as_const(pending)) {
            widest = qMax(widest, textwidth(metrics, added));
        }
        pending.clear();
    }
    return QSize(own.width() - width + widest, own.height());
}

QSize MeasuredDelegate::ownsize(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant display = index.data(Qt::DisplayRole);
    if (display.userType() != QMetaType::QString || index.data(Qt::SizeHintRole).isValid() ||
        index.data(Qt::FontRole).isValid() || index.data(Qt::CheckStateRole).isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    const QString text = display.toString();
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (!plain(text) || (decoration.isValid() && decoration.userType() != QMetaType::QIcon))
        return QStyledItemDelegate::sizeHint(option, index);

    if (framesfont != option.font || framesdecoration != option.decorationSize) {
        frames.clear();
        widths.clear();
        widest = -1;
        pending.clear();
        framesfont = option.font;
        framesdecoration = option.decorationSize;
    }
    const qint64 picture = decoration.isValid() ? qvariant_cast<QIcon>(decoration).cacheKey() : 0;
    const int width = textwidth(QFontMetricsF(option.font), text);
    const auto known = frames.constFind(picture);
    if (known != frames.cend())
        return QSize(width + known->extra, known->height);
    const QSize measured = QStyledItemDelegate::sizeHint(option, index);
    frames.insert(picture, Frame{measured.width() - width, measured.height()});
    return measured;
}
