// What the merchant waits for at the front door: the main window opened on a new shop with the start page drawn,
// and the explanations redrawn over the picture as the mouse runs down the seven buttons. Each beside a baseline:
// a plain main window of the same size drawn, and the same page drawn as often without a hover.
#include "app/mdiform1.h"
#include "windows.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

const char *const buttons[] = {"Command4", "Command3", "Command2", "Command7", "Command1", "Command5", "Command6"};

void openWithStartPage(benchmark::State &bench)
{
    for (auto _ : bench) {
        benchkit::Shop shop{QByteArray()};
        benchmark::DoNotOptimize(shop.window.grab());
    }
}
BENCHMARK(openWithStartPage)->Unit(benchmark::kMillisecond);

void bareMainWindow(benchmark::State &bench)
{
    for (auto _ : bench) {
        QMainWindow window;
        window.setCentralWidget(new QMdiArea);
        window.resize(1024, 768); // the size the shop window is given
        window.show();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(bareMainWindow)->Unit(benchmark::kMillisecond);

void hoverSevenButtons(benchmark::State &bench)
{
    benchkit::Shop shop{QByteArray()};
    QWidget *page = shop.window.findChild<QWidget *>("startup");
    for (auto _ : bench) {
        for (const char *name : buttons) {
            auto *button = page->findChild<QPushButton *>(name);
            QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(button, &move);
            benchmark::DoNotOptimize(page->grab());
        }
    }
}
BENCHMARK(hoverSevenButtons)->Unit(benchmark::kMillisecond);

// The same page drawn seven times with no hover: what the explanations add to the drawing.
void drawPageSevenTimes(benchmark::State &bench)
{
    benchkit::Shop shop{QByteArray()};
    QWidget *page = shop.window.findChild<QWidget *>("startup");
    for (auto _ : bench) {
        for (int i = 0; i < 7; ++i)
            benchmark::DoNotOptimize(page->grab());
    }
}
BENCHMARK(drawPageSevenTimes)->Unit(benchmark::kMillisecond);

} // namespace
