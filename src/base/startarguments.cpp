/*
 * Turns the command line into either a window start, an answer such as the help text or an error,
 * or the checked arguments of a sub-command. The raw bytes are decoded first, and the arguments
 * that were not UTF-8 are kept in a second list, which travels with the result. A line that starts
 * with a sub-command word is only sorted out in the first pass; its options are checked by the
 * second parser, which needs the same two lists. Both parsers build their refusals with the same
 * helpers, and the first thing found wrong decides the message.
 */
#include "base/startarguments.h"

#include "base/shopsettings.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>

// The match is exact and case-sensitive, so "./page" or "Page" is not a sub-command and can still
// name a folder.
bool issubcommand(const QString &word)
{
    static const QStringList words{"page", "button", "viewcart", "emptycart", "products"};
    return words.contains(word);
}

namespace {
// An argument that names an HTML page rather than a shop folder (a folder of such a name stays a shop folder).
bool ishtmlfile(const QString &arg)
{
    // Only the ending and the folder test count, so "PAGE.HTML" qualifies even when no such file
    // exists. The caller can then report a missing HTML file instead of a missing shop folder.
    const QString lower = arg.toLower();
    return (lower.endsWith(QLatin1String(".html")) || lower.endsWith(QLatin1String(".htm"))) && !QFileInfo(arg).isDir();
}

// Shared by both parsers. The third argument, the value's name, is what makes Qt demand a value;
// without it --dir would be a plain switch.
const QCommandLineOption diroption(QStringLiteral("dir"), QString(), QStringLiteral("folder"));

// What the parser refused, in the words the program has always used: an unknown option as it was typed, or an option
// that wants a value at the end of the line.
QString refusal(const QCommandLineParser &parser, const QStringList &arguments, const QString &forcommand = QString())
{
    // Qt reports unknown names without their dashes, so they are put back by length: "x" becomes
    // "-x" and "colour" becomes "--colour". Only the first one is reported.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString name = unknown.first();
        const QString typed = (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        return forcommand.isEmpty() ? QStringLiteral("unknown option %1 (see tradewick --help)").arg(typed)
                                    : QStringLiteral("unknown option %1 for %2").arg(typed, forcommand);
    }
    // Qt refuses only an option without its value, and only the last argument can be one.
    const QString last = arguments.value(arguments.size() - 1);
    if (last == QLatin1String("-o"))
        return QStringLiteral("-o needs a file");
    if (last == QLatin1String("--dir"))
        return QStringLiteral("--dir needs a folder");
    // The other options that want a value, such as --style or --lang, get Qt's own wording.
    return parser.errorText();
}

// Whether a value the parser gave comes from an argument whose bytes are not UTF-8: the argument itself, or its
// `--dir=` or `-o` part.
bool nottextvalue(const QString &value, const QStringList &nottext)
{
    // The list holds the same decoded text the parser saw, replacement characters included, so
    // plain comparison works. With X for such a character, "--dir=shopX" starts with a dash and
    // ends with the value "shopX", so it matches. The empty test is needed because every string
    // ends with the empty one, and an option not given would otherwise match.
    for (const QString &arg : nottext) {
        if (!value.isEmpty() && (arg == value || (arg.startsWith(u'-') && arg.endsWith(value))))
            return true;
    }
    return false;
}

// Stateless makes a sequence cut off at the end of the bytes an error; otherwise the decoder would
// hold it back, waiting for more input.
bool isutf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text itself is not used, but Qt decodes only when the result is converted to a string.
    // Without this variable hasError() would have nothing to report.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// A relative name is made whole with the current folder: one that cannot be named makes it wrong.
// `name` empty stands for the current folder itself, the shop folder when none is given.
std::optional<QString> relativeinunnamedfolder(const QString &name)
{
    // Nothing returned means the name can be used; a text is the refusal to show. An absolute name
    // does not depend on the current folder, while an empty one is not absolute and so goes on to
    // the check.
    if (QDir::isAbsolutePath(name))
        return std::nullopt;
    const Result<QString> here = currentfolder();
    if (here)
        return std::nullopt;
    return nottextreason(QStringLiteral("current folder"), here.error().path,
                         name.isEmpty() ? QStringLiteral("rename it, or give the shop folder as a full path")
                                        : QStringLiteral("rename it, or give %1 as a full path").arg(name));
}

// Qt's parser takes the program's name first.
bool parse(QCommandLineParser &parser, const QStringList &arguments)
{
    return parser.parse(QStringList{QStringLiteral("tradewick")} + arguments);
}
} // namespace

// The caller gives the kind of thing, its decoded name and the advice that ends the sentence. All
// three are filled in by one arg() call, so a "%1" or "%3" inside a folder's name is not taken for
// a placeholder.
QString nottextreason(const QString &what, const QString &name, const QString &rename)
{
    return QStringLiteral("the %1 %2 cannot be read as text: its name holds bytes that are not UTF-8; %3")
        .arg(what, name, rename);
}

