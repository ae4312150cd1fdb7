// The program's command line: the start directory of the window (or --last-shop) with an HTML file to open,
// --help, --version, and the sub-commands.
#pragma once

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

// The sub-command words; a folder of such a name is given as ./page or with --dir.
bool issubcommand(const QString &word);

// Parses the arguments after the program's name.
StartArguments parsestartarguments(const QStringList &arguments);

QString usagetext();
