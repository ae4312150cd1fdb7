#include "scripteddesktopservices.h"

#include <QFileInfo>
#include <QTest>

bool ScriptedDesktopServices::openWithDefaultHandler(const QString &target)
{
    calls.append({QStringLiteral("open"), target, QString()});
    if (openResult)
        return openResult(target);
    return target.contains(QLatin1String("://")) || QFileInfo::exists(target);
}

void ScriptedDesktopServices::setClipboardText(const QString &text)
{
    calls.append({QStringLiteral("clipboard"), text, QString()});
    clipboard = text;
}

void ScriptedDesktopServices::message(const QString &text, const QString &title, MessageIcon icon,
                                      const QString &detail)
{
    calls.append({.kind = QStringLiteral("message"),
                  .text = text,
                  .title = title.isEmpty() ? applicationTitle() : title,
                  .icon = icon,
                  .detail = detail});
}

bool ScriptedDesktopServices::question(const QString &text, const QString &title, const QString &detail)
{
    calls.append({.kind = QStringLiteral("question"),
                  .text = text,
                  .title = title.isEmpty() ? applicationTitle() : title,
                  .icon = MessageIcon::Question,
                  .detail = detail});
    if (answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + text), __FILE__, __LINE__);
        return false;
    }
    return answers.dequeue();
}

bool ScriptedDesktopServices::askRetry(const QString &text, const QString &title)
{
    calls.append({QStringLiteral("retry"), text, title.isEmpty() ? applicationTitle() : title, MessageIcon::Warning});
    if (retryAnswers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected retry question: ") + text), __FILE__, __LINE__);
        return false;
    }
    return retryAnswers.dequeue();
}

int ScriptedDesktopServices::choose(const QString &text, const QStringList &buttons, int defaultButton,
                                    int escapeButton, const QString &title)
{
    QStringList shown = buttons;
    for (int i = 0; i < shown.size(); ++i)
        shown[i] = (i == defaultButton ? QStringLiteral("*") : QString()) +
                   (i == escapeButton ? QStringLiteral("^") : QString()) + shown[i];
    calls.append(
        {QStringLiteral("choice"), text, title.isEmpty() ? applicationTitle() : title, MessageIcon::Warning, shown});
    if (choices.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected choice: ") + text), __FILE__, __LINE__);
        return escapeButton;
    }
    const QString answer = choices.dequeue();
    const int chosen = buttons.indexOf(answer);
    if (chosen < 0) {
        QTest::qFail(qPrintable(QStringLiteral("no button \"%1\" in: %2").arg(answer, text)), __FILE__, __LINE__);
        return escapeButton;
    }
    return chosen;
}

std::optional<QString> ScriptedDesktopServices::runFileDialog(FileDialogMode mode, const FileDialogSettings &settings)
{
    calls.append({QStringLiteral("dialog"), settings.fileName, settings.title});
    dialogSettings.append(settings);
    dialogModes.append(mode);
    if (onFileDialog)
        onFileDialog();
    if (dialogAnswers.isEmpty())
        return std::nullopt;
    return dialogAnswers.dequeue();
}

void ScriptedDesktopServices::processEvents()
{
    ++processEventsCount;
    if (onProcessEvents)
        onProcessEvents();
}

QString ScriptedDesktopServices::currentDirectory() const
{
    return currentDir.isEmpty() ? DesktopServices::currentDirectory() : currentDir;
}

bool ScriptedDesktopServices::setCurrentDirectory(const QString &dir)
{
    calls.append({QStringLiteral("chdir"), dir, QString()});
    currentDir = dir;
    return true;
}

QList<ScriptedDesktopServices::Call> ScriptedDesktopServices::callsOf(const QString &kind) const
{
    QList<Call> found;
    for (const Call &call : calls)
        if (call.kind == kind)
            found.append(call);
    return found;
}

QStringList ScriptedDesktopServices::textsOf(const QString &kind) const
{
    QStringList texts;
    for (const Call &call : callsOf(kind))
        texts.append(call.text);
    return texts;
}
