// The program's command line, read by Qt's own parser: the start directory of the window (or --last-shop) with an
// HTML file to open, --help, --version, and the sub-commands with their options.
#pragma once

#include "base/result.h"
#include "base/shopsettings.h"

#include <QString>
#include <QStringList>
#include <optional>

struct StartArguments
{
    enum class Kind { Window, Help, Version, SubCommand, Error };
    Kind kind = Kind::Window;
    QString directory;     // the start directory chosen; empty for the current directory
    bool lastshop = false; // --last-shop: the shop folder of the last window start (asked for the first time)
    QString htmlfile;      // an HTML file to open in an editor window, absolute
    QString error;         // one line for standard error
    QStringList arguments; // a sub-command and its own arguments
    QStringList nottext;   // the arguments whose bytes are not UTF-8, as they were read (see parsesystemarguments)
};

// A sub-command's own arguments, as its word and options gave them.
struct SubCommandArguments
{
    QString command; // page, button, viewcart, emptycart or products
    QString dir;     // the shop folder; empty for the current directory
    QString output;  // page -o: the file to write; empty for standard output
    bool preview = false;
    bool cartbuttons = true;
    bool noborder = false;
    // The shop's page settings for this command alone (--style, --title, --lang, --currency); unset: shop.ini's.
    std::optional<twfunctions::PageStyle> style; // parsed where it enters: a word that names no style is refused
    std::optional<QString> title, lang, currency;
    QStringList descriptions;
};

// The sub-command words; a folder of such a name is given as ./page or with --dir.
bool issubcommand(const QString &word);

// Parses the arguments after the program's name. `nottext` lists those of them whose bytes were not UTF-8 (read as
// text all the same): a shop folder, page or output they name is refused for that, never as missing.
StartArguments parsestartarguments(const QStringList &arguments, const QStringList &nottext = {});

// The program's arguments as the system gives them (argv, the program's name first), read as UTF-8, the names that
// are not remembered in `nottext`.
StartArguments parsesystemarguments(int argc, const char *const *argv);

// Parses a sub-command's arguments (its word first). Invalid with the one line to show (without the program's name)
// when they are wrong.
Result<SubCommandArguments> parsesubcommand(const QStringList &arguments, const QStringList &nottext = {});

// The process's current folder, or why it cannot be named: its name holds bytes that are not UTF-8, so no path made
// from it names it (nothing may then be read or written there by such a path).
Result<QString> currentfolder();

// The one line that says a name cannot be read as text: "the shop folder X cannot be read as text ...".
QString nottextreason(const QString &what, const QString &name, const QString &rename);

QString usagetext();
