// The writes whose loss hurts (the recovery file among them), each under the faults that reach it: a folder that takes
// no file, a regular file standing where the folder should be, a full disk (a file-size limit) and SIGKILL at every
// system call of the write. Afterwards the file is the old one or the new one, whole, and the merchant was told; what
// the window held is still there.
#include "base/recovery.h"
#include "base/temppages.h"
#include "editor/editorform.h"
#include "products/productlistform.h"
#include "profile/authenticodeform.h"
#include "shopwindow.h"
#include "wizard/builderform.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>

#include <algorithm>
#include <climits>
#include <memory>

#include <grp.h>
#include <unistd.h>

namespace {
const QByteArray profile = "AUTH\r\nU1\r\nE1\r\n 0 \r\n";
const QByteArray products = "0,0,Your cart is Empty,--\r\nA100,A100,Coffee mug,$7.50\r\nB200,B200,Tea pot,12.00\r\n";
const QByteArray oldpage = "the old page\r\n";

// One write through the windows, on a shop started fresh for it.
struct Scene
{
    std::unique_ptr<ShopWindow> shop;
    QString target;                // the file the write replaces
    std::function<void()> write;   // the write, as the merchant triggers it
    std::function<QString()> told; // what the merchant was told of the failure; empty when nothing
    std::function<QString()> kept; // what the window still holds, the same before and after a failed write
};

QString messages(const ScriptedDesktopServices &services)
{
    QStringList texts;
    for (const auto &call : services.calls)
        if (call.kind == CallKind::Message || call.kind == CallKind::Choice)
            texts << (call.detail.isEmpty() ? call.text : call.text + QStringLiteral(" / ") + call.detail);
    return texts.join(QStringLiteral(" | "));
}

template <typename T> T *childform(ShopWindow &shop, const char *name)
{
    return shop.window.findChild<T *>(QString::fromLatin1(name));
}

void clicknode(QTreeWidget *tv, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tv->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    tv->scrollToItem(found.first());
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualItemRect(found.first()).center());
}

Scene scene(const QString &write)
{
    Scene s;
    s.shop = std::make_unique<ShopWindow>(QMap<QString, QByteArray>{{"profile.dbo", profile},
                                                                    {"productfile.txt", products},
                                                                    {"shop.html", oldpage},
                                                                    {"temp.html", oldpage},
                                                                    {"edit_temp.html", oldpage}});
    ShopWindow &shop = *s.shop;
    // The temporary pages there are those an earlier preview wrote: replaced without a question.
    temppages::remember(shop.path("temp.html"));
    temppages::remember(shop.path("edit_temp.html"));
    ScriptedDesktopServices &services = shop.services;
    s.told = [&services] { return messages(services); };
    s.kept = [] { return QString(); };

    if (write == QLatin1String("profile at exit")) {
        s.target = shop.path("profile.dbo");
        shop.state.startupcollapsed = 1; // the start page was collapsed during the run
        s.write = [&shop] {
            shop.services.answers.enqueue(true);     // "Are you sure you want to exit"
            shop.services.choices.enqueue("Cancel"); // "was not written": Tradewick stays open
            shop.window.close();
        };
        s.kept = [&shop] {
            return QString("open=%1 collapsed=%2").arg(shop.window.isVisible()).arg(shop.state.startupcollapsed);
        };
    } else if (write == QLatin1String("profile at Accept")) {
        s.target = shop.path("profile.dbo");
        shop.window.showaccount();
        auto *form = childform<authenticodeform>(shop, "authenticodeform");
        form->findChild<QLineEdit *>("Text1")->setText("NEWAUTH");
        s.write = [form] { QTest::mouseClick(form->findChild<QPushButton *>("Command1"), Qt::LeftButton); };
        s.kept = [form] {
            return QString("open=%1 Text1=%2")
                .arg(form->isVisible())
                .arg(form->findChild<QLineEdit *>("Text1")->text());
        };
    } else if (write == QLatin1String("product file on close")) {
        s.target = shop.path("productfile.txt");
        shop.window.showproductlist();
        QPointer<productlistform> form = childform<productlistform>(shop, "productlistform");
        form->gridclick(2);
        form->removeitem(); // Coffee mug goes
        s.write = [&shop, form] {
            shop.services.choices.enqueue(QStringLiteral("Cancel")); // the list stays open
            qobject_cast<QMdiSubWindow *>(form->parentWidget())->close();
        };
        s.kept = [form] {
            return form ? QString("open=%1 items=%2")
                              .arg(form->isVisible())
                              .arg(form->findChild<QLineEdit *>("Text6")->text())
                        : QString("closed");
        };
    } else if (write == QLatin1String("saved page") || write == QLatin1String("temp.html")) {
        const bool save = write == QLatin1String("saved page");
        s.target = shop.path(save ? "shop.html" : "temp.html");
        shop.window.newhtmlwizard();
        auto *form = childform<builderform>(shop, "builderform");
        clicknode(form->findChild<QTreeWidget *>("tv"), "Coffee mug");
        QTest::mouseClick(form->findChild<QPushButton *>("Command1"), Qt::LeftButton); // Add >
        const QString target = s.target;
        s.write = [&shop, form, save, target] {
            if (save)
                shop.services.dialoganswers.enqueue(target);
            QTest::mouseClick(form->findChild<QPushButton *>(save ? "Command4" : "Command3"), Qt::LeftButton);
        };
        s.kept = [form] {
            return QString("saved=%1 items=%2")
                .arg(form->savedflag())
                .arg(form->findChild<QListWidget *>("List2")->count());
        };
    } else if (write == QLatin1String("editor save") || write == QLatin1String("edit_temp.html")) {
        const bool save = write == QLatin1String("editor save");
        s.target = shop.path(save ? "shop.html" : "edit_temp.html");
        shop.window.newpage();
        auto *form = childform<editorform>(shop, "editorform");
        form->findChild<QPlainTextEdit *>("Text1")->setPlainText("<P>the new page</P>");
        const QString target = s.target;
        s.write = [&shop, form, save, target] {
            if (save)
                shop.services.dialoganswers.enqueue(target);
            QTest::mouseClick(form->findChild<QWidget *>(save ? "Picture1" : "Picture3"), Qt::LeftButton);
        };
        s.kept = [form] {
            return QString("saved=%1 text=%2")
                .arg(form->saved())
                .arg(form->findChild<QPlainTextEdit *>("Text1")->toPlainText());
        };
    } else if (write == QLatin1String("recovery file")) {
        // An editor's unsaved text, kept a second time after more typing. No window shows this failure: the
        // caller is told through the result, and the first copy stays.
        auto run = std::make_shared<recovery::Run>(shop.dir.path());
        recovery::Entry entry;
        entry.name = QStringLiteral("shop.html");
        entry.text = QStringLiteral("<P>typed first</P>\r\n");
        if (!run->keep(QStringLiteral("editor-1"), entry))
            return s;
        const QStringList files = QDir(run->folder()).entryList({QStringLiteral("editor-1*")}, QDir::Files);
        if (files.size() != 1)
            return s;
        s.target = QDir(run->folder()).filePath(files.first());
        auto result = std::make_shared<QString>();
        s.write = [run, entry, result]() mutable {
            entry.text = QStringLiteral("<P>typed later</P>\r\n");
            const Result<> kept = run->keep(QStringLiteral("editor-1"), entry);
            *result = kept ? QString() : QStringLiteral("not kept: ") + failuretext(kept.error());
        };
        s.told = [result] { return *result; };
    }
    return s;
}
} // namespace

class FaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void writeUnderFault_data();
    void writeUnderFault();
};

void FaultsTest::writeUnderFault_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("fault");
    // How the message of the failed write begins (its own first line).
    QTest::addColumn<QString>("told");

    const struct
    {
        const char *write;
        const char *told;
        bool killed; // the SIGKILL rows: temp.html and edit_temp.html matter only for their message
    } writes[] = {
        {"profile at exit", "The profile %1 was not written.", true},
        {"profile at Accept", "Unable to right profile.  Please restart the application.", true},
        {"product file on close", "The product file %1 could not be written", true},
        {"saved page", "The page could not be written to %1", true},
        {"editor save", "Error Saving file.", true},
        {"temp.html", "The page could not be written to %1", false},
        {"edit_temp.html", "The page could not be written to %1", false},
        {"recovery file", "not kept: The file could not be written.", true},
    };
    for (const auto &w : writes) {
        for (const char *fault :
             {"folder takes no file", "file in place of the folder", "file-size limit", "SIGKILL"}) {
            if (!w.killed && QLatin1String(fault) == QLatin1String("SIGKILL"))
                continue;
            QTest::addRow("%s, %s", w.write, fault) << w.write << fault << w.told;
        }
    }
    // A file the merchant chose, in a folder that takes no new file from this user but lets the file be written:
    // the save goes through in place, and says that it was not atomic.
    for (const char *write : {"saved page", "editor save"})
        QTest::addRow("%s, folder takes no file from this user", write)
            << write << "folder takes no file from this user"
            << "%1 was saved, but not atomically.";
}

