#include "commandline.h"

#include "app/desktopservices.h"
#include "app/twfunctions.h"
#include "openshop.h"
#include "wizard/pagegenerator.h"
#include "wizard/pageitems.h"
#include "wizard/producttree.h"
#include "wizard/snippets.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>

namespace {

using namespace twfunctions;

// The desktop of a run without a window: messages become warnings on standard error, nothing is ever asked.
class CommandLineServices : public DesktopServices
{
public:
    explicit CommandLineServices(QTextStream &err) : err(err) {}

    bool openWithDefaultHandler(const QString &) override { return false; }
    void setClipboardText(const QString &) override {}
    void message(const QString &text, const QString &title, MessageIcon) override
    {
        QStringList lines = text.split(QStringLiteral("\r\n"));
        for (QString &line : lines)
            line = line.trimmed();
        err << "tradewick: warning: " << (title.isEmpty() ? QString() : title + QStringLiteral(" ")) << lines.join(u' ')
            << "\n";
        err.flush();
    }
    bool question(const QString &, const QString &) override { return false; }
    bool askRetry(const QString &, const QString &) override { return false; }
    std::optional<QString> runFileDialog(FileDialogMode, const FileDialogSettings &) override { return std::nullopt; }
    void processEvents() override {}

private:
    QTextStream &err;
};

struct Options
{
    QString command;
    QString dir;
    QString output;
    bool preview = false;
    bool cartbuttons = true;
    bool noborder = false;
    QStringList descriptions;
};

// The arguments after the sub-command's word; the reason when they are wrong.
std::optional<QString> parseoptions(const QStringList &arguments, Options &options)
{
    options.command = arguments.value(0);
    const bool page = options.command == QLatin1String("page");
    bool onlydescriptions = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        const auto value = [&](QString &into) -> bool {
            if (i + 1 >= arguments.size())
                return false;
            into = arguments.at(++i);
            return true;
        };
        if (onlydescriptions || !arg.startsWith(u'-') || arg == QLatin1String("-")) {
            options.descriptions << arg;
        } else if (arg == QLatin1String("--")) {
            onlydescriptions = true;
        } else if (arg == QLatin1String("--dir")) {
            if (!value(options.dir))
                return QStringLiteral("--dir needs a folder");
        } else if (arg.startsWith(QLatin1String("--dir="))) {
            options.dir = arg.mid(6);
        } else if (page && arg == QLatin1String("--preview")) {
            options.preview = true;
        } else if (page && arg == QLatin1String("--no-cart-buttons")) {
            options.cartbuttons = false;
        } else if (page && arg == QLatin1String("--no-border")) {
            options.noborder = true;
        } else if (page && arg == QLatin1String("-o")) {
            if (!value(options.output))
                return QStringLiteral("-o needs a file");
        } else {
            return QStringLiteral("unknown option %1 for %2").arg(arg, options.command);
        }
    }
    if (options.command == QLatin1String("button") && options.descriptions.size() != 1)
        return QStringLiteral("button needs exactly one description");
    if (options.command != QLatin1String("page") && options.command != QLatin1String("button") &&
        !options.descriptions.isEmpty())
        return QStringLiteral("%1 takes no description").arg(options.command);
    if (!options.dir.isEmpty() && !QFileInfo(options.dir).isDir())
        return QStringLiteral("the shop folder %1 does not exist").arg(options.dir);
    return std::nullopt;
}

// Writes bytes to the stream's device as they are, or as text when the stream has no device (a string).
void writebytes(QTextStream &out, const QByteArray &bytes, const QString &text)
{
    out.flush();
    if (QIODevice *device = out.device()) {
        if (device->write(bytes) != bytes.size())
            out.setStatus(QTextStream::WriteFailed);
    } else {
        out << text;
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

} // namespace

int runcommandline(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    Options options;
    if (const std::optional<QString> wrong = parseoptions(arguments, options)) {
        err << "tradewick: " << *wrong << " (see tradewick --help)\n";
        return 2;
    }

    CommandLineServices services(err);
    State state;
    openshop(state, services, options.dir.isEmpty() ? QDir::currentPath() : options.dir, MissingFiles::Leave);

    if (options.command == QLatin1String("viewcart") || options.command == QLatin1String("emptycart")) {
        out << (options.command == QLatin1String("viewcart") ? viewcartsnippet(state.htmlparts, state.authcode)
                                                             : emptycartsnippet(state.htmlparts, state.authcode));
        return finish(out, err);
    }

    ProductTree tree;
    buildproducttree(tree, state, services);

    if (options.command == QLatin1String("products")) {
        for (int group : tree.groups())
            out << tree.node(group).text << '\t' << tree.childtexts(group).join(QStringLiteral(", ")) << '\n';
        return finish(out, err);
    }

    // Each description is "Add >" on its group, as the wizard does it; nothing is written unless all are groups.
    PageItems items;
    for (const QString &description : options.descriptions) {
        const int node = tree.findkey(description);
        const bool found = node != 0;
        const qsizetype before = items.List3.size();
        if (found)
            additem(items, tree, node, state);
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
        out << (items.List3.isEmpty() ? QString()
                                      : itembuttonsnippet(items.List3.first(), state.htmlparts, state.authcode));
        return finish(out, err);
    }

    PageOptions pageoptions;
    pageoptions.kind = options.preview ? PageKind::Preview : PageKind::Save;
    pageoptions.cartbuttons = options.cartbuttons;
    pageoptions.noborder = options.noborder;
    const Page page = buildpage(state, services, items.List3, pageoptions);
    if (options.output.isEmpty()) {
        writebytes(out, page.bytes(), page.text);
        return finish(out, err);
    }
    if (const Result<> written = writepage(options.output, page); !written) {
        err << "tradewick: " << pagewritemessage(options.output, written.error()).replace(QStringLiteral("\r\n"), " ")
            << "\n";
        return 1;
    }
    return 0;
}
