#include "commandline.h"

#include "base/desktopservices.h"
#include "base/javafile.h"
#include "base/pagewarnings.h"
#include "base/recovery.h"
#include "base/settings.h"
#include "base/shopfiles.h"
#include "base/shoplock.h"
#include "base/shopsettings.h"
#include "base/startarguments.h"
#include "base/twfunctions.h"
#include "openshop.h"
#include "wizard/pagegenerator.h"
#include "wizard/pageitems.h"
#include "wizard/producttree.h"
#include "wizard/snippets.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <algorithm>
#include <sys/stat.h>

namespace {

using namespace twfunctions;
using namespace wizard;

// The desktop of a run without a window: messages become warnings on standard error, nothing is ever asked.
class CommandLineServices : public DesktopServices
{
public:
    explicit CommandLineServices(QTextStream &errors) : err(errors) {}

    bool openwithdefaulthandler(const QString &) override { return false; }
    void setclipboardtext(const QString &) override {}
    void message(const QString &text, const QString &title, MessageIcon, const QString &detail = QString()) override
    {
        QStringList lines = (detail.isEmpty() ? text : text + QStringLiteral("\r\n") + detail)
                                .split(QRegularExpression(QStringLiteral("\r\n|\n")));
        for (QString &line : lines)
            line = line.trimmed();
        err << "tradewick: warning: " << (title.isEmpty() ? QString() : title + QStringLiteral(" ")) << lines.join(u' ')
            << "\n";
        err.flush();
    }
    bool question(const QString &, const QString &, const QString &) override { return false; }
    bool askretry(const QString &, const QString &) override { return false; }
    std::optional<QString> runfiledialog(FileDialogMode, const FileDialogSettings &) override { return std::nullopt; }
    void processEvents() override {}

private:
    QTextStream &err;
};

// Writes UTF-8 bytes to the stream's device as they are, or as text when the stream has no device (a string).
void writebytes(QTextStream &out, const QByteArray &bytes)
{
    out.flush();
    if (QIODevice *device = out.device()) {
        if (device->write(bytes) != bytes.size())
            out.setStatus(QTextStream::WriteFailed);
    } else {
        out << QString::fromUtf8(bytes);
    }
}

// The command's status once its output is out: a standard output that did not take all of it (a full disk) fails
// the command with a message instead of leaving a cut page behind a success.
int finish(QTextStream &out, QTextStream &err)
{
    out.flush();
    auto *file = qobject_cast<QFileDevice *>(out.device());
    if (file && !file->flush())
        out.setStatus(QTextStream::WriteFailed);
    if (out.status() == QTextStream::Ok)
        return 0;
    err << "tradewick: the output could not be written" << (file ? ": " + file->errorString() : QString()) << "\n";
    return 1;
}

// A description or price code in the products listing, onto its end: a backslash, a tab, a line break and a NUL
// written as "\\", "\t", "\n" and "\0", so that the tab between the two columns is the only tab of a line.
// A character the listing writes as it is: anything from a blank up but a backslash (the four written otherwise are
// a backslash and three below a blank).
bool listedasis(QChar c)
{
    return c.unicode() >= u' ' && c != u'\\';
}

void appendlisted(QString &out, QStringView text)
{
    if (std::all_of(text.cbegin(), text.cend(), listedasis)) {
        out += text;
        return;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c == u'\0')
            out += QLatin1String("\\0");
        else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i; // CR LF is one line break
            out += QLatin1String("\\n");
        } else
            out += c;
    }
}

// Whether a text goes into the listing byte for byte: plain ASCII, with nothing to write otherwise.
bool plainascii(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80 && listedasis(c); });
}

// The listing one line per group, its description, a tab and its price codes joined by ", ", as text.
QString escapedlisting(const ProductGroups &groups, const QList<int> &listed)
{
    QString listing;
    for (int group : listed) {
        const ProductGroups::Node &node = groups.node(group);
        appendlisted(listing, node.text);
        listing += u'\t';
        for (int child = node.first; child != 0; child = groups.node(child).next) {
            if (child != node.first)
                listing += QLatin1String(", ");
            appendlisted(listing, groups.node(child).text);
        }
        listing += u'\n';
    }
    return listing;
}

