// The program's command line without the window library: what the core does for --help, --version, a refused
// command line and the sub-commands, run as a process of its own with real standard streams.
#include "commandline.h"

int main(int argc, char *argv[])
{
    // As in the program, no Qt application exists.
    QTextStream out(stdout);
    QTextStream err(stderr);
    const StartArguments start = parsesystemarguments(argc, argv);
    if (const std::optional<int> status = runwithoutwindow(start, out, err))
        return *status;
    err << "the window is not part of this program\n";
    return 3;
}
