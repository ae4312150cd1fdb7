// A second process for tests that need one: it holds a shop's lock, or writes a file as another user would.
#include "base/atomicfile.h"
#include "base/shoplock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.value(1) == QLatin1String("holdlock") && args.size() == 3) {
        // Holds the lock of the given shop folder until standard input closes.
        ShopLock lock(args.at(2));
        if (lock.acquire() != ShopLock::State::Held) {
            out << "failed\n";
            return 1;
        }
        out << "locked\n";
        out.flush();
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return 1;
        in.readAll();
        return 0;
    }
    if (args.value(1) == QLatin1String("write") && args.size() == 5) {
        // Writes TEXT to PATH as a file of the program's own ("own") or one the merchant chose ("chosen"), and
        // tells how: "atomic", "in place", or "failed: " and the reason.
        const atomicfile::Target target =
            args.at(4) == QLatin1String("chosen") ? atomicfile::Target::Chosen : atomicfile::Target::Own;
        const Result<atomicfile::Stored> stored = atomicfile::store(args.at(2), args.at(3).toUtf8(), target);
        if (!stored)
            out << "failed: " << failurereason(stored.error()) << "\n";
        else
            out << (stored->atomic ? "atomic" : "in place") << "\n";
        return 0;
    }
    out << "usage: tradewick_testhelper holdlock FOLDER | write PATH TEXT own|chosen\n";
    return 2;
}