// Asks the system for the raw bytes, since a name already decoded no longer shows that bytes were
// lost. A failed call gives ReadFailed with the system's reason and no path; a name that is not
// UTF-8 gives Invalid with the decoded name, for use in messages.
Result<QString> currentfolder()
{
    // With a null buffer and size 0 the C library allocates as much as the path needs, so there is
    // no length limit here, but the result must be freed.
    char *here = ::getcwd(nullptr, 0);
    if (!here)
        return fail(FailureKind::ReadFailed, QString(), QString::fromLocal8Bit(std::strerror(errno)));
    // A deep copy, so the buffer can be freed before the bytes are checked.
    const QByteArray bytes(here);
    std::free(here);
    if (!isutf8(bytes))
        return fail(FailureKind::Invalid, QString::fromUtf8(bytes), QStringLiteral("its name is not UTF-8"));
    return QString::fromUtf8(bytes);
}

// Starts at 1 to leave out the program's name, which parse() puts back for Qt.
StartArguments parsesystemarguments(int argc, const char *const *argv)
{
    QStringList arguments;
    QStringList nottext;
    arguments.reserve(argc);
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView bytes(argv[i]);
        // Invalid bytes become replacement characters here. The very same string goes into the
        // second list, which is what lets nottextvalue() find it again.
        arguments << QString::fromUtf8(bytes);
        // Plain ASCII, nearly every argument, is text.
        if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<uchar>(c) >= 0x80; }) &&
            !isutf8(bytes))
            nottext << arguments.constLast();
    }
    return parsestartarguments(arguments, nottext);
}

// Help and version win over the checks on folders and files, and a refusal sets the kind to Error
// whatever was filled in before it.
StartArguments parsestartarguments(const QStringList &arguments, const QStringList &nottext)
{
    StartArguments result;
    result.nottext = nottext;
    // Only the first argument is looked at: in "--dir shop page" the word "page" is a second
    // folder, not a command. The arguments are passed on with the command word still in front, as
    // parsesubcommand() expects.
    if (!arguments.isEmpty() && issubcommand(arguments.first())) {
        result.kind = StartArguments::Kind::SubCommand;
        result.arguments = arguments;
        return result;
    }
    auto refuse = [&result](const QString &message) {
        result.kind = StartArguments::Kind::Error;
        result.error = QStringLiteral("tradewick: ") + message;
        return result;
    };

    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption lastshop(QStringLiteral("last-shop"));
    parser.addOptions({help, version, diroption, lastshop});
    // The parser fails on the whole line, so the arguments are walked again up to the one refused:
    // "--help --colour" shows the help, while "--colour --help" is an error.
    if (!parse(parser, arguments)) {
        // As ever, --help or --version ahead of the wrong argument still answers.
        for (const QString &arg : arguments) {
            if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
                result.kind = StartArguments::Kind::Help;
                return result;
            }
            if (arg == QLatin1String("--version")) {
                result.kind = StartArguments::Kind::Version;
                return result;
            }
            if (!arg.startsWith(u'-') || arg == QLatin1String("--last-shop") || arg.startsWith(QLatin1String("--dir=")))
                continue;
            // A --dir with something after it has its value and is passed over; at the end of the
            // line it is itself the argument refused. The addresses are compared because an
            // earlier --dir has the same text as a last one.
            if (arg == QLatin1String("--dir") && &arg != &arguments.last())
                continue;
            break; // the argument refused
        }
        return refuse(refusal(parser, arguments));
    }
    // When both are given, help is answered rather than the version.
    if (parser.isSet(help)) {
        result.kind = StartArguments::Kind::Help;
        return result;
    }
    if (parser.isSet(version)) {
        result.kind = StartArguments::Kind::Version;
        return result;
    }

    // Folders given with --dir and bare ones are gathered in one list, so that "--dir a b" is
    // caught by the same count as "a b". A --dir value is taken as a folder even when it ends in
    // ".html".
    QStringList dirs = parser.values(diroption);
    for (const QString &arg : parser.positionalArguments()) {
        if (!ishtmlfile(arg)) {
            dirs << arg;
            continue;
        }
        if (!result.htmlfile.isEmpty())
            return refuse(QStringLiteral("only one HTML file can be given"));
        // Checked before the file is looked for: the decoded name differs from the one on disk, so
        // the merchant would be told that an existing file does not exist.
        if (nottextvalue(arg, nottext))
            return refuse(nottextreason(QStringLiteral("HTML file"), arg, QStringLiteral("rename the file")));
        // Making the name absolute below needs a current folder whose name can be decoded.
        if (const std::optional<QString> unnamed = relativeinunnamedfolder(arg))
            return refuse(*unnamed);
        if (!QFileInfo(arg).isFile())
            return refuse(QStringLiteral("the HTML file %1 does not exist").arg(arg));
        // Made absolute now: the window changes to the shop folder before it opens the file.
        result.htmlfile = QFileInfo(arg).absoluteFilePath();
    }
    if (dirs.size() > 1)
        return refuse(QStringLiteral("only one shop folder can be given"));
    result.lastshop = parser.isSet(lastshop);
    if (!dirs.isEmpty() && result.lastshop)
        return refuse(QStringLiteral("--last-shop and a shop folder cannot both be given"));
    // With no folder given the directory stays empty. A given one is kept as typed, and its text
    // is checked before its existence for the same reason as the HTML file's.
    if (!dirs.isEmpty()) {
        result.directory = dirs.first();
        if (nottextvalue(result.directory, nottext))
            return refuse(
                nottextreason(QStringLiteral("shop folder"), result.directory, QStringLiteral("rename the folder")));
        if (!QFileInfo(result.directory).isDir())
            return refuse(QStringLiteral("the shop folder %1 does not exist").arg(result.directory));
    }
    return result;
}

