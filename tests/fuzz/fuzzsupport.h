// What every fuzz target shares: the property check that stops the run with the failing input, a quiet desktop,
// and one scratch folder per process.
#pragma once

#include "base/desktopservices.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// A property that must hold for every input; a broken one aborts, so that libFuzzer keeps the input.
#define FUZZ_PROPERTY(condition, detail)                                                                               \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzz::broken(#condition, (detail), __FILE__, __LINE__);                                                  \
    } while (false)

[[noreturn]] void broken(const char *condition, const QString &detail, const char *file, int line);

// Shows bytes for a failure message: printable ASCII as it is, everything else as \xNN.
QString shown(const QByteArray &bytes);
QString shown(const QString &text);

// A desktop that nobody sits at: it counts the messages and answers every question with a fixed answer.
class QuietServices : public DesktopServices
{
public:
    bool answer = true;
    QStringList messages;
    QStringList questions;
    QString clipboard;
    QString currentdir;

    bool openwithdefaulthandler(const QString &) override { return false; }
    void setclipboardtext(const QString &text) override { clipboard = text; }
    void message(const QString &text, const QString &, MessageIcon, const QString &) override { messages << text; }
    bool question(const QString &text, const QString &, const QString &) override
    {
        questions << text;
        return answer;
    }
    bool askretry(const QString &text, const QString &) override
    {
        questions << text;
        return false;
    }
    int choose(const QString &text, const QStringList &, int defaultButton, int, const QString &) override
    {
        questions << text;
        return defaultButton;
    }
    std::optional<QString> runfiledialog(FileDialogMode, const FileDialogSettings &) override { return std::nullopt; }
    void processEvents() override {}
    QString currentdirectory() const override
    {
        return currentdir.isEmpty() ? DesktopServices::currentdirectory() : currentdir;
    }
    bool setcurrentdirectory(const QString &dir) override
    {
        currentdir = dir;
        return true;
    }
};

// A folder of this process, made once and removed at exit; every input works in it.
QString scratch();
// Writes bytes to a file of the scratch folder and returns its path.
QString writescratch(const QString &name, const QByteArray &bytes);
QByteArray readfile(const QString &path);

// Cuts the input into pieces at each byte `separator`.
QList<QByteArray> pieces(const uint8_t *data, size_t size, char separator);

} // namespace fuzz
