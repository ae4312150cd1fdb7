// The main window started on a fresh shop folder, as the GUI tests drive it (header only: GUI tests alone use it).
#pragma once

#include "app/mdiform1.h"
#include "shop.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

// The application font at the given size while this lives (a merchant's larger desktop font); the one before comes
// back after.
struct FontSize
{
    QFont before = QApplication::font();
    explicit FontSize(qreal points)
    {
        QFont font = before;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~FontSize() { QApplication::setFont(before); }
    FontSize(const FontSize &) = delete;
    FontSize &operator=(const FontSize &) = delete;
};

struct ShopWindow : Shop
{
    MDIForm1 window{state, services};

    // The given files are written into the shop folder first, then the window loads on it.
    explicit ShopWindow(const QMap<QString, QByteArray> &files = {}) : Shop(files)
    {
        window.show();
        window.load(dir.path());
    }
    template <typename T = QWidget> T *child(const QString &name) { return window.findChild<T *>(name); }
    void click(const QString &picture) { QTest::mouseClick(child<QToolButton>(picture), Qt::LeftButton); }
};
