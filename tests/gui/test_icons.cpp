// Tradewick's own pictures: every one is drawn from its SVG at small and large sizes, no two look alike, and the
// tool strips show them, each button a picture of its own.
#include "app/mdiform1.h"
#include "editor/editorform.h"
#include "kit/icons.h"
#include "shopwindow.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSvgRenderer>
#include <QTest>
#include <QToolButton>

Q_DECLARE_METATYPE(icons::Picture)

namespace {

QImage drawn(const QIcon &icon, int size)
{
    return icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

int opaquepixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

// The buttons' names whose pictures are the same as another button's of the same strip.
QStringList lookalikes(const QList<QToolButton *> &buttons)
{
    QStringList same;
    for (int i = 0; i < buttons.size(); ++i)
        for (int j = i + 1; j < buttons.size(); ++j)
            if (drawn(buttons[i]->icon(), 24) == drawn(buttons[j]->icon(), 24))
                same << buttons[i]->objectName() + "=" + buttons[j]->objectName();
    return same;
}

} // namespace

class IconsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyPictureDrawn_data();
    void everyPictureDrawn();
    void noTwoPicturesAlike();
    void mainToolStripPictures();
    void editorToolStripPictures();
};

void IconsTest::everyPictureDrawn_data()
{
    QTest::addColumn<icons::Picture>("picture");
    for (icons::Picture picture : icons::all())
        QTest::newRow(qPrintable(icons::path(picture))) << picture;
}

void IconsTest::everyPictureDrawn()
{
    QFETCH(icons::Picture, picture);
    QVERIFY(QSvgRenderer(icons::path(picture)).isValid());
    for (int size : {16, 48}) {
        const QImage image = drawn(icons::picture(picture), size);
        QCOMPARE(image.size(), QSize(size, size));
        // A picture that fills a fair part of its square is one that can be read, not a speck or an empty frame.
        QVERIFY2(opaquepixels(image) > size * size / 4, qPrintable(QString::number(opaquepixels(image))));
    }
}

void IconsTest::noTwoPicturesAlike()
{
    const QList<icons::Picture> pictures = icons::all();
    for (int i = 0; i < pictures.size(); ++i)
        for (int j = i + 1; j < pictures.size(); ++j)
            QVERIFY2(drawn(icons::picture(pictures[i]), 16) != drawn(icons::picture(pictures[j]), 16),
                     qPrintable(icons::path(pictures[i]) + " looks like " + icons::path(pictures[j])));
}

void IconsTest::mainToolStripPictures()
{
    ShopWindow f;
    QList<QToolButton *> buttons;
    for (const char *name : {"Picture11", "Picture8", "Picture2", "Picture3", "Picture7", "Picture4", "Picture5",
                             "Picture1", "Picture9", "Picture6"}) {
        auto *button = f.child<QToolButton>(name);
        QVERIFY(button);
        QVERIFY2(opaquepixels(drawn(button->icon(), 16)) > 0, name);
        buttons << button;
    }
    QCOMPARE(lookalikes(buttons), QStringList());
}

void IconsTest::editorToolStripPictures()
{
    ShopWindow f;
    f.window.newpage();
    auto *editor = f.window.findChild<editorform *>();
    QVERIFY(editor);
    QList<QToolButton *> buttons;
    for (const char *name : {"Picture4", "Picture8", "Picture1", "Picture5", "Picture3", "Picture2"}) {
        auto *button = editor->findChild<QToolButton *>(name);
        QVERIFY(button);
        QVERIFY2(opaquepixels(drawn(button->icon(), 16)) > 0, name);
        buttons << button;
    }
    QCOMPARE(lookalikes(buttons), QStringList());
}

QTEST_MAIN(IconsTest)
#include "test_icons.moc"
