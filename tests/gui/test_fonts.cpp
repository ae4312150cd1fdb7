// A larger application font scales the designed layout: no caption of any window grows wider than its control,
// and at the design font nothing moves.
#include "app/mdiform1.h"
#include "kit/twips.h"
#include "shopwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

namespace {

// The control's caption, where it is wider (or, wrapped, taller) than the control shows.
QString clipped(const QWidget *control)
{
    const QFontMetrics metrics(control->font());
    const QWidget *form = control;
    while (form->parentWidget() && !form->isWindow() && !qobject_cast<const QMdiSubWindow *>(form->parentWidget()))
        form = form->parentWidget();
    const QString where = form->objectName() + "/" + control->objectName();
    if (auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->text().isEmpty())
            return QString(); // a picture
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            // A wrapped label is judged by its wrapped height.
            const int needed = label->heightForWidth(label->width());
            return needed > label->height()
                       ? where + QString(" needs %1 px of %2 high").arg(needed).arg(label->height())
                       : QString();
        }
        const int needed = metrics.horizontalAdvance(label->text());
        return needed > room.width() ? where + QString(" needs %1 px of %2 wide").arg(needed).arg(room.width())
                                     : QString();
    }
    auto *button = qobject_cast<const QAbstractButton *>(control);
    if (!button || button->text().isEmpty())
        return QString();
    int room = button->width();
    if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button)) {
        const QStyle *style = button->style();
        const bool check = qobject_cast<const QCheckBox *>(button);
        room -= style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr,
                                   button) +
                style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                   nullptr, button);
    } else {
        // What the style leaves for the caption inside the button's frame.
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (button->property("wordWrap").toBool()) {
            // A button whose caption wraps is judged, as a wrapped label, by its wrapped height.
            const QRect wrapped =
                metrics.boundingRect(contents.adjusted(2, 0, -2, 0), Qt::TextWordWrap, button->text());
            // The last line needs its letters, not the line gap after them: one pixel of it may fall outside.
            if (wrapped.width() > contents.width() - 4)
                return where + QString(" \"%1\" needs %2 px of %3 wide")
                                   .arg(button->text())
                                   .arg(wrapped.width())
                                   .arg(contents.width() - 4);
            return wrapped.height() > contents.height() + 1 ? where + QString(" \"%1\" needs %2 px of %3 high")
                                                                          .arg(button->text())
                                                                          .arg(wrapped.height())
                                                                          .arg(contents.height())
                                                            : QString();
        }
        room = contents.width();
    }
    const int needed = metrics.horizontalAdvance(button->text());
    return needed > room ? where + QString(" \"%1\" needs %2 px of %3 wide").arg(button->text()).arg(needed).arg(room)
                         : QString();
}

// The faces this run forces for the families the windows ask for, so that its answer is the same on every machine:
// "newmachine" gives DejaVu Sans for every family, as a new Debian does; "metrictwin" gives Arial's metric twin
// Liberation Sans for Arial (as a machine with fonts-liberation2 does) and DejaVu Sans for the rest.
const QString plainface = QStringLiteral("DejaVu Sans");
const QString twinface = QStringLiteral("Liberation Sans");

QString packageof(const QString &face)
{
    return face == twinface ? QStringLiteral("fonts-liberation2") : QStringLiteral("fonts-dejavu-core");
}

// Every window the merchant can open, open at once.
void openevery(MDIForm1 &window)
{
    window.showaccount();
    window.showproductlist();
    window.newhtmlwizard();
    window.newbuttonfoundry();
    window.showjavascript();
    window.newpage();
    window.showhelp();
    window.showstartpage();
    window.showfloatingtools(QPoint(10, 10));
}

} // namespace

class FontsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void designFontMovesNothing();
    void largerFontScales();
    void captionsFit_data();
    void captionsFit();
    void startPageFontLoweredOnlyWhereNeeded();
    void toolStripPicturesApart_data();
    void toolStripPicturesApart();
    void editorTextFollowsScale_data();
    void editorTextFollowsScale();
};

void FontsTest::initTestCase()
{
    const QByteArray faces = qgetenv("TRADEWICK_TEST_FACES");
    QVERIFY2(faces == "newmachine" || faces == "metrictwin", "TRADEWICK_TEST_FACES is newmachine or metrictwin");
    const QString arial = QStringLiteral("Arial");
    QStringList families{arial, QStringLiteral("Small Fonts"), QStringLiteral("MS Sans Serif"),
                         QStringLiteral("Sans Serif"), QApplication::font().family()};
    families.removeDuplicates();
    for (const QString &family : families) {
        QFont::removeSubstitutions(family);
        QFont::insertSubstitution(family, family == arial && faces == "metrictwin" ? twinface : plainface);
    }
    // The face forced must be the one Qt gives, in the weights the windows use; else the machine lacks its package.
    for (const QString &family : families) {
        const QString wanted = family == arial && faces == "metrictwin" ? twinface : plainface;
        for (const bool bold : {false, true}) {
            QFont font(family);
            font.setBold(bold);
            const QString given = QFontInfo(font).family();
            QVERIFY2(given == wanted,
                     qPrintable(QString("%1%2 is given as %3, not %4: install %5")
                                    .arg(family, bold ? " bold" : "", given, wanted, packageof(wanted))));
        }
    }
}

void FontsTest::designFontMovesNothing()
{
    QCOMPARE(twips::scale(), 1.0);
    QCOMPARE(twips::px(15), 1);
    QCOMPARE(twips::rect(405, 525, 11835, 8700), QRect(27, 35, 789, 580));
    QCOMPARE(twips::frompx(789), 11835);
}

