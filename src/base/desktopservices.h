// The services the system takes from the desktop, behind one interface: the windows use the Qt implementation,
// tests a scripted double.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The settings of the main window's shared open/save dialog (`openfile`). Each use sets its title, proposed name and
// overwrite question; the filter and the suffix are the dialog's own.
struct FileDialogSettings
{
    QString title = QStringLiteral("Tradewick ");
    QString defaultsuffix = QStringLiteral("html");
    QString filename = QStringLiteral("*.html");
    QString filter = QStringLiteral("HTML files (*.html *.htm);;All files (*)");
    bool confirmoverwrite = false;
    QString folder; // the folder the dialog opens in; the current directory when empty
};

// Folder: a folder is chosen; the settings' filename is the folder proposed (it need not exist yet).
enum class FileDialogMode { Open, Save, Folder };

enum class MessageIcon { None, Information, Question, Warning };

class DesktopServices
{
public:
    virtual ~DesktopServices();

    // Opens a web address or a file with the desktop's default handler; true when the open succeeded.
    // A file target that does not exist fails without asking the desktop.
    virtual bool openwithdefaulthandler(const QString &target) = 0;

    // Clears the clipboard and puts a plain text on it.
    virtual void setclipboardtext(const QString &text) = 0;

    // A message with an OK button; the title "Tradewick" when none is given. The detail (the file, the reason,
    // what to do) stands under the text, which keeps its fixed wording.
    virtual void message(const QString &text, const QString &title = QString(), MessageIcon icon = MessageIcon::None,
                         const QString &detail = QString()) = 0;

    // A question with Yes and No, the question icon and No as the default; true for Yes. The detail as above.
    virtual bool question(const QString &text, const QString &title = QString(), const QString &detail = QString()) = 0;

    // A failed write: Retry or Cancel, Retry the default; true for Retry.
    virtual bool askretry(const QString &text, const QString &title = QString()) = 0;

    // A choice among buttons of the given captions, with the warning icon: `defaultButton` is the default and
    // `escapeButton` answers Escape and the close box. Returns the index of the button chosen. A desktop that cannot
    // ask (the command line) answers the escape button.
    virtual int choose(const QString &text, const QStringList &buttons, int defaultButton, int escapeButton,
                       const QString &title = QString());

    // Shows the shared file dialog with its settings; the chosen path, or nothing when cancelled or failed.
    virtual std::optional<QString> runfiledialog(FileDialogMode mode, const FileDialogSettings &settings) = 0;

    // Lets the window events waiting at this moment run.
    virtual void processEvents() = 0;

    // Moves a file to the desktop's trash (QFile::moveToTrash); false when the trash refused it, which leaves the
    // file where it was.
    virtual bool movetotrash(const QString &path);

    // The process's current directory, and moving it.
    virtual QString currentdirectory() const;
    virtual bool setcurrentdirectory(const QString &dir);

    // The full path of a bare file name: the current directory, a separator and the name.
    QString fullpath(const QString &barename) const;

    static QString applicationtitle() { return QStringLiteral("Tradewick"); }
};

// The desktop when nobody can answer (the end of the session): nothing is shown or opened, a question answers No, a
// failed write is not retried, a choice takes its escape button and a file dialog is cancelled.
class UnattendedServices : public DesktopServices
{
public:
    bool openwithdefaulthandler(const QString &) override { return false; }
    void setclipboardtext(const QString &) override {}
    void message(const QString &, const QString &, MessageIcon, const QString &) override {}
    bool question(const QString &, const QString &, const QString &) override { return false; }
    bool askretry(const QString &, const QString &) override { return false; }
    std::optional<QString> runfiledialog(FileDialogMode, const FileDialogSettings &) override { return std::nullopt; }
    void processEvents() override {}
};
