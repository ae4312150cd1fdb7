// The sub-commands that write pages and buttons without a window.
#pragma once

#include <QStringList>
#include <QTextStream>

// Runs a sub-command (its word first); the exit status.
int runcommandline(const QStringList &arguments, QTextStream &out, QTextStream &err);
