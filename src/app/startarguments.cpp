/*
 * Turns the words after the program's name into one StartArguments value and supplies the usage
 * text. A sub-command as the first word ends parsing at once, its words handed over unread;
 * otherwise one pass from left to right sorts each word into an option, an HTML file or a shop
 * folder. Whether the folder exists, and whether it clashes with --last-shop, is checked only
 * after that pass, so "nosuchfolder --help" still shows the help.
 */
#include "app/startarguments.h"

#include <QFileInfo>

// Matches the whole word and its case: "page" is a sub-command, "Page" is not.
bool issubcommand(const QString &word)
{
    static const QStringList words{"page", "button", "viewcart", "emptycart", "products"};
    return words.contains(word);
}

namespace {
// An argument that names an HTML page rather than a shop folder (a folder of such a name stays a shop folder).
bool ishtmlfile(const QString &arg)
{
    // Lower case serves the suffix test alone; the disk is asked about the name as typed. A
    // missing "x.html" still counts as an HTML file, so the error names a file, not a folder.
    const QString lower = arg.toLower();
    return (lower.endsWith(QLatin1String(".html")) || lower.endsWith(QLatin1String(".htm"))) && !QFileInfo(arg).isDir();
}
} // namespace

StartArguments parsestartarguments(const QStringList &arguments)
{
    StartArguments result;
    if (!arguments.isEmpty() && issubcommand(arguments.first())) {
        result.kind = StartArguments::Kind::SubCommand;
        result.arguments = arguments;
        return result;
    }
    // Returns a copy of the result with the fields filled so far still in it, so a caller must go
    // by kind first.
    auto fail = [&result](const QString &message) {
        result.kind = StartArguments::Kind::Error;
        result.error = message;
        return result;
    };
    bool haveDir = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        QString dir;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            result.kind = StartArguments::Kind::Help;
            return result;
        } else if (arg == QLatin1String("--version")) {
            result.kind = StartArguments::Kind::Version;
            return result;
        } else if (arg == QLatin1String("--dir")) {
            if (i + 1 >= arguments.size())
                return fail(QStringLiteral("tradewick: --dir needs a folder"));
            // Takes the next word whatever it is, so "--dir --help" names a folder called
            // "--help".
            dir = arguments.at(++i);
        } else if (arg.startsWith(QLatin1String("--dir="))) {
            // Skips the six characters of "--dir=".
            dir = arg.mid(6);
        } else if (arg == QLatin1String("--last-shop")) {
            result.lastshop = true;
            continue;
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            // A lone "-" does not come here; it is taken as a folder name.
            return fail(QStringLiteral("tradewick: unknown option %1 (see tradewick --help)").arg(arg));
        } else if (ishtmlfile(arg)) {
            // The path doubles as the mark that a file was already given.
            if (!result.htmlfile.isEmpty())
                return fail(QStringLiteral("tradewick: only one HTML file can be given"));
            if (!QFileInfo(arg).isFile())
                return fail(QStringLiteral("tradewick: the HTML file %1 does not exist").arg(arg));
            // Made absolute now: the window changes to the shop folder before it opens the file.
            result.htmlfile = QFileInfo(arg).absoluteFilePath();
            continue;
        } else {
            dir = arg;
        }
        // Reached by --dir and by a plain word alike, so "--dir a b" is refused.
        if (haveDir)
            return fail(QStringLiteral("tradewick: only one shop folder can be given"));
        haveDir = true;
        result.directory = dir;
    }
    if (haveDir && result.lastshop)
        return fail(QStringLiteral("tradewick: --last-shop and a shop folder cannot both be given"));
    if (haveDir && !QFileInfo(result.directory).isDir())
        return fail(QStringLiteral("tradewick: the shop folder %1 does not exist").arg(result.directory));
    return result;
}

QString usagetext()
{
    // The sub-commands listed here repeat those in issubcommand; change both together.
    return QStringLiteral(
        "Usage: tradewick [SHOPDIR] [PAGE.html]\n"
        "       tradewick --dir SHOPDIR [PAGE.html]\n"
        "       tradewick --last-shop [PAGE.html]\n"
        "       tradewick page [--dir DIR] [--preview] [--no-cart-buttons] [--no-border] [-o FILE] DESCRIPTION...\n"
        "       tradewick button [--dir DIR] DESCRIPTION\n"
        "       tradewick viewcart [--dir DIR]\n"
        "       tradewick emptycart [--dir DIR]\n"
        "       tradewick products [--dir DIR]\n"
        "\n"
        "Opens the Tradewick authoring tool on a shop folder (the current folder when none is given), which holds\n"
        "productfile.txt, profile.dbo and javaTW.js. The sub-commands write shop pages and buttons without a window.\n"
        "A folder named like a sub-command is given as ./page or with --dir. An HTML file given opens in an editor\n"
        "window.\n"
        "\n"
        "  --dir SHOPDIR  the shop folder\n"
        "  --last-shop    the shop folder of the last window start; the first time, Tradewick asks for one\n"
        "  --help         show this text\n"
        "  --version      show the version\n");
}
