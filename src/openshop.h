// Opening a shop: the start-up sequence of the main window's load and of the command line.
#pragma once

#include "base/desktopservices.h"
#include "base/twfunctions.h"

// The start-up sequence, up to reading the product lines. `directory` is the chosen start directory (the process's
// current directory by then). Nothing here shows a message except a data file that is there but cannot be read, and
// the one notice of product lines left out for the 2400-line limit. The command line reads a shop without creating
// the missing data files in it.
enum class MissingFiles { Create, Leave };
void openshop(twfunctions::State &state, DesktopServices &services, const QString &directory,
              MissingFiles missing = MissingFiles::Create);
