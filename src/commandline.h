// The program without a window: --help, --version, a command line it refuses, and the sub-commands that write pages
// and buttons.
#pragma once

#include "base/startarguments.h"

#include <QStringList>
#include <QTextStream>
#include <optional>

// Runs what the parsed command line asks for without a window; its exit status, or nothing when the window is to
// open. No Qt application is needed.
std::optional<int> runwithoutwindow(const StartArguments &start, QTextStream &out, QTextStream &err);

// Runs a sub-command (its word first); the exit status. `nottext`: the arguments whose bytes were not UTF-8.
int runcommandline(const QStringList &arguments, QTextStream &out, QTextStream &err, const QStringList &nottext = {});