// Takes the command word as the first argument and returns the options ready for use, or an
// Invalid failure whose reason names the first thing wrong.
Result<SubCommandArguments> parsesubcommand(const QStringList &arguments, const QStringList &nottext)
{
    SubCommandArguments result;
    result.command = arguments.value(0);
    const auto refuse = [](const QString &why) { return fail(FailureKind::Invalid, QString(), why); };

    QCommandLineParser parser;
    const QCommandLineOption preview(QStringLiteral("preview"));
    const QCommandLineOption nocartbuttons(QStringLiteral("no-cart-buttons"));
    const QCommandLineOption noborder(QStringLiteral("no-border"));
    const QCommandLineOption output(QStringLiteral("o"), QString(), QStringLiteral("file"));
    const QCommandLineOption style(QStringLiteral("style"), QString(), QStringLiteral("style"));
    const QCommandLineOption title(QStringLiteral("title"), QString(), QStringLiteral("text"));
    const QCommandLineOption lang(QStringLiteral("lang"), QString(), QStringLiteral("tag"));
    const QCommandLineOption currency(QStringLiteral("currency"), QString(), QStringLiteral("code"));
    parser.addOption(diroption);
    // The page settings: the style and language for every command that writes forms, the name for a page only,
    // the currency for a page and an item button. They are known to all four, so that a misplaced one is named.
    const bool forms = result.command != QLatin1String("products");
    // For products these stay unknown, so "products --lang en" is refused as an unknown option for
    // products.
    if (forms)
        parser.addOptions({style, title, lang, currency});
    const bool page = result.command == QLatin1String("page");
    // Unlike the title and the currency, these are known to page alone; "button --preview" gets
    // the unknown option message.
    if (page)
        parser.addOptions({preview, nocartbuttons, noborder, output});
    // The command word is dropped for Qt, but refusal() can have the full list because it only
    // looks at the last argument.
    if (!parse(parser, arguments.mid(1)))
        return refuse(refusal(parser, arguments, result.command));

    result.dir = parser.value(diroption);
    result.descriptions = parser.positionalArguments();
    // Keeps "not given" apart from "given empty": without --currency the value is nothing, with
    // --currency "" it is an empty string. When an option is repeated the last one counts, so
    // "--lang en --lang de" gives "de".
    const auto given = [&parser](const QCommandLineOption &option) {
        return parser.isSet(option) ? std::optional<QString>(parser.values(option).constLast()) : std::nullopt;
    };
    // Qt prints a warning when asked about an option that was not added, so the options are
    // queried under the same condition that added them.
    if (forms) {
        if (const std::optional<QString> word = given(style)) {
            result.style = twfunctions::pagestylenamed(*word);
            if (!result.style)
                return refuse(QStringLiteral("--style takes %1, not \"%2\"")
                                  .arg(twfunctions::pagestylechoices(QStringLiteral(" or ")), *word));
        }
        result.title = given(title);
        result.lang = given(lang);
        result.currency = given(currency);
    }
    const bool button = result.command == QLatin1String("button");
    // The test is on being given, not on the text, so even an empty title is refused for the other
    // commands.
    if (!page && result.title)
        return refuse(QStringLiteral("--title for %1: only page takes it").arg(result.command));
    if (!page && !button && result.currency)
        return refuse(QStringLiteral("--currency for %1: only page and button take it").arg(result.command));
    // An empty value is let through before the format check, because validlanguagetag() does not
    // count empty as a tag. The currency below is treated alike, which lets an empty code stand
    // for none.
    if (result.lang && !result.lang->isEmpty() && !twfunctions::validlanguagetag(*result.lang))
        return refuse(QStringLiteral("--lang takes a language tag such as en or de-CH, not \"%1\"").arg(*result.lang));
    if (result.currency && !result.currency->isEmpty() && !twfunctions::validcurrencycode(*result.currency))
        return refuse(
            QStringLiteral("--currency takes three capital letters such as EUR, not \"%1\"").arg(*result.currency));
    if (page) {
        result.preview = parser.isSet(preview);
        result.cartbuttons = !parser.isSet(nocartbuttons);
        result.noborder = parser.isSet(noborder);
        result.output = parser.value(output);
        // An empty name is no file (it would be taken for standard output).
        if (parser.isSet(output) && result.output.isEmpty())
            return refuse(QStringLiteral("-o needs a file, not an empty name"));
    }
    // Each bare word is a description of its own, so one with spaces has to be quoted: red shoe
    // without quotes counts as two and is refused.
    if (result.command == QLatin1String("button") && result.descriptions.size() != 1)
        return refuse(QStringLiteral("button needs exactly one description"));
    if (!page && result.command != QLatin1String("button") && !result.descriptions.isEmpty())
        return refuse(QStringLiteral("%1 takes no description").arg(result.command));
    if (nottextvalue(result.dir, nottext))
        return refuse(nottextreason(QStringLiteral("shop folder"), result.dir, QStringLiteral("rename the folder")));
    // For commands without -o the name is empty, and nottextvalue() says no to that.
    if (nottextvalue(result.output, nottext))
        return refuse(nottextreason(QStringLiteral("file"), result.output, QStringLiteral("give another name")));
    // Nothing is read or written by a name the current folder cannot give.
    if (const std::optional<QString> unnamed = relativeinunnamedfolder(result.dir))
        return refuse(*unnamed);
    // The guard matters because an empty name stands for the current folder in the check: without
    // it, "--dir /srv/shop" with no -o would be refused in a folder whose name is not UTF-8,
    // though nothing there depends on it.
    if (!result.output.isEmpty()) {
        if (const std::optional<QString> unnamed = relativeinunnamedfolder(result.output))
            return refuse(*unnamed);
    }
    // Last, so that a name that cannot be read as text gets its own message first. An empty folder
    // is not tested, since it stands for the current one.
    if (!result.dir.isEmpty() && !QFileInfo(result.dir).isDir())
        return refuse(QStringLiteral("the shop folder %1 does not exist").arg(result.dir));
    return result;
}

