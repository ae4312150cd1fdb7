#include "kit/firstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace firstpaint {

namespace {

class Watcher : public QObject
{
public:
    Watcher(QWidget *watched, const QString &file, std::chrono::steady_clock::time_point from,
            std::function<void()> ending)
        : QObject(watched), window(watched), path(file), started(from), beforeend(std::move(ending))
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
        {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(QByteArray::number(ms, 'f', 3) + '\n');
        }
        // The paint under way ends first; the next turn of the event loop, which may be a question's own loop at
        // the start, ends the program. Not through the event loop: exit() would end only the question's loop and
        // its default answer would be taken, and quit() would close the windows, which ask before they close.
        std::function<void()> ending = beforeend;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [ending] {
                if (ending)
                    ending();
                std::fflush(nullptr);
                ::_exit(0);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> window;
    QString path;
    std::chrono::steady_clock::time_point started;
    std::function<void()> beforeend;
    bool done = false;
};

} // namespace

void watch(QWidget *window, std::chrono::steady_clock::time_point started, std::function<void()> beforeend)
{
    const QString path = qEnvironmentVariable("TRADEWICK_FIRSTPAINT_FILE");
    if (path.isEmpty() || !window)
        return;
    QCoreApplication::instance()->installEventFilter(new Watcher(window, path, started, std::move(beforeend)));
}

} // namespace firstpaint
