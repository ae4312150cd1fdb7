// The main window started on a fresh shop folder, as the GUI tests drive it (header only: GUI tests alone use it).
#pragma once

#include "app/mdiform1.h"
#include "scripteddesktopservices.h"
#include "testfiles.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

struct ShopWindow
{
    QTemporaryDir dir;
    twfunctions::State state;
    ScriptedDesktopServices services;
    MDIForm1 window{state, services};

    // The given files are written into the shop folder first; the folder is the current directory of the double.
    explicit ShopWindow(const QMap<QString, QByteArray> &files = {})
    {
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            testfiles::writeBytes(path(it.key()), it.value());
        services.currentDir = dir.path();
        window.show();
        window.load(dir.path());
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    template <typename T = QWidget> T *child(const QString &name) { return window.findChild<T *>(name); }
    void click(const QString &picture) { QTest::mouseClick(child<QToolButton>(picture), Qt::LeftButton); }
};