QString usagetext()
{
    // The styles' names from their one table.
    const QString styles = twfunctions::pagestylechoices(QStringLiteral("|"));
    // One arg() call replaces every %1 with the names joined by "|" and the single %2 with the
    // same names joined by " or ", so a new style shows up throughout the text. A literal percent
    // sign followed by a digit would be taken for a placeholder.
    return QStringLiteral(
               "Usage: tradewick [SHOPDIR] [PAGE.html]\n"
               "       tradewick --dir SHOPDIR [PAGE.html]\n"
               "       tradewick --last-shop [PAGE.html]\n"
               "       tradewick page [--dir DIR] [--preview] [--no-cart-buttons] [--no-border] [-o FILE]\n"
               "                      [--style %1] [--title TEXT] [--lang TAG] [--currency CODE] DESCRIPTION...\n"
               "       tradewick button [--dir DIR] [--style %1] [--lang TAG] [--currency CODE] DESCRIPTION\n"
               "       tradewick viewcart [--dir DIR] [--style %1] [--lang TAG]\n"
               "       tradewick emptycart [--dir DIR] [--style %1] [--lang TAG]\n"
               "       tradewick products [--dir DIR]\n"
               "\n"
               "Opens the Tradewick authoring tool on a shop folder (the current folder when none is given), which "
               "holds\n"
               "productfile.txt, profile.dbo and javaTW.js. The sub-commands write shop pages and buttons without a "
               "window.\n"
               "A folder named like a sub-command is given as ./page or with --dir. An HTML file given opens in an "
               "editor\n"
               "window.\n"
               "\n"
               "  --dir SHOPDIR  the shop folder\n"
               "  --last-shop    the shop folder of the last window start; the first time, or when it is gone, a\n"
               "                 welcome window offers the sample shop, a new empty shop or a shop folder\n"
               "  --style        the page style, %2 (the shop's choice in shop.ini when not given)\n"
               "  --title        page only: the shop's name, the modern page's title and heading\n"
               "  --lang         the language tag of the modern page's and snippets' words and direction (en, de-CH)\n"
               "  --currency     page and button only: the ISO 4217 code of the modern page's prices (EUR); empty for "
               "none\n"
               "  --help         show this text\n"
               "  --version      show the version\n")
        .arg(styles, twfunctions::pagestylechoices(QStringLiteral(" or ")));
}
