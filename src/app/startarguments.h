// The program's command line: the start directory of the window, --help, --version, and the sub-commands.
#pragma once

#include <QString>
#include <QStringList>

struct StartArguments
{
    enum class Kind { Window, Help, Version, SubCommand, Error };
    Kind kind = Kind::Window;
    QString directory;     // the start directory chosen; empty for the current directory
    QString error;         // one line for standard error
    QStringList arguments; // a sub-command and its own arguments
};

// The sub-command words; a folder of such a name is given as ./page or with --dir.
bool issubcommand(const QString &word);

// Parses the arguments after the program's name.
StartArguments parsestartarguments(const QStringList &arguments);

QString usagetext();
