// The Qt desktop services: the open with the default handler, against a stand-in xdg-open first on PATH, and the
// choice among named buttons.
#include "kit/qtdesktopservices.h"
#include "testfiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class DesktopServicesTest : public QObject
{
    Q_OBJECT
    QTemporaryDir bin;
    QString originalPath;

    // A stand-in xdg-open that records its arguments and exits with the given status.
    void standIn(int status)
    {
        const QString script =
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1/calls'\nexit %2\n").arg(bin.path()).arg(status);
        testfiles::writebytes(bin.filePath("xdg-open"), script.toUtf8());
        QFile::setPermissions(bin.filePath("xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(bin.filePath("calls"));
    }
    QStringList calls() const
    {
        const QByteArray bytes = testfiles::readbytes(bin.filePath("calls"));
        return bytes == "<unreadable>" ? QStringList() : QString::fromUtf8(bytes).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        originalPath = qEnvironmentVariable("PATH");
        qputenv("PATH", (bin.path() + ":" + originalPath).toUtf8());
    }
    void cleanupTestCase() { qputenv("PATH", originalPath.toUtf8()); }

    void open_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("opened");
        QTest::newRow("success") << 0 << true;
        QTest::newRow("missing file") << 2 << false;
        QTest::newRow("no handler") << 3 << false;
        QTest::newRow("handler failed") << 4 << false;
    }
    void open()
    {
        QFETCH(int, status);
        QFETCH(bool, opened);
        standIn(status);
        QtDesktopServices services;
        const QString address = "http://www.example.com/cgi-bin/x?autocode=A&email=a&b";
        QCOMPARE(services.openwithdefaulthandler(address), opened);
        QCOMPARE(calls(), QStringList{address}); // one argument, unchanged, no shell
    }

    void fileTargets()
    {
        standIn(0);
        QtDesktopServices services;
        QTemporaryDir shop;
        QVERIFY(!services.openwithdefaulthandler(shop.filePath("tw.html")));
        QVERIFY(calls().isEmpty()); // a missing file fails without asking the desktop

        testfiles::writebytes(shop.filePath("tw.html"), "<HTML></HTML>\r\n");
        const bool opened = [&] {
            const testfiles::ScopedCurrentDir inshop(shop.path());
            return services.openwithdefaulthandler("tw.html"); // a bare name: the current directory
        }();
        QVERIFY(opened);
        QCOMPARE(calls(), QStringList{QDir(shop.path()).absoluteFilePath("tw.html")});
    }

    void busyEventLoop()
    {
        // Events keep arriving while xdg-open runs, so its end is noticed while they run: the process must not be
        // deleted under the wait (an address sanitizer build shows the use after free).
        standIn(0);
        QTimer busy;
        int ticks = 0;
        QObject::connect(&busy, &QTimer::timeout, [&ticks] { ++ticks; });
        busy.start(0);
        QtDesktopServices services;
        for (int i = 0; i < 5; ++i)
            QVERIFY(services.openwithdefaulthandler("https://www.example.com/"));
        QVERIFY(ticks > 0);
    }

    void handlerStillRunningCountsAsSuccess()
    {
        testfiles::writebytes(bin.filePath("xdg-open"), "#!/bin/sh\nexec sleep 5\n");
        QFile::setPermissions(bin.filePath("xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QtDesktopServices services;
        QVERIFY(services.openwithdefaulthandler("https://www.example.com/"));
    }

    void choose_data()
    {
        QTest::addColumn<QString>("press"); // a button's caption, or "Escape"
        QTest::addColumn<int>("chosen");
        QTest::newRow("a button") << "Keep the file on disk" << 1;
        QTest::newRow("Enter takes the default") << "Enter" << 2;
        QTest::newRow("Escape takes the escape button") << "Escape" << 2;
    }
    void choose()
    {
        // The box is answered from inside its own event loop, as the merchant would.
        QFETCH(QString, press);
        QFETCH(int, chosen);
        QStringList captions;
        QString defaultcaption;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton *button : box->buttons())
                captions << button->text();
            defaultcaption = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (press == "Escape" || press == "Enter") {
                QTest::keyClick(box, press == "Escape" ? Qt::Key_Escape : Qt::Key_Return);
                return;
            }
            for (QAbstractButton *button : box->buttons())
                if (button->text() == press)
                    button->click();
        });
        QTimer stuck; // should the box not be answered, it is closed rather than waited on
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        stuck.start(10000);
        QtDesktopServices services;
        QCOMPARE(services.choose("The file changed on disk.", {"Replace", "Keep the file on disk", "Cancel"}, 2, 2,
                                 QString()),
                 chosen);
        QCOMPARE(captions, (QStringList{"Replace", "Keep the file on disk", "Cancel"}));
        QCOMPARE(defaultcaption, QString("Cancel"));
    }
};

QTEST_MAIN(DesktopServicesTest)
#include "test_desktopservices.moc"