// The products listing in UTF-8. The usual one, all plain ASCII, is written byte for byte into a buffer of its size;
// any other is made as text, escaped, and encoded.
QByteArray productslisting(const ProductGroups &groups)
{
    const QList<int> listed = groups.groups();
    qsizetype size = 0;
    bool plain = true;
    for (int group : listed) {
        const ProductGroups::Node &node = groups.node(group);
        plain = plain && plainascii(node.text);
        size += node.text.size(); // its tab and line end: the two bytes of the ", " its first code goes without
        for (int child = node.first; child != 0; child = groups.node(child).next) {
            const QStringView code = groups.node(child).text;
            plain = plain && plainascii(code);
            size += code.size() + 2;
        }
    }
    if (!plain)
        return escapedlisting(groups, listed).toUtf8();
    QByteArray listing(size, Qt::Uninitialized);
    char *to = listing.data();
    const auto put = [&to](QStringView text) {
        const char16_t *from = text.utf16();
        for (qsizetype i = 0; i < text.size(); ++i)
            to[i] = char(from[i]);
        to += text.size();
    };
    for (int group : listed) {
        const ProductGroups::Node &node = groups.node(group);
        put(node.text);
        *to++ = '\t';
        for (int child = node.first; child != 0; child = groups.node(child).next) {
            if (child != node.first) {
                *to++ = ',';
                *to++ = ' ';
            }
            put(groups.node(child).text);
        }
        *to++ = '\n';
    }
    Q_ASSERT(to == listing.constData() + listing.size());
    return listing;
}

// What the merchant should know about the forms just written: said once per command on standard error.
void warn(QTextStream &err, const std::optional<QString> &warning)
{
    if (warning)
        err << "tradewick: warning: " << *warning << "\n";
}

// A note of a first line and its detail, on one line.
void note(QTextStream &err, const std::optional<QString> &said)
{
    if (said)
        err << "tradewick: note: " << QString(*said).replace(u'\n', u' ') << "\n";
}

// The generated forms carry the Authenticode and work with the library: an empty code, or a library that sends
// orders to another cart host, is told.
void warnforms(QTextStream &err, const State &state, const std::optional<QString> &carthost)
{
    warn(err, emptyauthcodewarning(state.authcode));
    warn(err, carthost);
}

// The shop's page settings from shop.ini, then the command line's own for this command. A shop.ini that cannot be
// read is told, and the command goes on with the classic page and what the command line gives.
ShopSettings shopsettingsfor(const State &state, const SubCommandArguments &options, QTextStream &err)
{
    const QString path = shopsettingspath(state.apppath);
    const Result<ShopSettings> read = readshopsettings(path);
    ShopSettings shop = read.value_or(ShopSettings());
    if (!read)
        err << "tradewick: warning: " << shopsettingsreadmessage() << " " << path << ": " << failurereason(read.error())
            << "\n";
    if (options.style)
        shop.style = *options.style;
    if (options.title)
        shop.title = *options.title;
    if (options.lang)
        shop.lang = *options.lang;
    if (options.currency)
        shop.currency = *options.currency;
    return shop;
}

} // namespace

std::optional<int> runwithoutwindow(const StartArguments &start, QTextStream &out, QTextStream &err)
{
    switch (start.kind) {
    case StartArguments::Kind::Help:
        out << usagetext();
        return finish(out, err);
    case StartArguments::Kind::Version:
        out << "tradewick " << settings::version() << "\n";
        return finish(out, err);
    case StartArguments::Kind::Error:
        err << start.error << "\n";
        err.flush();
        return 2;
    case StartArguments::Kind::SubCommand: {
        const int status = runcommandline(start.arguments, out, err, start.nottext);
        out.flush();
        err.flush();
        return status;
    }
    case StartArguments::Kind::Window:
        break;
    }
    return std::nullopt;
}

