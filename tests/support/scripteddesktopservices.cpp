/*
 * Stands in for the desktop during tests: what the program asks for is logged in `calls`, and the
 * reply comes from what the test queued beforehand. Where a request needs a reply, the call is
 * logged first, then a hook runs if that request has one and it is set, and only then is the queue
 * read. A hook can therefore inspect the call that triggered it, or still queue its answer.
 * Replies are used up in order, so a test must queue them in the order the program will ask.
 */
#include "scripteddesktopservices.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

bool ScriptedDesktopServices::openwithdefaulthandler(const QString &target)
{
    calls.append({CallKind::Open, target, QString()});
    if (openresult)
        return openresult(target);
    // Anything containing "://" counts as opened without a lookup; other targets must exist on
    // disk, a relative one being resolved against the process's directory, not `currentdir`.
    return target.contains(QLatin1String("://")) || QFileInfo::exists(target);
}

void ScriptedDesktopServices::setclipboardtext(const QString &text)
{
    calls.append({CallKind::Clipboard, text, QString()});
    clipboard = text;
}

void ScriptedDesktopServices::message(const QString &text, const QString &title, MessageIcon icon,
                                      const QString &detail)
{
    calls.append({.kind = CallKind::Message,
                  .text = text,
                  .title = title.isEmpty() ? applicationtitle() : title,
                  .icon = icon,
                  .detail = detail});
}

bool ScriptedDesktopServices::question(const QString &text, const QString &title, const QString &detail)
{
    calls.append({.kind = CallKind::Question,
                  .text = text,
                  .title = title.isEmpty() ? applicationtitle() : title,
                  .icon = MessageIcon::Question,
                  .detail = detail});
    if (onquestion)
        onquestion();
    // The queue is checked first because dequeue() must not be called on an empty one.
    if (answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + text), __FILE__, __LINE__);
        return false;
    }
    return answers.dequeue();
}

bool ScriptedDesktopServices::askretry(const QString &text, const QString &title)
{
    calls.append({CallKind::Retry, text, title.isEmpty() ? applicationtitle() : title, MessageIcon::Warning});
    if (retryanswers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected retry question: ") + text), __FILE__, __LINE__);
        return false;
    }
    return retryanswers.dequeue();
}

int ScriptedDesktopServices::choose(const QString &text, const QStringList &buttons, int defaultButton,
                                    int escapeButton, const QString &title)
{
    QStringList shown = buttons;
    // Marks go on a copy, since the answer is matched against the plain captions below. With Save,
    // Discard, Cancel, default 0 and escape 2, the log holds "*Save", "Discard", "^Cancel"; one
    // button in both roles gets "*^".
    for (int i = 0; i < shown.size(); ++i)
        shown[i] = (i == defaultButton ? QStringLiteral("*") : QString()) +
                   (i == escapeButton ? QStringLiteral("^") : QString()) + shown[i];
    calls.append({CallKind::Choice, text, title.isEmpty() ? applicationtitle() : title, MessageIcon::Warning, shown});
    if (choices.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected choice: ") + text), __FILE__, __LINE__);
        return escapeButton;
    }
    const QString answer = choices.dequeue();
    // The match is exact and case-sensitive; of two equal captions the first wins.
    const int chosen = buttons.indexOf(answer);
    if (chosen < 0) {
        QTest::qFail(qPrintable(QStringLiteral("no button \"%1\" in: %2").arg(answer, text)), __FILE__, __LINE__);
        return escapeButton;
    }
    return chosen;
}

std::optional<QString> ScriptedDesktopServices::runfiledialog(FileDialogMode mode, const FileDialogSettings &settings)
{
    calls.append({CallKind::Dialog, settings.filename, settings.title});
    dialogsettings.append(settings);
    dialogmodes.append(mode);
    if (onfiledialog)
        onfiledialog();
    if (dialoganswers.isEmpty())
        return std::nullopt;
    return dialoganswers.dequeue();
}

void ScriptedDesktopServices::processEvents()
{
    // Counted before the hook runs, so the hook sees 1 during the first yield.
    ++processeventscount;
    if (onprocessevents)
        onprocessevents();
}

QString ScriptedDesktopServices::currentdirectory() const
{
    return currentdir.isEmpty() ? DesktopServices::currentdirectory() : currentdir;
}

bool ScriptedDesktopServices::setcurrentdirectory(const QString &dir)
{
    calls.append({CallKind::Chdir, dir, QString()});
    // Only this field changes, not the process's directory; an empty `dir` brings back the base
    // class's answer.
    currentdir = dir;
    return true;
}

QList<ScriptedDesktopServices::Call> ScriptedDesktopServices::callsof(CallKind kind) const
{
    QList<Call> found;
    for (const Call &call : calls)
        if (call.kind == kind)
            found.append(call);
    return found;
}

QStringList ScriptedDesktopServices::textsof(CallKind kind) const
{
    QStringList texts;
    for (const Call &call : callsof(kind))
        texts.append(call.text);
    return texts;
}

bool ScriptedDesktopServices::movetotrash(const QString &path)
{
    calls.append({CallKind::Trash, path, QString()});
    if (trashrefuses)
        return false;
    // This call is already logged, so the first file a.txt becomes "1-a.txt". The number keeps
    // equal names apart, which matters because QFile::rename won't overwrite; refused moves use up
    // numbers too.
    const QString taken =
        trash->filePath(QStringLiteral("%1-%2").arg(callsof(CallKind::Trash).size()).arg(QFileInfo(path).fileName()));
    return QFile::rename(path, taken);
}
