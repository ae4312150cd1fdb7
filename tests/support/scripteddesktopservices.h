// A scripted stand-in for the desktop: it records every call and answers questions and dialogs from queues.
// No test ever waits on a real dialog.
#pragma once

#include "base/desktopservices.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// What a recorded call was: an open with the default handler, the clipboard, a message, a question, a retry, a choice
// among buttons, a file dialog, a move of the current directory.
enum class CallKind { Open, Clipboard, Message, Question, Retry, Choice, Dialog, Chdir, Trash };

class ScriptedDesktopServices : public DesktopServices
{
public:
    struct Call
    {
        CallKind kind;
        QString text;
        QString title;
        MessageIcon icon = MessageIcon::None;
        QStringList buttons = {}; // a choice's buttons, the default first marked "*" and the escape one "^"
        QString detail = {};      // what a message or question says under its text
    };

    // Answers, taken in order. A question with no answer queued fails the test and answers No; a file dialog with no
    // answer queued is cancelled.
    QQueue<bool> answers;      // question(): true for Yes
    QQueue<bool> retryanswers; // askretry(): true for Retry
    QQueue<QString> choices;   // choose(): the caption of the button to press; a caption not offered fails the test
    QQueue<std::optional<QString>> dialoganswers;
    std::function<bool(const QString &)> openresult; // default: a target opens when it is an address or exists
    std::function<void()> onprocessevents;           // runs at each yield, to let a test act in the middle of work
    std::function<void()> onfiledialog;              // runs while a file dialog is on screen
    std::function<void()> onquestion;                // runs while a question is on screen, before it is answered
    bool trashrefuses = false;                       // movetotrash() fails, leaving the file where it was
    // What movetotrash() took, in a folder of the test's own (never the desktop's trash), numbered in order.
    std::shared_ptr<QTemporaryDir> trash = std::make_shared<QTemporaryDir>();

    QList<Call> calls;
    QString clipboard;
    QList<FileDialogSettings> dialogsettings; // the settings each dialog was shown with
    QList<FileDialogMode> dialogmodes;
    int processeventscount = 0;
    QString currentdir; // empty: the real current directory

    bool openwithdefaulthandler(const QString &target) override;
    void setclipboardtext(const QString &text) override;
    void message(const QString &text, const QString &title, MessageIcon icon, const QString &detail) override;
    bool question(const QString &text, const QString &title, const QString &detail) override;
    bool askretry(const QString &text, const QString &title) override;
    int choose(const QString &text, const QStringList &buttons, int defaultButton, int escapeButton,
               const QString &title) override;
    std::optional<QString> runfiledialog(FileDialogMode mode, const FileDialogSettings &settings) override;
    void processEvents() override;
    bool movetotrash(const QString &path) override;
    QString currentdirectory() const override;
    bool setcurrentdirectory(const QString &dir) override;

    // The calls of one kind, in order.
    QList<Call> callsof(CallKind kind) const;
    QStringList textsof(CallKind kind) const;
};
