#include "wizard/measureddelegate.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QListView>
#include <QThread>
#include <QThreadPool>
#include <QtMath>
#include <algorithm>
#include <atomic>
#include <chrono>

namespace {
// A copy of the font that shares nothing with it. Copies of a QFont share their private data, and a font measured
// on a thread notes that thread's font engine there: two threads measuring with copies of one font would write the
// same data under each other. Changing the stretch and setting it back makes the copy its own, asking for the same.
QFont unshared(const QFont &font)
{
    QFont own = font;
    const int stretch = own.stretch();
    own.setStretch(stretch == QFont::Unstretched ? QFont::SemiExpanded : QFont::Unstretched);
    own.setStretch(stretch);
    own.setResolveMask(font.resolveMask());
    return own;
}
} // namespace

MeasuredDelegate::MeasuredDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// The threads are told to stop, and the thread pool's own end waits for them: no thread measures with a font once
// the window has gone.
MeasuredDelegate::~MeasuredDelegate()
{
    if (wanted)
        *wanted = false;
}

void MeasuredDelegate::measureahead(const QFont &font, const QStringList &texts)
{
    QStringList measured;
    measured.reserve(texts.size());
    for (const QString &text : texts) {
        if (plain(text))
            measured << text;
    }
    if (measured.isEmpty())
        return;
    if (!ahead.empty() && font != aheadfont)
        ahead.clear(); // measured for a font no longer asked for: dropped as they finish
    aheadfont = font;
    if (!threads) {
        threads = std::make_unique<QThreadPool>();
        // The window's thread builds the tree meanwhile: the other cores measure, three at most.
        threads->setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 3));
    }
    if (!wanted || !*wanted)
        wanted = std::make_shared<std::atomic_bool>(true);
    // The thread reads the texts and hands back only their widths: the strings stay where they are. Once the widths
    // are no longer wanted, it stops after the text it has taken.
    ahead.emplace_back(measured);
    threads->start([batch = ahead.back(), wanted = wanted, own = unshared(font)] {
        const QFontMetricsF metrics(own);
        while (*wanted) {
            const qsizetype i = batch.next->fetch_add(1);
            if (i >= batch.texts.size())
                break;
            batch.widths[i].store(qCeil(metrics.horizontalAdvance(batch.texts.at(i))), std::memory_order_release);
        }
    });
}

MeasuredDelegate::Ahead::Ahead(const QStringList &measured)
    : texts(measured), widths(new std::atomic<int>[size_t(measured.size())]),
      next(std::make_shared<std::atomic<qsizetype>>(0))
{
    for (qsizetype i = 0; i < measured.size(); ++i)
        widths[i].store(-1, std::memory_order_relaxed);
}

bool MeasuredDelegate::measuringahead() const
{
    if (!wanted || !*wanted)
        return false;
    return std::any_of(ahead.cbegin(), ahead.cend(), [](const Ahead &batch) {
        for (qsizetype i = 0; i < batch.texts.size(); ++i) {
            if (batch.widths[i].load(std::memory_order_acquire) < 0)
                return true;
        }
        return false;
    });
}

void MeasuredDelegate::takeahead(const QFont &font) const
{
    if (font == aheadfont) {
        // The texts no thread has taken yet are measured here, while the threads go on with theirs; a text a thread
        // is measuring is waited for, and measured here as well should its thread be kept from it (the same width).
        const QFontMetricsF metrics(font);
        size_t coming = widths.size();
        for (const Ahead &batch : ahead)
            coming += size_t(batch.texts.size());
        widths.reserve(coming); // once: a reserve per batch would spread the map again at each one
        for (const Ahead &batch : ahead) {
            for (qsizetype i = batch.next->fetch_add(1); i < batch.texts.size(); i = batch.next->fetch_add(1))
                batch.widths[i].store(textwidth(metrics, batch.texts.at(i)), std::memory_order_relaxed);
        }
        for (const Ahead &batch : ahead) {
            for (qsizetype i = 0; i < batch.texts.size(); ++i) {
                int width = batch.widths[i].load(std::memory_order_acquire);
                if (width < 0) {
                    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
                    do
                        width = batch.widths[i].load(std::memory_order_acquire);
                    while (width < 0 && std::chrono::steady_clock::now() < until);
                }
                if (width < 0)
                    textwidth(metrics, batch.texts.at(i));
                else
                    widths.try_emplace(batch.texts.at(i), width);
            }
        }
    }
    if (wanted)
        *wanted = false; // the threads stop at the text they are on
    ahead.clear();
}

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
        if (widest >= 0) {
            const auto width = widths.find(text);
            if (width == widths.end() || width->second >= widest)
                widest = -1;
        }
    }
}

int MeasuredDelegate::textwidth(const QFontMetricsF &metrics, const QString &text) const
{
    auto cached = widths.find(text);
    if (cached == widths.end())
        cached = widths.try_emplace(text, qCeil(metrics.horizontalAdvance(text))).first;
    return cached->second;
}

QSize MeasuredDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize own = ownsize(option, index); // measured first: a new font forgets every width
    const auto *list = qobject_cast<const QListView *>(option.widget);
    if (!list || !list->uniformItemSizes() || unlike != 0)
        return own;
    const QString text = index.data(Qt::DisplayRole).toString();
    const auto measured = widths.find(text);
    if (!rows.contains(text) || measured == widths.end())
        return own; // not one of the told plain rows
    const int width = measured->second;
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
    if (!ahead.empty())
        takeahead(option.font);
    const qint64 picture = decoration.isValid() ? qvariant_cast<QIcon>(decoration).cacheKey() : 0;
    const int width = textwidth(QFontMetricsF(option.font), text);
    const auto known = frames.constFind(picture);
    if (known != frames.cend())
        return QSize(width + known->extra, known->height);
    const QSize measured = QStyledItemDelegate::sizeHint(option, index);
    frames.insert(picture, Frame{measured.width() - width, measured.height()});
    return measured;
}
