#include "editor/filedialogs.h"

#include <QFileInfo>

namespace editor {

using namespace twfunctions;

namespace {
Result<QString> runopenfile(State &state, DesktopServices &services, FileDialogMode mode)
{
    const std::optional<QString> chosen = services.runfiledialog(mode, state.openfile);
    if (!chosen || chosen->isEmpty())
        return fail(FailureKind::Cancelled);
    state.openfile.filename = *chosen;
    // The untouched pattern is no file. It stays in State as the name, but the current directory
    // does not move.
    if (*chosen == QLatin1String("*.html"))
        return fail(FailureKind::Cancelled, *chosen);
    // As the old dialog did, the current directory follows the folder last browsed.
    services.setcurrentdirectory(QFileInfo(*chosen).absolutePath());
    return *chosen;
}
} // namespace

Result<QString> chooseopenfile(State &state, DesktopServices &services)
{
    // Each use says what it asks for: a screen reader announces the title, and no file saved earlier is proposed.
    state.openfile.title = QStringLiteral("Open File");
    state.openfile.filename = QStringLiteral("*.html");
    state.openfile.confirmoverwrite = false;
    return runopenfile(state, services, FileDialogMode::Open);
}

Result<QString> choosesavefile(State &state, DesktopServices &services, const QString &proposed)
{
    state.openfile.title = QStringLiteral("Save File");
    state.openfile.filename = proposed.isEmpty() ? QStringLiteral("*.html") : proposed;
    state.openfile.confirmoverwrite = true;
    return runopenfile(state, services, FileDialogMode::Save);
}

QString askopenfile(State &state, DesktopServices &services)
{
    // The reason for a failure is lost here; the caller sees just the word.
    return chooseopenfile(state, services).value_or(QStringLiteral("Fail"));
}

QString asksavefile(State &state, DesktopServices &services)
{
    return choosesavefile(state, services).value_or(QStringLiteral("Fail"));
}

} // namespace editor
