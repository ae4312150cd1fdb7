// What the window benchmarks share: a shop folder with the main window started on it, and a count of paints.
#pragma once

#include "app/mdiform1.h"
#include "base/twfunctions.h"
#include "kit/qtdesktopservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <optional>

namespace benchkit {

// The empty-cart line, then `groups` products of one line each, all described differently.
inline QByteArray productfile(int groups)
{
    QByteArray lines("0,0,Your cart is Empty,--\r\n");
    for (int g = 1; g <= groups; ++g)
        lines += "T" + QByteArray::number(g) + ",S" + QByteArray::number(g) + ",Cotton shirt model " +
                 QByteArray::number(g) + ",$10.95\r\n";
    return lines;
}

// The real desktop services, except that the file dialog, when `chosen` is set, answers that path at once, as a
// merchant would choose it.
class ChoosingServices : public QtDesktopServices
{
public:
    QString chosen;
    std::optional<QString> runfiledialog(FileDialogMode mode, const FileDialogSettings &settings) override
    {
        return chosen.isEmpty() ? QtDesktopServices::runfiledialog(mode, settings) : std::optional<QString>(chosen);
    }
};

// The main window on a shop folder, started as the program starts it, with the real desktop services (their yields
// let events run, as the merchant's do).
struct Shop
{
    QTemporaryDir dir;
    twfunctions::State state;
    ChoosingServices services;
    MDIForm1 window{state, services};

    explicit Shop(const QByteArray &products)
    {
        QFile file(dir.filePath(QStringLiteral("productfile.txt")));
        if (file.open(QIODevice::WriteOnly))
            file.write(products);
        file.close();
        window.resize(1024, 768);
        window.show();
        window.load(dir.path());
        QCoreApplication::processEvents();
    }

    // Closes the child windows opened since `before` was taken (untimed work between iterations).
    void closenew(const QList<QMdiSubWindow *> &before)
    {
        for (QMdiSubWindow *sub : window.mdiarea()->subWindowList()) {
            if (!before.contains(sub))
                sub->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

// Counts the paint events of the viewport of the widget with the given object name (tv, Grid1), wherever it is.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(const char *objectname) : name(QString::fromLatin1(objectname)) {}
    int paints = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->parent() && watched->parent()->objectName() == name)
            ++paints;
        return false;
    }

private:
    QString name;
};

} // namespace benchkit
