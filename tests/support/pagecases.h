// The golden page cases of tests/pages: one folder a case, its shop's files and what it is made from beside the bytes
// each page or snippet must have (see tests/pages/README).
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace pagecases {

struct Case
{
    QString name;                            // the folder's name
    QString folder;                          // its path
    QMap<QString, QByteArray> shopfiles;     // productfile.txt, profile.dbo, javaTW.js and shop.ini where it has one
    QString carthost;                        // the cart host the case's pages are made for
    bool cartbuttons = true;                 // the View Cart / Empty Cart buttons
    bool noborder = false;                   // no border tables (the classic page)
    std::optional<QStringList> entries;      // entries.txt: the page item entries, in order
    std::optional<QStringList> descriptions; // descriptions.txt: the products chosen, in order
    QStringList kinds;                       // each expected-<kind>.html: save, webview, snippet, viewcart, emptycart
    QByteArray expected(const QString &kind) const;
};

// The cases the runner named uses, each kind of each as a row of the calling test's data (columns "at" of type
// int, an index into the list returned, and "kind"). A folder that lacks a file the runner needs, or no case at all,
// adds one row whose case is -1 and whose kind says what is wrong.
QList<Case> addrows(const QString &runner);

// True when `got` is the kind's expected bytes; otherwise writes `got` under the test's build folder, named by case,
// kind and runner, and says so in `message`.
bool same(const Case &c, const QString &kind, const QString &runner, const QByteArray &got, QString &message);

} // namespace pagecases
