// The one shop fixture of the tests: a fresh start directory with the given files, a fresh shared state and the
// scripted desktop, whose current directory the shop folder is. A test that needs more derives from it.
#pragma once

#include "base/twfunctions.h"
#include "openshop.h"
#include "scripteddesktopservices.h"
#include "testfiles.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

// A product file of four products, one of them a group of two sizes: the tests' usual shop.
inline const QByteArray sampleproductfile("0,0,Your cart is Empty,--\r\n"
                                          "A100,A100,Coffee mug,$7.50\r\n"
                                          "T200,S,Cotton shirt,10.95\r\n"
                                          "T200,M,Cotton shirt,10.95\r\n"
                                          "C300,C300,Canvas tote bag,14.00\r\n");

struct Shop
{
    QTemporaryDir dir;
    twfunctions::State state;
    ScriptedDesktopServices services;

    explicit Shop(const QMap<QString, QByteArray> &files = {});

    QString path(const QString &name) const { return dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const { testfiles::writebytes(path(name), bytes); }
    QByteArray read(const QString &name) const { return testfiles::readbytes(path(name)); }
    // What the folder holds: files and folders, sorted.
    QStringList files() const;
    // The start-up sequence on the folder, as the main window's load runs it.
    void open(MissingFiles missing = MissingFiles::Create);
};
