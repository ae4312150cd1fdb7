// The entry: the window by default, page and button generation with a sub-command.
#include "app/mdiform1.h"
#include "app/welcomeform.h"
#include "base/sessionsignals.h"
#include "base/settings.h"
#include "base/shopfolder.h"
#include "base/startarguments.h"
#include "commandline.h"
#include "kit/firstpaint.h"
#include "kit/icons.h"
#include "kit/qtdesktopservices.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <future>
#include <optional>

namespace {
// The system's messages (a failed write's reason) in the merchant's language and character set, as an application
// would set it up: the two parts of the locale that they depend on.
void setlocales()
{
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
}
} // namespace

int main(int argc, char *argv[])
{
    const auto started = std::chrono::steady_clock::now();
    // The arguments as text: Qt reads the system's 8-bit text as UTF-8 on Linux, whatever the locale (a page command
    // names every group it holds); a name that is not UTF-8 is refused for that.
    QTextStream out(stdout);
    QTextStream err(stderr);
    const StartArguments start = parsesystemarguments(argc, argv);
    if (start.kind != StartArguments::Kind::Window) {
        // No Qt application exists for these: --help, --version and a wrong argument cost the program's start
        // alone (the benchmarks' baseline for it), and a sub-command needs no event loop.
        if (start.kind == StartArguments::Kind::SubCommand)
            setlocales();
        return *runwithoutwindow(start, out, err);
    }

    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        err << "tradewick: no display to open the window on (DISPLAY is not set); start it from a desktop session\n";
        return 1;
    }

    // What earlier runs of the shop left is read while Qt and the window start: a folder of many crashed runs costs
    // its listing, which then keeps nothing on screen waiting. The read touches no window and no shared state; the
    // application's name, which names the data folder, is set before it begins and not again.
    QCoreApplication::setApplicationName(QStringLiteral("Tradewick"));
    const auto readleftovers = [](const QString &folder) {
        return std::async(std::launch::async, [folder] { return leftovers::find(folder, true); });
    };
    std::future<leftovers::Found> early;
    if (!start.lastshop)
        early = readleftovers(QDir(start.directory.isEmpty() ? QDir::currentPath() : start.directory).absolutePath());

    QApplication app(argc, argv);
    QApplication::setApplicationVersion(settings::version());
    // The program's own picture: the icon installed into the desktop's theme is this same drawing, and looking it up
    // there would scan every folder of the theme at each start.
    QApplication::setWindowIcon(icons::picture(icons::Picture::Program));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tradewick.Tradewick"));

    twfunctions::State state;
    QtDesktopServices services;
    // Until the window is there nothing has changed: a logout or `kill` only ends the first start's folder dialog.
    SessionSignals terminations;
    const QMetaObject::Connection beforewindow =
        QObject::connect(&terminations, &SessionSignals::received, &app, [] { QCoreApplication::exit(0); });
    // Tradewick's own settings that cannot be read are said once: nothing is remembered in them or written over.
    if (const QString unusable = shopfolder::settingsmessage(); !unusable.isEmpty())
        services.message(unusable.section(u'\n', 0, 0), QString(), MessageIcon::Warning,
                         unusable.section(QStringLiteral("\n\n"), 1));
    QString directory = start.directory;
    if (start.lastshop) {
        // From the desktop's menu the current folder is the home folder: the shop folder used last is opened
        // instead; the first time, or when it is gone, the welcome window says what a shop folder is and offers one.
        directory = shopfolder::lastshop();
        if (directory.isEmpty()) {
            welcomeform welcome(services, shopfolder::remembered(), QDir::homePath(), shopfolder::samplefile());
            services.setmainwindow(&welcome);
            // Escape, the close box, a logout or a signal end the program, as a cancelled choice did.
            if (welcome.exec() != QDialog::Accepted)
                return 0;
            directory = welcome.folder();
            services.setmainwindow(nullptr);
        }
    }
    if (!directory.isEmpty() && !QDir::setCurrent(directory)) {
        err << "tradewick: cannot change to the shop folder " << directory << "\n";
        return 2;
    }
    // A shop folder whose name is not text cannot be named to read or write a file in it: said before anything is
    // made there or remembered.
    if (const Result<QString> here = currentfolder(); !here) {
        const QString why = here.error().kind == FailureKind::Invalid
                                ? nottextreason(QStringLiteral("shop folder"), here.error().path,
                                                QStringLiteral("rename the folder, then start Tradewick again"))
                                : QStringLiteral("the shop folder cannot be found: ") + here.error().reason;
        err << "tradewick: " << why << "\n";
        err.flush();
        services.message(QStringLiteral("This shop folder cannot be opened."), QString(), MessageIcon::Warning,
                         why.left(1).toUpper() + why.mid(1) + u'.');
        return 2;
    }
    if (const Result<> remembered = shopfolder::remember(QDir::currentPath()); !remembered)
        err << "tradewick: warning: the shop folder could not be remembered in " << remembered.error().path << "\n";

    if (!early.valid())
        early = readleftovers(QDir::currentPath()); // the shop folder the merchant chose just now
    MDIForm1 window(state, services);
    QObject::disconnect(beforewindow);
    services.setmainwindow(&window);
    window.connectsessionend(terminations);
    firstpaint::watch(&window, started, [&window] { window.releaselock(); });
    window.restoreplace(); // before the first show: the window opens where the merchant left it
    window.show();
    if (!window.load(QDir::currentPath()))
        return 0; // the shop is open in another window, and the merchant chose to quit
    if (window.sessionended())
        return 0; // ended while start-up still showed a message: the work kept from before waits for the next start
    window.startrecovery(early.get());
    if (!start.htmlfile.isEmpty())
        window.openhtmlargument(start.htmlfile);
    if (window.sessionended())
        return 0; // ended while start-up still showed a message
    return app.exec();
}
