// The start-up baselines: a bare main window with an MDI area, shown and painted once. Each --icon FILE adds a tool
// button carrying that SVG icon to a tool bar, and --picture FILE adds one child window holding seven push buttons
// and that SVG picture. Quits after its first paint like the program does under the
// same measurement (TRADEWICK_FIRSTPAINT_FILE).
#include "kit/firstpaint.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

int main(int argc, char *argv[])
{
    const auto started = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    QStringList icons;
    QString picture;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--icon"))
            icons << arguments.at(++i);
        else if (arguments.at(i) == QLatin1String("--picture"))
            picture = arguments.at(++i);
    }

    QMainWindow window;
    auto *area = new QMdiArea(&window);
    window.setCentralWidget(area);
    if (!icons.isEmpty()) {
        auto *bar = window.addToolBar(QStringLiteral("Tools"));
        for (const QString &icon : icons) {
            auto *button = new QToolButton(bar);
            button->setAutoRaise(true);
            button->setIconSize(QSize(32, 32));
            button->setIcon(QIcon(icon));
            button->setToolTip(QFileInfo(icon).baseName());
            bar->addWidget(button);
        }
    }
    if (!picture.isEmpty()) {
        auto *child = new QWidget;
        auto *layout = new QVBoxLayout(child);
        auto *svg = new QSvgWidget(picture, child);
        svg->setFixedSize(svg->renderer()->defaultSize().boundedTo(QSize(480, 320)));
        layout->addWidget(svg);
        for (int i = 1; i <= 7; ++i)
            layout->addWidget(new QPushButton(QStringLiteral("Start page command %1").arg(i), child));
        area->addSubWindow(child)->show();
    }
    window.resize(1024, 768);
    firstpaint::watch(&window, started);
    window.show();
    return app.exec();
}
