// The entry: the window by default, page and button generation with a sub-command.
#include "app/commandline.h"
#include "app/firstpaint.h"
#include "app/icons.h"
#include "app/mdiform1.h"
#include "app/qtdesktopservices.h"
#include "app/startarguments.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <chrono>
#include <cstdio>

int main(int argc, char *argv[])
{
    const auto started = std::chrono::steady_clock::now();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const StartArguments start = parsestartarguments(arguments);
    switch (start.kind) {
    case StartArguments::Kind::Help:
        out << usagetext();
        return 0;
    case StartArguments::Kind::Version:
        out << "tradewick " << TRADEWICK_VERSION << "\n";
        return 0;
    case StartArguments::Kind::Error:
        err << start.error << "\n";
        return 2;
    case StartArguments::Kind::SubCommand: {
        QCoreApplication app(argc, argv);
        const int status = runcommandline(start.arguments, out, err);
        out.flush();
        err.flush();
        return status;
    }
    case StartArguments::Kind::Window:
        break;
    }

    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        err << "tradewick: no display to open the window on (DISPLAY is not set); start it from a desktop session\n";
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tradewick"));
    QApplication::setApplicationVersion(QStringLiteral(TRADEWICK_VERSION));
    QApplication::setWindowIcon(icons::themed({"text-html", "applications-internet"}, QStyle::SP_DriveNetIcon));
    if (!start.directory.isEmpty() && !QDir::setCurrent(start.directory)) {
        err << "tradewick: cannot change to the shop folder " << start.directory << "\n";
        return 2;
    }

    twfunctions::State state;
    QtDesktopServices services;
    MDIForm1 window(state, services);
    firstpaint::watch(&window, started);
    window.show();
    window.load(QDir::currentPath());
    return app.exec();
}
