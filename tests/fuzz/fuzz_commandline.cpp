// The command line: any argument list that begins with a sub-command ends with a status of 0, 1 or 2, creates no
// file but the one -o names, and changes nothing in the shop folder. Every --dir and -o value points into a fresh
// folder of its own.
#include "base/startarguments.h"
#include "commandline.h"
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QTemporaryDir>

namespace {
const QByteArray catalogue = "0,0,Your cart is Empty,--\r\nA100,1,Coffee mug,$7.50\r\nT200,S,Cotton shirt,10.95\r\n"
                             "T200,M,Cotton shirt,10.95\r\nX1,x,d,1\r\nC1,c,Coffee mug,9\r\n";

QMap<QString, QByteArray> files(const QString &root)
{
    QMap<QString, QByteArray> found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        found.insert(path.mid(root.size()), it.fileInfo().isFile() ? fuzz::readfile(path) : QByteArray("<folder>"));
    }
    return found;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fuzz::broken("the shop is written", path, __FILE__, __LINE__);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv); // as the program runs a sub-command
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList words{"page", "button", "viewcart", "emptycart", "products"};
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first byte picks the sub-command; the arguments follow, cut at NUL; after two NULs, the shop's catalogue.
    const qsizetype split = input.indexOf(QByteArray("\0\0", 2));
    const QByteArray argbytes = split < 0 ? input.mid(1) : input.mid(1, split - 1);
    const QByteArray shopcatalogue = split < 0 ? catalogue : input.mid(split + 2);

    QTemporaryDir root;
    const QString shop = root.filePath(QStringLiteral("shop"));
    QDir().mkpath(shop);
    write(shop + QStringLiteral("/productfile.txt"), shopcatalogue);
    write(shop + QStringLiteral("/profile.dbo"), "AUTH\r\n1\r\nme@example.com\r\n 0 \r\n");
    write(shop + QStringLiteral("/javaTW.js"), "<SCRIPT>\r\nfunction addToCart(){}\r\n</SCRIPT>\r\n");
    QDir().mkpath(root.filePath(QStringLiteral("out")));
    const QMap<QString, QByteArray> before = files(root.path());

    QStringList arguments{words.at(data[0] % words.size())};
    QStringList outputs;
    bool nextdir = false, nextout = false;
    for (const QByteArray &piece : argbytes.split('\0')) {
        if (argbytes.isEmpty())
            break;
        QString arg = QString::fromLocal8Bit(piece);
        // A folder or file value becomes one inside the fresh folder, chosen by its first character.
        const auto folder = [&](const QString &value) {
            const int pick = value.isEmpty() ? 0 : value.at(0).unicode() % 3;
            return pick == 0   ? shop
                   : pick == 1 ? root.filePath(QStringLiteral("missing"))
                               : root.filePath(QStringLiteral("shop/productfile.txt"));
        };
        const auto output = [&](const QString &value) {
            const int pick = value.isEmpty() ? 0 : value.at(0).unicode() % 3;
            const QString path = pick == 0   ? root.filePath(QStringLiteral("out/page%1.html").arg(outputs.size()))
                                 : pick == 1 ? root.filePath(QStringLiteral("out/missing/page.html"))
                                             : root.filePath(QStringLiteral("out"));
            outputs << path;
            return path;
        };
        // Every way of giving a value: "-o FILE", "-oFILE", "--o FILE", "--o=FILE", "--dir DIR", "--dir=DIR".
        if (nextdir)
            arg = folder(arg);
        else if (nextout)
            arg = output(arg);
        else if (arg.startsWith(QLatin1String("--dir=")))
            arg = QStringLiteral("--dir=") + folder(arg.mid(6));
        else if (arg.startsWith(QLatin1String("--o=")))
            arg = QStringLiteral("--o=") + output(arg.mid(4));
        else if (arg.startsWith(QLatin1String("-o")) && arg.size() > 2)
            arg = QStringLiteral("-o") + output(arg.mid(2));
        nextdir = arg == QLatin1String("--dir");
        nextout = arg == QLatin1String("-o") || arg == QLatin1String("--o");
        arguments << arg;
    }
    const QString detail = fuzz::shown(arguments.join(QStringLiteral("|")));

    const QString cwd = QDir::currentPath();
    QDir::setCurrent(root.filePath(QStringLiteral("out"))); // a relative path lands where it is seen
    QString out, err;
    QTextStream outstream(&out), errstream(&err);
    FUZZ_PROPERTY(parsestartarguments(arguments).kind == StartArguments::Kind::SubCommand, detail);
    const int status = runcommandline(arguments, outstream, errstream);
    QDir::setCurrent(cwd);
    outstream.flush();
    errstream.flush();
    FUZZ_PROPERTY(status == 0 || status == 1 || status == 2, detail + QStringLiteral(": status %1").arg(status));
    FUZZ_PROPERTY(status == 0 || !err.isEmpty(), detail + QStringLiteral(": a failure without a word"));

    // Nothing changed but the files -o named.
    QMap<QString, QByteArray> after = files(root.path());
    for (const QString &path : outputs) {
        const QString name = path.mid(root.path().size());
        if (!before.contains(name))
            after.remove(name);
    }
    if (!outputs.isEmpty()) // the folder of a page written into a missing folder is never made
        FUZZ_PROPERTY(!after.contains(QStringLiteral("/out/missing")), detail);
    FUZZ_PROPERTY(after == before, detail + QStringLiteral(": the folder now holds ") +
                                       fuzz::shown(QStringList(after.keys()).join(u' ')));
    return 0;
}
