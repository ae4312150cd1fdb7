// A scripted stand-in for the desktop: it records every call and answers questions and dialogs from queues.
// No test ever waits on a real dialog.
#pragma once

#include "app/desktopservices.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

class ScriptedDesktopServices : public DesktopServices
{
public:
    struct Call
    {
        QString kind; // "open", "clipboard", "message", "question", "retry", "choice", "dialog", "events"
        QString text;
        QString title;
        MessageIcon icon = MessageIcon::None;
        QStringList buttons = {}; // a choice's buttons, the default first marked "*" and the escape one "^"
        QString detail = {};      // what a message or question says under its text
    };

    // Answers, taken in order. A question with no answer queued fails the test and answers No; a file dialog with no
    // answer queued is cancelled.
    QQueue<bool> answers;      // question(): true for Yes
    QQueue<bool> retryAnswers; // askRetry(): true for Retry
    QQueue<QString> choices;   // choose(): the caption of the button to press; a caption not offered fails the test
    QQueue<std::optional<QString>> dialogAnswers;
    std::function<bool(const QString &)> openResult; // default: a target opens when it is an address or exists
    std::function<void()> onProcessEvents;           // runs at each yield, to let a test act in the middle of work
    std::function<void()> onFileDialog;              // runs while a file dialog is on screen

    QList<Call> calls;
    QString clipboard;
    QList<FileDialogSettings> dialogSettings; // the settings each dialog was shown with
    QList<FileDialogMode> dialogModes;
    int processEventsCount = 0;
    QString currentDir; // empty: the real current directory

    bool openWithDefaultHandler(const QString &target) override;
    void setClipboardText(const QString &text) override;
    void message(const QString &text, const QString &title, MessageIcon icon, const QString &detail) override;
    bool question(const QString &text, const QString &title, const QString &detail) override;
    bool askRetry(const QString &text, const QString &title) override;
    int choose(const QString &text, const QStringList &buttons, int defaultButton, int escapeButton,
               const QString &title) override;
    std::optional<QString> runFileDialog(FileDialogMode mode, const FileDialogSettings &settings) override;
    void processEvents() override;
    QString currentDirectory() const override;
    bool setCurrentDirectory(const QString &dir) override;

    // The calls of one kind, in order.
    QList<Call> callsOf(const QString &kind) const;
    QStringList textsOf(const QString &kind) const;
};
