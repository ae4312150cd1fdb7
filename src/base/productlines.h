// The product lines held in memory: 2401 lines, 0 to 2400, the lines from slot 1. Every write through it counts as
// a change, so that what is worked out from the lines (the first line of each description) is known to be stale.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

namespace twfunctions {

// One product row: Product ID, Item ID, Description, Cost, as the product list's grid, its recovery file and the
// product file's line hold them.
using ProductRow = std::array<QString, 4>;

class ProductLines
{
public:
    explicit ProductLines(qsizetype count) : lines(count) {}

    qsizetype size() const { return lines.size(); }
    const QString &operator[](qsizetype slot) const { return lines.at(slot); }
    const QString &at(qsizetype slot) const { return lines.at(slot); }
    // The slot's text, or an empty text outside the lines.
    QString value(qsizetype slot) const { return lines.value(slot); }
    QStringList mid(qsizetype from, qsizetype count = -1) const { return lines.mid(from, count); }

    // Writable access counts as a change whether or not the slot is then written.
    QString &operator[](qsizetype slot)
    {
        ++changed;
        return lines[slot];
    }
    void fill(const QString &text)
    {
        ++changed;
        lines.fill(text);
    }

    // Raised at every write; a figure worked out at one count holds until the count moves on.
    quint64 changes() const { return changed; }

private:
    QStringList lines;
    quint64 changed = 1;
};

} // namespace twfunctions
