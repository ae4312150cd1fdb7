/*
 * Carries out the desktop work the rest of the program asks for: opening addresses and files in
 * the user's default program, filling the clipboard, and showing message, question and file
 * dialogs. Opening goes through a child process that is watched for a limited time, so the result
 * tells a handler that failed early from one that is still running. The dialogs are modal: each
 * call returns after the user has answered, and closing one without choosing comes back as a
 * refusal, an empty optional or the caller's escape index. Events run during these calls, so other
 * slots of the program can run before they return.
 */
#include "app/qtdesktopservices.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace {
// Looked up anew for each dialog, so a dialog belongs to the window in use at that moment; with no
// active window it is null and the dialog has no parent.
QWidget *dialogparent()
{
    return QApplication::activeWindow();
}

QString titleor(const QString &title)
{
    return title.isEmpty() ? DesktopServices::applicationTitle() : title;
}
} // namespace

bool QtDesktopServices::isaddress(const QString &target)
{
    // At least two characters must stand before the colon, so "mailto:x" is an address while
    // "C:/shop" is taken as a file path.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

bool QtDesktopServices::openWithDefaultHandler(const QString &target)
{
    QString argument = target;
    // A file must exist before anything is started, and its path is made absolute against the
    // current folder; an address is passed on unchecked.
    if (!isaddress(target)) {
        const QFileInfo info(target);
        if (!info.exists())
            return false;
        argument = info.absoluteFilePath();
    }
    // xdg-open is run without a shell; the target is one argument, whatever it holds.
    auto *process = new QProcess(qApp);
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({argument});
    process->setStandardInputFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(openWaitMs)) {
        process->deleteLater();
        return false;
    }
    // The process is deleted only once the wait is over: a deleteLater posted from its finished signal while the
    // events run would be carried out by the next round of those same events, under the loop below.
    QElapsedTimer timer;
    timer.start();
    // Processing events keeps the windows alive, and the wait of up to 20 ms stops the loop from
    // spinning. The time counts from the successful start, not from the call.
    while (process->state() != QProcess::NotRunning && timer.elapsed() < openWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process->waitForFinished(20);
    }
    if (process->state() != QProcess::NotRunning) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true; // the handler it started is still running: a browser that stays open
    }
    // The exit code means something only after a normal exit, so a crashed handler counts as not
    // opened whatever its code.
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    process->deleteLater();
    return opened;
}

void QtDesktopServices::setClipboardText(const QString &text)
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void QtDesktopServices::message(const QString &text, const QString &title, MessageIcon icon)
{
    QMessageBox box(dialogparent());
    box.setWindowTitle(titleor(title));
    box.setText(text);
    switch (icon) {
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::None:
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool QtDesktopServices::question(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Question, titleor(title), text, QMessageBox::Yes | QMessageBox::No, dialogparent());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool QtDesktopServices::askRetry(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Warning, titleor(title), text, QMessageBox::Retry | QMessageBox::Cancel,
                    dialogparent());
    box.setDefaultButton(QMessageBox::Retry);
    return box.exec() == QMessageBox::Retry;
}

int QtDesktopServices::choose(const QString &text, const QStringList &buttons, int defaultButton, int escapeButton,
                              const QString &title)
{
    QMessageBox box(QMessageBox::Warning, titleor(title), text, QMessageBox::NoButton, dialogparent());
    QList<QPushButton *> pushed;
    for (const QString &caption : buttons)
        pushed.append(box.addButton(caption, QMessageBox::ActionRole));
    if (defaultButton >= 0 && defaultButton < pushed.size())
        box.setDefaultButton(pushed.at(defaultButton));
    if (escapeButton >= 0 && escapeButton < pushed.size())
        box.setEscapeButton(pushed.at(escapeButton));
    box.exec();
    // The buttons were added in caption order, so the position is the caller's index: the second
    // of three gives 1. A box closed with no button of the list clicked gives -1, which becomes
    // escapeButton, returned as passed even when it is out of range.
    const int chosen = pushed.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return chosen < 0 ? escapeButton : chosen;
}

std::optional<QString> QtDesktopServices::runFileDialog(FileDialogMode mode, const FileDialogSettings &settings)
{
    if (mode == FileDialogMode::Folder)
        return runFolderDialog(settings);
    QFileDialog dialog(dialogparent(), settings.title);
    dialog.setAcceptMode(mode == FileDialogMode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile); // Open takes a new name too: the file is then created empty
    dialog.setDefaultSuffix(settings.defaultSuffix);
    dialog.setNameFilter(settings.filter);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.confirmOverwrite);
    dialog.setDirectory(QDir::currentPath());
    // A name with an asterisk, such as "*.htm", is a pattern and not a file to propose, so the
    // name field stays empty.
    if (!settings.fileName.contains(u'*'))
        dialog.selectFile(settings.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDesktopServices::runFolderDialog(const FileDialogSettings &settings)
{
    // The dialog shows a proposed folder selected only when it exists, and takes only one that exists: a proposal
    // not made yet is made for the dialog and removed again (while still empty) unless the merchant chooses it.
    const QString proposal = QDir::cleanPath(settings.fileName);
    const bool made = !QFileInfo::exists(proposal) && QDir().mkpath(proposal);
    QFileDialog dialog(dialogparent(), settings.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
    const QFileInfo info(proposal);
    // The dialog opens in the parent with the proposal selected: "/home/a/shop" shows "/home/a"
    // with "shop" marked.
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
    std::optional<QString> chosen;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = QDir::cleanPath(dialog.selectedFiles().constFirst());
    // An empty choice also differs from the proposal, so cancelling removes the folder made above.
    // A folder that existed before the call is never touched, and rmdir refuses one that has
    // gained content.
    if (made && chosen != proposal)
        QDir().rmdir(proposal);
    return chosen;
}

void QtDesktopServices::processEvents()
{
    QCoreApplication::processEvents();
}