void FontsTest::largerFontScales()
{
    {
        FontSize large(13);
        QVERIFY2(twips::scale() > 1.3 && twips::scale() < 1.6, qPrintable(QString::number(twips::scale())));
        QCOMPARE(twips::px(15000), qRound(1000 * twips::scale()));
    }
    {
        FontSize small(7); // a smaller font keeps the design's size
        QCOMPARE(twips::scale(), 1.0);
    }
    QCOMPARE(twips::scale(), 1.0);
}

void FontsTest::captionsFit_data()
{
    QTest::addColumn<qreal>("points");
    QTest::newRow("design font") << qreal(9);
    QTest::newRow("13 pt") << qreal(13);
    QTest::newRow("16 pt") << qreal(16);
}

void FontsTest::captionsFit()
{
    QFETCH(qreal, points);
    FontSize size(points);
    ShopWindow f;
    openevery(f.window);
    QCoreApplication::processEvents(); // the layouts, the status bar's among them, take their places
    QStringList cut;
    int measured = 0;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        const QList<QWidget *> controls = top->findChildren<QWidget *>();
        for (const QWidget *control : controls) {
            if (!control->isVisible() ||
                !(qobject_cast<const QLabel *>(control) || qobject_cast<const QAbstractButton *>(control)))
                continue;
            ++measured;
            const QString fault = clipped(control);
            if (!fault.isEmpty())
                cut << fault;
        }
    }
    QVERIFY(measured > 50); // the windows really were open
    QVERIFY2(cut.isEmpty(), qPrintable(QString::fromLatin1(qgetenv("TRADEWICK_TEST_FACES")) + ": " + cut.join("; ")));
}

void FontsTest::startPageFontLoweredOnlyWhereNeeded()
{
    // Arial 9.75 pt bold as designed wherever the caption fits in it; where a wider face is given, a quarter point
    // less than the size chosen would not fit, and the designed size would not either.
    ShopWindow f;
    f.window.showstartpage();
    QCoreApplication::processEvents();
    const QList<QPushButton *> buttons = f.window.findChild<QWidget *>("Picture1")->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 7);
    int lowered = 0;
    for (QPushButton *button : buttons) {
        const QFont chosen = button->font();
        QCOMPARE(chosen.family(), QStringLiteral("Arial"));
        QVERIFY(chosen.bold());
        QVERIFY2(chosen.pointSizeF() >= 8 && chosen.pointSizeF() <= 9.75, qPrintable(button->objectName()));
        QVERIFY2(clipped(button).isEmpty(), qPrintable(clipped(button)));
        if (chosen.pointSizeF() == 9.75)
            continue;
        ++lowered;
        for (const qreal larger : {chosen.pointSizeF() + 0.25, 9.75}) {
            QFont font = chosen;
            font.setPointSizeF(larger);
            button->setFont(font);
            QVERIFY2(!clipped(button).isEmpty(),
                     qPrintable(button->objectName() + " fits at " + QString::number(larger)));
        }
        button->setFont(chosen);
    }
    // Liberation Sans is made with Arial's widths: nothing is lowered there.
    if (qgetenv("TRADEWICK_TEST_FACES") == "metrictwin")
        QCOMPARE(lowered, 0);
}

void FontsTest::toolStripPicturesApart_data()
{
    captionsFit_data();
}

void FontsTest::toolStripPicturesApart()
{
    // No picture of the tool strip overlaps another, at the narrowest main window too; each is whole on the strip.
    QFETCH(qreal, points);
    FontSize size(points);
    ShopWindow f;
    for (const int width : {f.window.width(), f.window.minimumWidth()}) {
        f.window.resize(width, f.window.height());
        QCoreApplication::processEvents();
        const QList<QToolButton *> pictures = f.window.findChild<QWidget *>("CoolBar1")->findChildren<QToolButton *>();
        QCOMPARE(pictures.size(), 10);
        for (int i = 0; i < pictures.size(); ++i) {
            QVERIFY(pictures[i]->parentWidget()->rect().contains(pictures[i]->geometry()));
            QVERIFY(pictures[i]->iconSize().height() <= pictures[i]->height());
            for (int j = i + 1; j < pictures.size(); ++j)
                QVERIFY2(!pictures[i]->geometry().intersects(pictures[j]->geometry()),
                         qPrintable(pictures[i]->objectName() + " overlaps " + pictures[j]->objectName()));
        }
    }
}

void FontsTest::editorTextFollowsScale_data()
{
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("larger"); // the design font's 9.75 pt grows
    QTest::newRow("design font") << qreal(9) << false;
    QTest::newRow("13 pt") << qreal(13) << true;
    QTest::newRow("16 pt") << qreal(16) << true;
}

void FontsTest::editorTextFollowsScale()
{
    // The page text grows as every other window's: 9.75 pt at the design font, the layout's scale from there.
    QFETCH(qreal, points);
    QFETCH(bool, larger);
    FontSize size(points);
    ShopWindow f;
    f.window.newpage();
    auto *page = f.child("editorform")->findChild<QWidget *>("Text1");
    const qreal given = page->font().pointSizeF();
    QVERIFY2(qAbs(given - 9.75 * twips::scale()) < 0.01,
             qPrintable(QString("%1 pt at a scale of %2").arg(given).arg(twips::scale())));
    QCOMPARE(given > 9.75 + 0.01, larger);
}

QTEST_MAIN(FontsTest)
#include "test_fonts.moc"