void FaultsTest::writeUnderFault()
{
    QFETCH(QString, write);
    QFETCH(QString, fault);
    QFETCH(QString, told);

    Scene s = scene(write);
    QVERIFY(s.write);
    const QByteArray old = testfiles::readbytes(s.target);
    const QString folder = QFileInfo(s.target).absolutePath();
    const QString keptbefore = s.kept();
    if (told.contains(QLatin1String("%1")))
        told = told.arg(QDir::toNativeSeparators(s.target));

    if (fault == QLatin1String("SIGKILL")) {
        // The write run to its end once, in a child: the new file.
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const QDateTime modified = QFileInfo(s.target).lastModified();
        const auto reset = [&] {
            // A write killed between linking its temporary file and the rename leaves that file behind; each try
            // starts from the folder as it was.
            for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                if (!before.contains(name))
                    QFile::remove(QDir(folder).filePath(name));
            // The old file as this run read it, its time included, so that it does not count as changed on disk.
            testfiles::writebytes(s.target, old);
            QFile file(s.target);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(modified, QFileDevice::FileModificationTime));
        };
        QVERIFY(testfiles::killatstop(INT_MAX, s.write) > 0);
        const QByteArray fresh = testfiles::readbytes(s.target);
        QVERIFY2(fresh != old, fresh.constData());
        // Then killed at every stop, from the first system call to the last.
        int oldseen = 0, newseen = 0;
        for (int stop = 1;; ++stop) {
            reset();
            const int stops = testfiles::killatstop(stop, s.write);
            QVERIFY(stops >= 0);
            if (stops < stop)
                break; // the write ended before this stop
            const QByteArray after = testfiles::readbytes(s.target);
            if (after != old && after != fresh)
                QFAIL(qPrintable(QString("killed at stop %1: %2").arg(stop).arg(QString::fromUtf8(after))));
            (after == old ? oldseen : newseen)++;
        }
        reset();
        qInfo("%d kill points: the old file after %d, the new one after %d", oldseen + newseen, oldseen, newseen);
        // The kill points reach from before the write began to after it was complete.
        QVERIFY2(oldseen > 0 && newseen > 0, qPrintable(QString("old %1, new %2").arg(oldseen).arg(newseen)));
        return;
    }

    if (fault == QLatin1String("folder takes no file from this user")) {
        // The folder stays root's (0755), the file is the other user's to write: no new file can be made beside it.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther));
        QVERIFY(QFile::setPermissions(s.target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                    QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
        const std::optional<QByteArray> report = testfiles::runinchild([&s] {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                return QByteArray("no other user");
            s.write();
            return (s.told() + QChar(0x1F) + s.kept()).toUtf8();
        });
        QVERIFY(report);
        if (*report == "no other user")
            QSKIP("this test needs root, to write as another user");
        const QString shown = QString::fromUtf8(report->left(report->indexOf('\x1f')));
        qInfo("told: %s", qPrintable(QString(shown).replace(QLatin1String("\n\n"), QLatin1String(" / "))));
        QVERIFY2(shown.contains(told), qPrintable(shown));
        QVERIFY(testfiles::readbytes(s.target) != old); // saved
        QVERIFY2(report->mid(report->indexOf('\x1f') + 1).startsWith("saved=1"), report->constData());
        return;
    }

    QString shown;
    QString keptafter;
    if (fault == QLatin1String("folder takes no file")) {
        testfiles::FolderLock locked(folder);
        if (!locked.locked())
            QSKIP("no way to make a folder refuse a new file here");
        s.write();
        shown = s.told();
        keptafter = s.kept();
    } else if (fault == QLatin1String("file in place of the folder")) {
        // The folder went away during the run and a regular file took its name.
        const QString away = folder + QStringLiteral(".away");
        QVERIFY(QDir().rename(folder, away));
        testfiles::writebytes(folder, "not a folder");
        // A data file that went from its place is first a file changed on disk: the merchant says Replace.
        if (s.target.endsWith(QLatin1String(".dbo")) || s.target.endsWith(QLatin1String(".txt")))
            s.shop->services.choices.enqueue(QStringLiteral("Replace"));
        s.write();
        shown = s.told();
        keptafter = s.kept();
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().rename(away, folder));
    } else {
        // A full disk: the write runs in a child process with a file-size limit below the new file's size.
        const std::optional<QByteArray> report = testfiles::runinchild(
            [&s] {
                s.write();
                return (s.told() + QChar(0x1F) + s.kept()).toUtf8();
            },
            8);
        QVERIFY(report);
        const qsizetype cut = report->indexOf('\x1f');
        shown = QString::fromUtf8(report->left(cut));
        keptafter = QString::fromUtf8(report->mid(cut + 1));
    }

    QCOMPARE(testfiles::readbytes(s.target), old);
    qInfo("told: %s", qPrintable(QString(shown).replace(QLatin1String("\r\n"), QLatin1String(" / "))));
    const QStringList seen = shown.split(QStringLiteral(" | "));
    QVERIFY2(std::any_of(seen.cbegin(), seen.cend(), [&](const QString &text) { return text.startsWith(told); }),
             qPrintable(shown));
    QCOMPARE(keptafter, keptbefore);
}

QTEST_MAIN(FaultsTest)
#include "test_faults.moc"
