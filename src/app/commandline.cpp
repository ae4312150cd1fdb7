#include "app/commandline.h"

int runcommandline(const QStringList &arguments, QTextStream &, QTextStream &err)
{
    // Page and button generation from the command line arrives with the page generator.
    err << "tradewick: the command " << arguments.value(0) << " is not available in this version\n";
    return 2;
}
