// The desktop services on a Qt desktop: xdg-open, the clipboard, message boxes, the shared file dialog.
#pragma once

#include "base/desktopservices.h"

#include <QPointer>
#include <QWidget>

class QtDesktopServices : public DesktopServices
{
public:
    // How long to wait for xdg-open, letting events run; a handler still running then counts as success.
    static constexpr int openwaitms = 2000;

    bool openwithdefaulthandler(const QString &target) override;
    void setclipboardtext(const QString &text) override;
    void message(const QString &text, const QString &title, MessageIcon icon, const QString &detail) override;
    bool question(const QString &text, const QString &title, const QString &detail) override;
    bool askretry(const QString &text, const QString &title) override;
    int choose(const QString &text, const QStringList &buttons, int defaultButton, int escapeButton,
               const QString &title) override;
    std::optional<QString> runfiledialog(FileDialogMode mode, const FileDialogSettings &settings) override;
    void processEvents() override;

    // True when the target names a web address (a scheme such as http: or mailto:), not a file.
    static bool isaddress(const QString &target);

    // The window every message box and file dialog stands over, whichever window is active (the floating tools,
    // or none at start-up, would put them at the screen's centre or off the main window).
    void setmainwindow(QWidget *window) { mainwindow = window; }

private:
    std::optional<QString> runfolderdialog(const FileDialogSettings &settings);
    QWidget *dialogparent() const;

    QPointer<QWidget> mainwindow;
};
