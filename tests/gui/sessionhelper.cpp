// A window started as the program starts it, for the tests of the end of the session: it edits the product list
// and a page, then waits for a signal, ends cleanly, or reports what the start restored.
//   sessionhelper SHOP edit         edits, prints "ready", runs until a signal ends it
//   sessionhelper SHOP cleanexit    edits, waits past the idle time, prints "kept N", exits through the exit question
//   sessionhelper SHOP offer yes|no restores or discards at the start's offer and prints what the windows hold, then
//   ends as killed
#include "app/mdiform1.h"
#include "base/recovery.h"
#include "base/sessionsignals.h"
#include "editor/editorform.h"
#include "products/productlistform.h"
#include "scripteddesktopservices.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

namespace {
void edit(MDIForm1 &window)
{
    window.showproductlist();
    auto *list = window.findChild<productlistform *>();
    list->findChild<QLineEdit *>("Text1")->setText("B200");
    list->findChild<QLineEdit *>("Text2")->setText("B200");
    list->findChild<QLineEdit *>("Text3")->setText("20.00");
    list->findChild<QLineEdit *>("Text4")->setText("Teapot");
    list->addorupdate();
    window.newpage();
    auto *editor = qobject_cast<editorform *>(window.mdiarea()->subWindowList().last()->widget());
    editor->findChild<QPlainTextEdit *>("Text1")->appendPlainText("EDITED");
}

int recoveryfiles()
{
    const QString root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    int count = 0;
    for (QDirIterator it(root, {"*.json"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++count;
    return count;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tradewick"));
    const QStringList args = app.arguments();
    const QString mode = args.value(2);
    QTextStream out(stdout);

    twfunctions::State state;
    ScriptedDesktopServices services;
    if (mode == QLatin1String("offer"))
        services.choices.enqueue(args.value(3) == QLatin1String("yes") ? "Restore" : "Discard");
    MDIForm1 window(state, services);
    SessionSignals terminations;
    window.connectsessionend(terminations);
    window.show();
    window.load(args.value(1));
    window.startrecovery();

    if (mode == QLatin1String("offer")) {
        for (const ScriptedDesktopServices::Call &call : services.callsof(CallKind::Choice))
            out << "question " << call.title << "\n";
        for (QMdiSubWindow *sub : window.mdiarea()->subWindowList()) {
            if (auto *editor = qobject_cast<editorform *>(sub->widget()))
                out << "editor " << editor->findChild<QLineEdit *>("Text2")->text() << " "
                    << (editor->differs() ? "unsaved" : "saved") << " "
                    << editor->pagetext().toUtf8().toPercentEncoding() << "\n";
            if (auto *list = qobject_cast<productlistform *>(sub->widget()))
                out << "products " << products::ProductGrid::itemcount(state) << " "
                    << (list->grid().unsaved() ? "unsaved" : "saved") << "\n";
        }
        out << "profile " << state.authcode << "\n";
        out << "files " << recoveryfiles() << "\n";
        out.flush();
        return 0; // the window goes without an exit: what it holds stays kept
    }

    edit(window);
    if (mode == QLatin1String("cleanexit")) {
        QTimer::singleShot(recovery::idlems + 1000, &window, [&] {
            out << "kept " << recoveryfiles() << "\n";
            services.answers.enqueue(true); // "Are you sure you want to exit"
            services.answers.enqueue(true); // "Quit without saving?"
            window.close();
            out << "files " << recoveryfiles() << "\n";
            out.flush();
            app.quit();
        });
    } else {
        out << "ready\n";
        out.flush();
    }
    return app.exec();
}
