#include "kit/qtdesktopservices.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

namespace {
// The text and the detail under it: a text given whole, its first paragraph then the rest, is split so.
void settexts(QMessageBox &box, const QString &text, const QString &detail)
{
    const qsizetype gap = text.indexOf(QStringLiteral("\n\n"));
    if (detail.isEmpty() && gap > 0) {
        box.setText(text.left(gap));
        box.setInformativeText(text.mid(gap + 2));
        return;
    }
    box.setText(text);
    box.setInformativeText(detail);
}

// A message box as wide as its title needs, with room for the frame's icon and buttons (a narrow box's title reads
// "Fil... or"), and as its detail's longest line (a file's path), within half the screen.
void widenfortitle(QMessageBox &box)
{
    QFont titlefont = box.font();
    titlefont.setBold(true);
    int wanted = QFontMetrics(titlefont).horizontalAdvance(box.windowTitle()) + 120;
    const QFontMetrics metrics(box.font());
    for (const QString &line : box.informativeText().split(u'\n'))
        wanted = std::max(wanted, metrics.horizontalAdvance(line) + 100); // the icon's column and the margins
    if (const QScreen *screen = box.screen())
        wanted = std::min(wanted, screen->availableGeometry().width() / 2);
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

QString titleor(const QString &title)
{
    return title.isEmpty() ? DesktopServices::applicationtitle() : title;
}
} // namespace

bool QtDesktopServices::isaddress(const QString &target)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

bool QtDesktopServices::openwithdefaulthandler(const QString &target)
{
    QString argument = target;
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
    if (!process->waitForStarted(openwaitms)) {
        process->deleteLater();
        return false;
    }
    // The process is deleted only once the wait is over: a deleteLater posted from its finished signal while the
    // events run would be carried out by the next round of those same events, under the loop below.
    QElapsedTimer timer;
    timer.start();
    while (process->state() != QProcess::NotRunning && timer.elapsed() < openwaitms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process->waitForFinished(20);
    }
    if (process->state() != QProcess::NotRunning) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true; // the handler it started is still running: a browser that stays open
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    process->deleteLater();
    return opened;
}

void QtDesktopServices::setclipboardtext(const QString &text)
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

QWidget *QtDesktopServices::dialogparent() const
{
    if (mainwindow && mainwindow->isVisible())
        return mainwindow;
    return QApplication::activeWindow();
}

void QtDesktopServices::message(const QString &text, const QString &title, MessageIcon icon, const QString &detail)
{
    QMessageBox box(dialogparent());
    box.setWindowTitle(titleor(title));
    settexts(box, text, detail);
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
    widenfortitle(box);
    box.exec();
}

bool QtDesktopServices::question(const QString &text, const QString &title, const QString &detail)
{
    QMessageBox box(QMessageBox::Question, titleor(title), QString(), QMessageBox::Yes | QMessageBox::No,
                    dialogparent());
    settexts(box, text, detail);
    box.setDefaultButton(QMessageBox::No);
    widenfortitle(box);
    return box.exec() == QMessageBox::Yes;
}

bool QtDesktopServices::askretry(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Warning, titleor(title), QString(), QMessageBox::Retry | QMessageBox::Cancel,
                    dialogparent());
    settexts(box, text, QString());
    box.setDefaultButton(QMessageBox::Retry);
    widenfortitle(box);
    return box.exec() == QMessageBox::Retry;
}

int QtDesktopServices::choose(const QString &text, const QStringList &buttons, int defaultButton, int escapeButton,
                              const QString &title)
{
    QMessageBox box(QMessageBox::Warning, titleor(title), QString(), QMessageBox::NoButton, dialogparent());
    settexts(box, text, QString());
    QList<QPushButton *> pushed;
    for (const QString &caption : buttons)
        pushed.append(box.addButton(caption, QMessageBox::ActionRole));
    if (defaultButton >= 0 && defaultButton < pushed.size())
        box.setDefaultButton(pushed.at(defaultButton));
    if (escapeButton >= 0 && escapeButton < pushed.size())
        box.setEscapeButton(pushed.at(escapeButton));
    widenfortitle(box);
    box.exec();
    const int chosen = pushed.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return chosen < 0 ? escapeButton : chosen;
}

std::optional<QString> QtDesktopServices::runfiledialog(FileDialogMode mode, const FileDialogSettings &settings)
{
    if (mode == FileDialogMode::Folder)
        return runfolderdialog(settings);
    QFileDialog dialog(dialogparent(), settings.title);
    dialog.setAcceptMode(mode == FileDialogMode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open takes only a file that exists, as every desktop's Open does: a mistyped name is said in the dialog.
    dialog.setFileMode(mode == FileDialogMode::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(settings.defaultsuffix);
    dialog.setNameFilter(settings.filter);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.confirmoverwrite);
    dialog.setDirectory(settings.folder.isEmpty() ? QDir::currentPath() : settings.folder);
    if (!settings.filename.contains(u'*'))
        dialog.selectFile(settings.filename);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDesktopServices::runfolderdialog(const FileDialogSettings &settings)
{
    // The dialog shows a proposed folder selected only when it exists, and takes only one that exists: a proposal
    // not made yet is made for the dialog and removed again (while still empty) unless the merchant chooses it.
    const QString proposal = QDir::cleanPath(settings.filename);
    const bool made = !QFileInfo::exists(proposal) && QDir().mkpath(proposal);
    QFileDialog dialog(dialogparent(), settings.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
    const QFileInfo info(proposal);
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
    std::optional<QString> chosen;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = QDir::cleanPath(dialog.selectedFiles().constFirst());
    if (made && chosen != proposal)
        QDir().rmdir(proposal);
    return chosen;
}

void QtDesktopServices::processEvents()
{
    QCoreApplication::processEvents();
}