int runcommandline(const QStringList &arguments, QTextStream &out, QTextStream &err, const QStringList &nottext)
{
    const Result<SubCommandArguments> parsed = parsesubcommand(arguments, nottext);
    if (!parsed) {
        err << "tradewick: " << parsed.error().reason << " (see tradewick --help)\n";
        return 2;
    }
    const SubCommandArguments &options = *parsed;

    CommandLineServices services(err);
    State state;
    openshop(state, services, options.dir.isEmpty() ? QDir::currentPath() : options.dir, MissingFiles::Leave);
    // The output's place is resolved once: the shop's own files are looked for there, and the page goes there,
    // whatever is swapped in at its name or above it meanwhile.
    std::optional<atomicfile::Place> place;
    Failure unresolved;
    if (!options.output.isEmpty()) {
        Result<atomicfile::Place> resolvedplace = atomicfile::Place::resolve(options.output);
        if (const std::optional<QString> own =
                resolvedplace ? shopownfile(state, *resolvedplace) : shopownfile(state, options.output)) {
            err << "tradewick: " << options.output << " is the shop's " << *own
                << "; a page is never written over the shop's own files\n";
            return 2;
        }
        if (resolvedplace)
            place = std::move(*resolvedplace);
        else
            unresolved = resolvedplace.error();
    }

    // The snippets do not hold the library; the one the merchant pastes beside them is this shop's.
    const ShopSettings shop =
        options.command == QLatin1String("products") ? ShopSettings() : shopsettingsfor(state, options, err);
    const auto librarywarning = [&state, &shop] {
        const Result<QString> library = readjavafile(state);
        return library ? snippetcarthostwarning(*library, cartscheme(shop)) : std::nullopt;
    };

    if (options.command == QLatin1String("viewcart") || options.command == QLatin1String("emptycart")) {
        warnforms(err, state, librarywarning());
        out << (options.command == QLatin1String("viewcart") ? viewcartsnippet(state, shop)
                                                             : emptycartsnippet(state, shop));
        return finish(out, err);
    }

    if (options.command == QLatin1String("products")) {
        ProductGroups groups;
        buildproductgroups(groups, state, services);
        writebytes(out, productslisting(groups));
        return finish(out, err);
    }

    ProductTree tree;
    buildproducttree(tree, state, services);

    // Each description is "Add >" on its group, as the wizard does it; nothing is written unless all are groups.
    PageItems items;
    for (const QString &description : options.descriptions) {
        const int node = tree.findkey(description);
        const bool found = node != 0;
        const qsizetype before = items.List3.size();
        if (found)
            additem(items, tree, node, state, HintText::NotMade);
        if (!found || items.notselectable) {
            const QString why = found ? QStringLiteral("\"%1\" is the root of the product tree, not a product group")
                                      : QStringLiteral("no product group is described as \"%1\"");
            err << "tradewick: " << why.arg(description) << "\n";
            return 2;
        }
        if (items.List3.size() == before)
            services.message(QStringLiteral("No product line of \"%1\" was found; it is left off.").arg(description),
                             QString(), MessageIcon::None);
    }

    if (options.command == QLatin1String("button")) {
        warnforms(err, state, librarywarning());
        out << (items.List3.isEmpty() ? QString() : itembuttonsnippet(items.List3.first(), state, shop));
        return finish(out, err);
    }

    PageOptions pageoptions;
    pageoptions.kind = options.preview ? PageKind::Preview : PageKind::Save;
    pageoptions.cartbuttons = options.cartbuttons;
    pageoptions.noborder = options.noborder;
    pageoptions.shop = shop;
    // The page is written while it is made: a pipe or a file takes each piece as it comes.
    MadePage made;
    const auto warnpage = [&] {
        warnforms(err, state, made.begun ? made.carthostwarning : librarywarning());
        warn(err, made.pricewarning);
        note(err, made.httpsnote);
    };
    if (options.output.isEmpty()) {
        out.flush();
        QIODevice *device = out.device();
        if (!device) {
            const Page page = buildpage(state, services, items.List3, pageoptions);
            warnforms(err, state, page.carthostwarning);
            warn(err, page.pricewarning);
            note(err, page.httpsnote);
            out << page.text();
            return finish(out, err);
        }
        if (!makepage(
                state, services, items.List3, pageoptions,
                [device](QByteArrayView piece) { return device->write(piece.data(), piece.size()) == piece.size(); },
                made))
            out.setStatus(QTextStream::WriteFailed);
        warnpage();
        return finish(out, err);
    }
    // Only through the place the shop's own files were looked for at: a name that did not resolve is not resolved
    // again for the write (it may lead elsewhere by then).
    const Result<atomicfile::Stored> written =
        place ? writepage(*place, state, services, items.List3, pageoptions, atomicfile::Target::Stream, made)
              : Result<atomicfile::Stored>(tl::unexpected(unresolved));
    warnpage();
    if (!written) {
        err << "tradewick: "
            << atomicfile::pagewritemessage(options.output, written.error()).replace(QStringLiteral("\r\n"), " ")
            << "\n";
        return 1;
    }
    return 0;
}
