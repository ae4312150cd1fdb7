#include "editor/filedialogs.h"

#include <QFileInfo>

namespace twfunctions {

namespace {
QString runopenfile(State &state, DesktopServices &services, FileDialogMode mode)
{
    const std::optional<QString> chosen = services.runFileDialog(mode, state.openfile);
    if (!chosen || chosen->isEmpty())
        return QStringLiteral("Fail");
    state.openfile.fileName = *chosen;
    if (*chosen == QLatin1String("*.html"))
        return QStringLiteral("Fail");
    // As the old dialog did, the current directory follows the folder last browsed.
    services.setCurrentDirectory(QFileInfo(*chosen).absolutePath());
    return *chosen;
}
} // namespace

QString askopenfile(State &state, DesktopServices &services)
{
    return runopenfile(state, services, FileDialogMode::Open);
}

QString asksavefile(State &state, DesktopServices &services)
{
    state.openfile.title = QStringLiteral("Save File");
    state.openfile.fileName = QStringLiteral("*.html");
    state.openfile.confirmOverwrite = true;
    return runopenfile(state, services, FileDialogMode::Save);
}

} // namespace twfunctions
