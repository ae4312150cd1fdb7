// A second process for tests that need one: it holds a shop's lock, or writes a file as another user would.
#include "app/shoplock.h"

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
    out << "usage: tradewick_testhelper holdlock FOLDER\n";
    return 2;
}
