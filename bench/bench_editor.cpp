// The editor with a large page: reading, writing, and the text on its way into and out of a window.
#include "app/mdiform1.h"
#include "base/textfiles.h"
#include "editor/editorform.h"
#include "paired.h"
#include "scripteddesktopservices.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
QString largepage(int lines)
{
    QString page = QStringLiteral("<HTML>\r\n<BODY>\r\n");
    for (int i = 0; i < lines; ++i)
        page += QStringLiteral("<TR><TD>Peaches %1</TD><TD>caf\u00e9 \u00a0 $%1.00</TD></TR>\r\n\r\n").arg(i);
    return page + QStringLiteral("</BODY>\r\n</HTML>");
}

void BM_readtextfile(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.html");
    twfunctions::writetextfile(path, largepage(int(st.range(0))));
    for (auto _ : st)
        benchmark::DoNotOptimize(twfunctions::readtextfile(path));
}
BENCHMARK(BM_readtextfile)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_writetextfile(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.html");
    const QString page = largepage(int(st.range(0)));
    for (auto _ : st)
        benchmark::DoNotOptimize(twfunctions::writetextfile(path, page));
}
BENCHMARK(BM_writetextfile)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

// An editor window opened on the page, and its text taken back out (as Save and View In WebBrowser do).
void BM_editorwindow(benchmark::State &st)
{
    QTemporaryDir dir;
    twfunctions::State state;
    ScriptedDesktopServices services;
    MDIForm1 window(state, services);
    state.editortext = largepage(int(st.range(0)));
    for (auto _ : st) {
        window.openeditor();
        auto *sub = window.mdiarea()->subWindowList().constFirst();
        benchmark::DoNotOptimize(qobject_cast<editorform *>(sub->widget())->pagetext());
        services.answers.enqueue(true);
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_editorwindow)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

// An HTML file of 50,000 lines opened as the merchant opens it (the file dialog answered, the file read, the editor
// window built, shown and drawn), against a bare QFile read and QPlainTextEdit::setPlainText of the same size, shown.
void editorOpened(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.html");
    twfunctions::writetextfile(path, largepage(int(st.range(0))));
    twfunctions::State state;
    ScriptedDesktopServices services;
    MDIForm1 window(state, services);
    window.resize(1024, 768);
    window.show();
    QCoreApplication::processEvents();
    std::unique_ptr<QPlainTextEdit> bare; // closed untimed, as the editor window is
    benchkit::paired(
        st,
        [&] {
            services.dialoganswers.enqueue(path);
            window.openhtmlfile();
            QCoreApplication::processEvents();
        },
        [&] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return;
            bare = std::make_unique<QPlainTextEdit>();
            QPlainTextEdit &edit = *bare;
            edit.setLineWrapMode(QPlainTextEdit::NoWrap); // as the editor shows a page, in its font
            QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            font.setPointSizeF(9.75);
            edit.setFont(font);
            edit.resize(516, 424);
            edit.setPlainText(QString::fromUtf8(file.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            edit.show();
            QCoreApplication::processEvents();
        },
        [&] {
            const QList<QMdiSubWindow *> subs = window.mdiarea()->subWindowList();
            if (subs.size() != 1)
                st.SkipWithError("the editor window did not open");
            for (QMdiSubWindow *sub : subs) {
                services.answers.enqueue(true);
                sub->close();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            bare.reset();
        });
}
BENCHMARK(editorOpened)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
} // namespace
