#include "wizard/measureddelegate.h"

#include <QFontMetricsF>
#include <QIcon>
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

QSize MeasuredDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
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
        framesfont = option.font;
        framesdecoration = option.decorationSize;
    }
    const qint64 picture = decoration.isValid() ? qvariant_cast<QIcon>(decoration).cacheKey() : 0;
    auto cached = widths.constFind(text);
    if (cached == widths.cend())
        cached = widths.insert(text, qCeil(QFontMetricsF(option.font).horizontalAdvance(text)));
    const int width = *cached;
    const auto known = frames.constFind(picture);
    if (known != frames.cend())
        return QSize(width + known->extra, known->height);
    const QSize measured = QStyledItemDelegate::sizeHint(option, index);
    frames.insert(picture, Frame{measured.width() - width, measured.height()});
    return measured;
}
