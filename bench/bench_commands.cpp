// Whole processes as the merchant starts them: `tradewick page` and `tradewick products` on a full shop, and the
// window's start-up to its first paint, each beside its baseline in the same iteration (`tradewick --version`, which
// answers before any Qt application exists; a bare program that writes the same bytes durably; bare Qt main windows;
// the same start on a clean shop).
//
// TRADEWICK_BENCH_BINARY names the program to time (default: the one built beside this benchmark), so that two
// builds can be compared with the same baselines. The window runs on the display of the environment (Xvfb with
// DISPLAY, or QT_QPA_PLATFORM=offscreen; offscreen when neither is set).
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Run
{
    double wall = 0; // seconds
    double cpu = 0;  // user + system seconds of the child
    long maxrss = 0; // kilobytes
    int status = -1;
};

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs a program to its end, its standard output into `out` and its standard error thrown away.
Run run(const QStringList &arguments, const QString &out = QStringLiteral("/dev/null"))
{
    std::vector<std::string> strings;
    for (const QString &a : arguments)
        strings.push_back(a.toStdString());
    std::vector<char *> argv;
    for (std::string &s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const std::string outpath = out.toStdString();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run result;
    const double start = now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        result.wall = now() - start;
        result.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        result.maxrss = usage.ru_maxrss;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

QString program()
{
    const QString chosen = qEnvironmentVariable("TRADEWICK_BENCH_BINARY");
    return chosen.isEmpty() ? QStringLiteral(TRADEWICK_BINARY) : chosen;
}

QString description(int group)
{
    return QStringLiteral("Cotton shirt model %1").arg(group);
}

// A shop folder: the empty-cart line, then `groups` products of one line each, all described differently (the
// largest tree and page the product file allows at 2399), a profile and the library.
void makeshop(const QString &folder, int groups)
{
    QDir().mkpath(folder);
    QByteArray lines("0,0,Your cart is Empty,--\r\n");
    for (int g = 1; g <= groups; ++g)
        lines +=
            "T" + QByteArray::number(g) + ",S" + QByteArray::number(g) + "," + description(g).toUtf8() + ",$10.95\r\n";
    QFile products(QDir(folder).filePath(QStringLiteral("productfile.txt")));
    if (products.open(QIODevice::WriteOnly))
        products.write(lines);
    QFile profile(QDir(folder).filePath(QStringLiteral("profile.dbo")));
    if (profile.open(QIODevice::WriteOnly))
        profile.write("AUTH1234\r\nmerchant\r\nmerchant@example.com\r\n0\r\n");
    QFile::copy(QStringLiteral(TRADEWICK_SHARE "/javaTW.js"), QDir(folder).filePath(QStringLiteral("javaTW.js")));
}

// The page command; without an output file the page goes to standard output.
QStringList pagecommand(const QString &folder, int groups, const QString &output)
{
    QStringList arguments{program(), QStringLiteral("page"), QStringLiteral("--dir"), folder};
    if (!output.isEmpty())
        arguments << QStringLiteral("-o") << output;
    arguments << QStringLiteral("--");
    for (int g = 1; g <= groups; ++g)
        arguments << description(g);
    return arguments;
}

void fail(benchmark::State &state, const Run &r, const char *what)
{
    if (r.status != 0)
        state.SkipWithError(what);
}

// `tradewick page` of every group into a new file, against --version plus a bare program that writes the same bytes
// durably (a temporary file, fdatasync, a rename), each a process of its own timed whole; at 300, 1000 and 2399
// groups. The same page into /dev/null through standard output shows what the file's own writing costs.
void pageCommand(benchmark::State &state)
{
    const int groups = int(state.range(0));
    QTemporaryDir dir;
    const QString shop = dir.filePath(QStringLiteral("shop"));
    makeshop(shop, groups);
    const QString made = dir.filePath(QStringLiteral("made.html"));
    const QString page = dir.filePath(QStringLiteral("page.html"));
    const QString copy = dir.filePath(QStringLiteral("copy.html"));
    fail(state, run(pagecommand(shop, groups, made)), "the page command failed");
    const qint64 bytes = QFileInfo(made).size();
    double version = 0, writer = 0, total = 0, stdoutwall = 0;
    for (auto _ : state) {
        QFile::remove(page);
        QFile::remove(copy);
        const Run v = run({program(), QStringLiteral("--version")});
        const Run p = run(pagecommand(shop, groups, page));
        const Run w = run({QStringLiteral(BARE_WRITER), made, copy});
        const Run nofile = run(pagecommand(shop, groups, QString()));
        fail(state, p, "the page command failed");
        fail(state, w, "the bare writer failed");
        fail(state, nofile, "the page command failed");
        version += v.wall;
        total += p.wall;
        writer += w.wall;
        stdoutwall += nofile.wall;
        state.SetIterationTime(p.wall);
    }
    const double n = double(state.iterations());
    state.counters["page_bytes"] = double(bytes);
    state.counters["page_ms"] = total / n * 1e3;
    state.counters["version_ms"] = version / n * 1e3;
    state.counters["writer_ms"] = writer / n * 1e3;
    state.counters["ratio"] = total / (version + writer);
    state.counters["x_version"] = total / version;
    state.counters["stdout_x_version"] = stdoutwall / version;
}
BENCHMARK(pageCommand)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(2399)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// `tradewick products` on 300, 1000 and 2399 groups, against --version.
void productsCommand(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("shop"));
    makeshop(full, int(state.range(0)));
    const QStringList products{program(), QStringLiteral("products"), QStringLiteral("--dir"), full};
    fail(state, run(products), "the products command failed");
    double version = 0, total = 0;
    for (auto _ : state) {
        version += run({program(), QStringLiteral("--version")}).wall;
        const Run r = run(products);
        fail(state, r, "the products command failed");
        total += r.wall;
        state.SetIterationTime(r.wall);
    }
    const double n = double(state.iterations());
    state.counters["products_ms"] = total / n * 1e3;
    state.counters["version_ms"] = version / n * 1e3;
    state.counters["x_version"] = total / version;
}
BENCHMARK(productsCommand)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(2399)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The window opens on the environment's display, offscreen when it names none.
void defaultoffscreen()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Adds the milliseconds to the first paint that a started window wrote into `mark` to `sum`, and removes the mark for
// the next start.
Run painted(const QString &mark, const Run &r, double &sum)
{
    QFile file(mark);
    if (r.status == 0 && file.open(QIODevice::ReadOnly))
        sum += file.readAll().trimmed().toDouble();
    file.close();
    QFile::remove(mark);
    return r;
}

// The window started on a shop (0: empty, else that many groups) until its first paint, against the two bare main
// windows: first-paint time inside the process and the whole process, and peak memory.
void windowStartup(benchmark::State &state)
{
    defaultoffscreen();
    QTemporaryDir dir;
    const QString shop = dir.filePath(QStringLiteral("shop"));
    makeshop(shop, int(state.range(0)));
    if (state.range(0) == 0)
        QFile::remove(QDir(shop).filePath(QStringLiteral("productfile.txt")));
    const QString mark = dir.filePath(QStringLiteral("firstpaint"));
    qputenv("TRADEWICK_FIRSTPAINT_FILE", mark.toLocal8Bit());
    // The ten pictures of the main window's tool strip and the start page's illustration.
    const QString pictures = qEnvironmentVariable("TRADEWICK_BENCH_PICTURES", QStringLiteral(TRADEWICK_PICTURES));
    const QStringList subject{program(), shop};
    const QStringList empty{QStringLiteral(BARE_MAINWINDOW)};
    QStringList full{QStringLiteral(BARE_MAINWINDOW)};
    for (const char *icon : {"new-page", "open-file", "register", "product-list", "html-wizard", "button-foundry",
                             "javascript", "web-site", "exit", "help"})
        full << QStringLiteral("--icon") << QDir(pictures).filePath(QLatin1String(icon) + QLatin1String(".svg"));
    full << QStringLiteral("--picture") << QDir(pictures).filePath(QStringLiteral("startpage.svg"));

    double sw = 0, ew = 0, fw = 0, sp = 0, ep = 0, fp = 0;
    long smem = 0, emem = 0, fmem = 0;
    for (auto _ : state) {
        const Run s = painted(mark, run(subject), sp);
        const Run e = painted(mark, run(empty), ep);
        const Run f = painted(mark, run(full), fp);
        fail(state, s, "the window did not start");
        fail(state, e, "the bare main window did not start");
        fail(state, f, "the bare main window with tools did not start");
        sw += s.wall;
        ew += e.wall;
        fw += f.wall;
        smem = std::max(smem, s.maxrss);
        emem = std::max(emem, e.maxrss);
        fmem = std::max(fmem, f.maxrss);
        state.SetIterationTime(s.wall);
    }
    const double n = double(state.iterations());
    state.counters["paint_ms"] = sp / n;
    state.counters["paint_x_empty"] = sp / ep;
    state.counters["paint_x_tools"] = sp / fp;
    state.counters["process_x_empty"] = sw / ew;
    state.counters["process_x_tools"] = sw / fw;
    state.counters["peak_kb"] = double(smem);
    state.counters["peak_x_empty"] = double(smem) / double(emem);
    state.counters["peak_x_tools"] = double(smem) / double(fmem);
}
BENCHMARK(windowStartup)
    ->Arg(0)
    ->Arg(2399)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The folder the program keeps a shop's recovery files in, worked out as the program does (its data folder is
// $XDG_DATA_HOME/Tradewick: it sets no organization name; then a hash of the shop folder's canonical path). The
// program's own code is not part of this benchmark; the probe start below shows the two agree.
QString recoveryfolder(const QString &datahome, const QString &shopdir)
{
    const QByteArray hash =
        QCryptographicHash::hash(QFileInfo(shopdir).canonicalFilePath().toUtf8(), QCryptographicHash::Sha256).toHex();
    return datahome + QStringLiteral("/Tradewick/recovery/") + QString::fromLatin1(hash.left(32));
}

bool writefile(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

// A run's folder as a crash leaves it: the lock file of a process that is gone, which nobody holds any more.
bool makecrashedrun(const QString &folder, const QByteArray &lock, const QByteArray &page = {})
{
    if (::mkdir(QFile::encodeName(folder).constData(), 0755) != 0)
        return false;
    return writefile(folder + QStringLiteral("/run.lock"), lock) &&
           (page.isEmpty() || writefile(folder + QStringLiteral("/editor-1.json"), page));
}

int countruns(const QString &folder)
{
    int runs = 0;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return 0;
    while (const dirent *entry = ::readdir(dir))
        runs += std::strncmp(entry->d_name, "run-", 4) == 0 ? 1 : 0;
    ::closedir(dir);
    return runs;
}

// Sets an environment variable for the benchmark and the programs it starts, and puts the old value back at the end.
class Setenv
{
public:
    Setenv(const char *name, const QString &value) : variable(name), had(qEnvironmentVariableIsSet(name))
    {
        old = qgetenv(name);
        set(value);
    }
    ~Setenv()
    {
        if (had)
            qputenv(variable, old);
        else
            qunsetenv(variable);
    }
    void set(const QString &value) { qputenv(variable, QFile::encodeName(value)); }

private:
    const char *variable;
    bool had;
    QByteArray old;
};

// A shop of 300 groups whose recovery folder holds `runs` crashed runs of one small page each, and a clean copy of
// the shop with a data folder of its own. Made once for all the repetitions of one count, not at every call.
struct Crashed
{
    int runs = -1;
    QTemporaryDir dir;
    QString shop, data, recovery, clean, cleandata, mark;
    const char *error = nullptr;
};

const Crashed &crashed(int runs)
{
    static std::unique_ptr<Crashed> made;
    if (made && made->runs == runs)
        return *made;
    made.reset(); // the last count's folders go first
    made = std::make_unique<Crashed>();
    Crashed &c = *made;
    c.runs = runs;
    c.shop = c.dir.filePath(QStringLiteral("shop"));
    c.clean = c.dir.filePath(QStringLiteral("clean"));
    c.data = c.dir.filePath(QStringLiteral("data"));
    c.cleandata = c.dir.filePath(QStringLiteral("cleandata"));
    c.mark = c.dir.filePath(QStringLiteral("firstpaint"));
    makeshop(c.shop, 300);
    makeshop(c.clean, 300);
    c.recovery = recoveryfolder(c.data, c.shop);
    const QByteArray lock = "2147483000\nTradewick\n" + QSysInfo::machineHostName().toUtf8() + '\n';
    const QString runfolder = c.recovery + QStringLiteral("/run-2147483000-%1");

    // The probe: a crashed run with nothing in it, which a start on the shop removes before its first paint. It
    // stays only where the program looks in another folder, or paints before it reads what crashed runs left.
    Setenv home("XDG_DATA_HOME", c.data);
    Setenv mark("TRADEWICK_FIRSTPAINT_FILE", c.mark);
    QDir().mkpath(c.recovery);
    makecrashedrun(runfolder.arg(1), lock);
    double ignored = 0;
    if (painted(c.mark, run({program(), c.shop}), ignored).status != 0)
        c.error = "the window did not start";
    else if (QFileInfo::exists(runfolder.arg(1)))
        c.error = "the probe start left an empty crashed run: it did not look in the benchmark's recovery folder";
    if (c.error || runs == 0)
        return c;

    QDir().mkpath(c.recovery);
    const QByteArray page = R"({"tradewick-recovery": 1, "kind": "editor", "name": "page.html", "encoding": "utf-8",)"
                            R"( "bom": false, "text": "<P>A line of the page</P>\r\n"})"
                            "\n";
    for (int i = 0; i < runs && !c.error; ++i)
        if (!makecrashedrun(runfolder.arg(1700000000000LL + i), lock, page))
            c.error = "the crashed runs could not be made";
    return c;
}

// The window started to its first paint on a shop of 300 groups whose earlier runs crashed 0, 3000 or 30,000 times
// (one small page left by each: the question to restore it is on screen under the first paint), against the same
// start on a clean copy of the shop with nothing left in its data folder: in the process and the whole process.
void windowStartupLeftovers(benchmark::State &state)
{
    defaultoffscreen();
    const int runs = int(state.range(0));
    const Crashed &c = crashed(runs);
    if (c.error) {
        state.SkipWithError(c.error);
        return;
    }
    Setenv home("XDG_DATA_HOME", c.data);
    Setenv mark("TRADEWICK_FIRSTPAINT_FILE", c.mark);
    const QStringList subject{program(), c.shop};
    const QStringList clean{program(), c.clean};
    double sw = 0, cw = 0, sp = 0, cp = 0;
    for (auto _ : state) {
        home.set(c.data);
        const Run s = painted(c.mark, run(subject), sp);
        home.set(c.cleandata);
        const Run b = painted(c.mark, run(clean), cp);
        if (s.status != 0 || b.status != 0) {
            state.SkipWithError("the window did not start");
            break;
        }
        // Ended under the question, the start removed nothing: the next one meets the same runs.
        if (countruns(c.recovery) != runs) {
            state.SkipWithError("the start removed crashed runs");
            break;
        }
        sw += s.wall;
        cw += b.wall;
        state.SetIterationTime(s.wall);
    }
    const double n = double(state.iterations());
    state.counters["paint_ms"] = sp / n;
    state.counters["clean_paint_ms"] = cp / n;
    state.counters["paint_x_clean"] = sp / cp;
    state.counters["process_x_clean"] = sw / cw;
}
BENCHMARK(windowStartupLeftovers)
    ->Arg(0)
    ->Arg(1)
    ->Arg(3000)
    ->Arg(30000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

// `bench_commands --make-shop FOLDER GROUPS` only writes a shop folder (for instruction counts with callgrind).
int main(int argc, char **argv)
{
    if (argc == 4 && std::string(argv[1]) == "--make-shop") {
        makeshop(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
