#include "kit/firstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QWidget>

namespace firstpaint {

namespace {

class Watcher : public QObject
{
public:
    Watcher(QWidget *watched, const QString &file, std::chrono::steady_clock::time_point from)
        : QObject(watched), window(watched), path(file), started(from)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || done || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget != window && !window->isAncestorOf(widget))
            return false;
        done = true;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QByteArray::number(ms, 'f', 3) + '\n');
        // The paint under way ends first; the next turn of the event loop ends the program (exit, not quit: quit
        // would close the windows, and the main window asks before it closes).
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> window;
    QString path;
    std::chrono::steady_clock::time_point started;
    bool done = false;
};

} // namespace

void watch(QWidget *window, std::chrono::steady_clock::time_point started)
{
    const QString path = qEnvironmentVariable("TRADEWICK_FIRSTPAINT_FILE");
    if (path.isEmpty() || !window)
        return;
    QCoreApplication::instance()->installEventFilter(new Watcher(window, path, started));
}

} // namespace firstpaint
