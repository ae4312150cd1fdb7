/*
 * Turns the folders under tests/pages into rows of a data-driven test and compares the pages a
 * runner makes with the expected ones. addrows reads each folder through readcase and adds one row
 * per expected page; a row holds an index into the returned list, so the caller must keep that
 * list for as long as the rows are in use. A folder with something missing becomes a row with
 * index -1 whose kind column holds the reason, and same later checks the bytes for one case and
 * kind.
 */
#include "pagecases.h"

#include "testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

namespace pagecases {

namespace {
const QStringList shopfilenames{"productfile.txt", "profile.dbo", "javaTW.js"};
const QStringList kindnames{"save", "webview", "snippet", "viewcart", "emptycart"};

// The lines of a UTF-8 file of one item a line, its line ends LF or CR LF.
QStringList linesof(const QString &path)
{
    QString text = QString::fromUtf8(testfiles::readbytes(path));
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The case in `folder` as `runner` needs it, or what is missing.
std::optional<Case> readcase(const QDir &folder, const QString &runner, QString &missing)
{
    Case c;
    c.name = folder.dirName();
    c.folder = folder.path();
    const auto lacks = [&](const QString &what) {
        missing = c.name + QStringLiteral(" lacks ") + what;
        return std::nullopt;
    };
    // Checked before the runners are known, so a folder without case.ini is reported to every
    // runner.
    if (!folder.exists(QStringLiteral("case.ini")))
        return lacks(QStringLiteral("case.ini"));
    QSettings ini(folder.filePath(QStringLiteral("case.ini")), QSettings::IniFormat);
    QStringList runners;
    for (const QString &name : ini.value(QStringLiteral("case/runners")).toStringList())
        runners << name.trimmed();
    if (!runners.contains(runner))
        return std::nullopt;
    c.carthost = ini.value(QStringLiteral("case/carthost")).toString();
    if (c.carthost.isEmpty())
        return lacks(QStringLiteral("a cart host in case.ini"));
    c.cartbuttons = ini.value(QStringLiteral("case/cartbuttons"), true).toBool();
    c.noborder = ini.value(QStringLiteral("case/noborder"), false).toBool();
    for (const QString &name : shopfilenames) {
        if (!folder.exists(name))
            return lacks(name);
        c.shopfiles.insert(name, testfiles::readbytes(folder.filePath(name)));
    }
    if (folder.exists(QStringLiteral("shop.ini")))
        c.shopfiles.insert(QStringLiteral("shop.ini"),
                           testfiles::readbytes(folder.filePath(QStringLiteral("shop.ini"))));
    if (folder.exists(QStringLiteral("entries.txt")))
        c.entries = linesof(folder.filePath(QStringLiteral("entries.txt")));
    if (folder.exists(QStringLiteral("descriptions.txt")))
        c.descriptions = linesof(folder.filePath(QStringLiteral("descriptions.txt")));
    // It is the file's absence that counts here: an empty entries.txt still sets the list.
    if (!c.entries && !c.descriptions)
        return lacks(QStringLiteral("entries.txt or descriptions.txt"));
    // The command line and the window choose products by their descriptions.
    if (runner != QLatin1String("core") && !c.descriptions)
        return lacks(QStringLiteral("descriptions.txt, which the ") + runner + QStringLiteral(" runner needs"));
    for (const QString &kind : kindnames)
        if (folder.exists(QStringLiteral("expected-") + kind + QStringLiteral(".html")))
            c.kinds << kind;
    if (c.kinds.isEmpty())
        return lacks(QStringLiteral("an expected-<kind>.html"));
    return c;
}
} // namespace

QByteArray Case::expected(const QString &kind) const
{
    return testfiles::readbytes(folder + QStringLiteral("/expected-") + kind + QStringLiteral(".html"));
}

QList<Case> addrows(const QString &runner)
{
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("kind");
    QList<Case> cases;
    const QDir pages(qEnvironmentVariable("TRADEWICK_SOURCE_DIR") + QStringLiteral("/tests/pages"));
    const QStringList folders = pages.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : folders) {
        QString missing;
        const std::optional<Case> c = readcase(QDir(pages.filePath(name)), runner, missing);
        // This test must come before the one on `c`, which is empty in both cases and would skip
        // an incomplete folder silently.
        if (!missing.isEmpty()) {
            QTest::newRow(qPrintable(name)) << -1 << missing;
            continue;
        }
        if (!c)
            continue;
        cases << *c;
        // The case is already appended, so its index is size - 1: the first case's rows all carry
        // 0, the second's 1.
        for (const QString &kind : c->kinds)
            QTest::newRow(qPrintable(name + u'/' + kind)) << int(cases.size() - 1) << kind;
    }
    // Without TRADEWICK_SOURCE_DIR the path becomes /tests/pages, and this row then names it if
    // nothing is found there.
    if (cases.isEmpty())
        QTest::newRow("no case") << -1
                                 << QStringLiteral("no case in ") + pages.path() + QStringLiteral(" for the ") +
                                        runner + QStringLiteral(" runner");
    return cases;
}

bool same(const Case &c, const QString &kind, const QString &runner, const QByteArray &got, QString &message)
{
    // The comparison is byte for byte, so a differing line end is enough to fail.
    if (got == c.expected(kind))
        return true;
    const QDir build(QCoreApplication::applicationDirPath());
    build.mkpath(QStringLiteral("pages-got"));
    const QString path = build.filePath(QStringLiteral("pages-got/%1-%2-%3.html").arg(c.name, kind, runner));
    testfiles::writebytes(path, got);
    message = QStringLiteral("%1: the %2 bytes differ from expected-%2.html; what the %3 runner got is in %4")
                  .arg(c.name, kind, runner, path);
    qWarning().noquote() << message;
    return false;
}

} // namespace pagecases
