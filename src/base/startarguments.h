// The program's command line, read by Qt's own parser: the start directory of the window (or --last-shop) with an
// HTML file to open, --help, --version, and the sub-commands with their options.
#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

struct StartArguments
{
    enum class Kind { Window, Help, Version, SubCommand, Error };
    Kind kind = Kind::Window;
    QString directory;     // the start directory chosen; empty for the current directory
    bool lastshop = false; // --last-shop: the shop folder of the last window start (asked for the first time)
    QString htmlfile;      // an HTML file to open in an editor window, absolute
    QString error;         // one line for standard error
    QStringList arguments; // a sub-command and its own arguments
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
    QStringList descriptions;
};

// The sub-command words; a folder of such a name is given as ./page or with --dir.
bool issubcommand(const QString &word);

// Parses the arguments after the program's name.
StartArguments parsestartarguments(const QStringList &arguments);

// Parses a sub-command's arguments (its word first). Invalid with the one line to show (without the program's name)
// when they are wrong.
Result<SubCommandArguments> parsesubcommand(const QStringList &arguments);

QString usagetext();
