#include "app/startup.h"

#include "base/settings.h"
#include "kit/controls.h"
#include "kit/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSvgRenderer>
#include <QTextDocument>

using namespace twfunctions;

namespace {

// The right panel: the illustration drawn for Tradewick, rendered at the panel's size and the screen's pixel ratio,
// so it is sharp at any scale; it is rendered once per size, not at each repaint under a new explanation.
class Illustration : public QWidget
{
public:
    explicit Illustration(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        if (picture.size() != pixels) {
            picture = QPixmap(pixels);
            picture.fill(QColor(0xf7, 0xfa, 0xf9)); // the sky's colour, should the picture be missing
            QSvgRenderer renderer(QStringLiteral(":/pictures/startpage.svg"));
            QPainter onto(&picture);
            renderer.render(&onto, QRectF(QPointF(0, 0), QSizeF(pixels)));
            picture.setDevicePixelRatio(ratio);
        }
        QPainter painter(this);
        painter.drawPixmap(event->rect(), picture,
                           QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio));
    }

private:
    QPixmap picture;
};

// A feature button whose caption wraps onto a second line where one line is too narrow for it, as a graphical
// button's caption does; its text (and so its accessible name) stays the caption.
class WrappingButton : public QPushButton
{
public:
    WrappingButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
    {
        setProperty("wordWrap", true); // its caption is judged by its wrapped height, as a wrapped label's
    }

    // The designed font where the caption fits in it, as it does in Arial and its metric twins. A wider face given
    // in Arial's place (DejaVu Sans on a machine without Arial) lowers the point size just enough for a word that
    // cannot wrap ("Authenticode") to show whole, a quarter point at a time and never below 8 pt.
    void fitcaption(const QFont &designed)
    {
        QFont font = designed;
        setFont(font);
        while (!fits() && font.pointSizeF() - 0.25 >= minimumpoints) {
            font.setPointSizeF(font.pointSizeF() - 0.25);
            setFont(font);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(captionroom(option), Qt::AlignCenter | Qt::TextWordWrap, text());
    }

private:
    static constexpr qreal minimumpoints = 8;

    QRect captionroom(const QStyleOptionButton &option) const
    {
        return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 0, -2, 0);
    }

    // The wrapped caption within the room the style leaves inside the frame; the last line's gap below its letters
    // may fall outside by a pixel.
    bool fits() const
    {
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect room = captionroom(option);
        const QRect wrapped = QFontMetrics(font()).boundingRect(room, Qt::TextWordWrap, text());
        return wrapped.width() <= room.width() && wrapped.height() <= room.height() + 1;
    }
};

// The notice keeps its bottom edge and grows upwards as far as its lines need, when the desktop's font is too wide
// for them to fit the designed two lines: nothing of it is cut off.
void fitnotice(QPlainTextEdit *box)
{
    const QFontMetrics metrics(box->font());
    const qreal margin = box->document()->documentMargin();
    const int width = box->width() - int(2 * margin) - 4;
    int height = int(2 * margin) + 2;
    for (const QString &line : startpagenotice.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        height += metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, line).height();
    if (height > box->height()) {
        const QRect place = box->geometry();
        box->setGeometry(place.x(), place.bottom() + 1 - height, place.width(), height);
    }
}

// The picture is plain sky down to the awning, 240 of its 425 units: the explanations are written above that, never
// over the drawing.
constexpr qreal plainsky = 240.0 / 425.0;
// The explanation's font as designed, grown with the desktop's font as the whole page is.
qreal explanationpoints()
{
    return 12 * twips::scale();
}

// The explanation in the designed font where it fits above the drawing; a longer one (or one in a wider face) is
// set smaller, half a point at a time and never below 8 pt, and whatever still would not fit is cut at the sky's
// edge rather than drawn over the shop.
void fitexplanation(QLabel *label)
{
    const int room = int(label->parentWidget()->height() * plainsky) - label->y();
    QFont font = label->font();
    font.setPointSizeF(explanationpoints());
    label->setFont(font);
    while (label->heightForWidth(label->width()) > room && font.pointSizeF() - 0.5 >= 8) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        label->setFont(font);
    }
    label->resize(label->width(), room);
}

// The foot of the page, under the panels (the left one ends at 5205): "<" and ">" of 360 twips, 24 pixels at 100 %.
constexpr int footbuttontop = 5250;
constexpr int footbutton = 360;
constexpr int startpageheight = footbuttontop + footbutton + 60;

QFont buttonfont(const QString &family, qreal points)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace

startup::startup(State &state, const Actions &actions, QWidget *parent)
    : QWidget(parent), shared(state), commands(actions), features(startpagebuttons(settings::supportemail()))
{
    setObjectName(QStringLiteral("startup"));
    setWindowTitle(QStringLiteral("Tradewick Wizard"));
    // Taller than designed: the page grows at its foot by a strip under the panels, where "<" and ">", large
    // enough for a finger (24 pixels at 100 %), lie whole.
    setFixedSize(twips::size(startpagedesignedwidth, startpageheight));

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twips::rect(60, 60, 1875, 5145));
    Picture1->setAutoFillBackground(true);
    QPalette workspace = Picture1->palette();
    workspace.setColor(QPalette::Window, workspace.color(QPalette::Dark)); // the application-workspace colour
    Picture1->setPalette(workspace);
    Picture1->setMouseTracking(true);
    Picture1->installEventFilter(this);

    const int tops[] = {120, 840, 1560, 2280, 3000, 3660, 4380};
    const int heights[] = {615, 615, 615, 615, 555, 615, 555};
    QPushButton **members[] = {&Command4, &Command3, &Command2, &Command7, &Command1, &Command5, &Command6};
    // The designed 9.75 pt, grown with the desktop's font as the buttons are.
    const QFont featurefont = buttonfont(QStringLiteral("Arial"), 9.75 * twips::scale());
    for (int i = 0; i < features.size(); ++i) {
        auto *button = new WrappingButton(features.at(i).caption, Picture1);
        button->setObjectName(features.at(i).name);
        button->setGeometry(twips::rect(180, tops[i], 1455, heights[i]));
        button->fitcaption(featurefont);
        button->setMouseTracking(true);
        button->installEventFilter(this);
        if (QAction *action = commandof(features.at(i)))
            connect(button, &QPushButton::clicked, action, &QAction::trigger);
        else if (features.at(i).shortcut)
            connect(button, &QPushButton::clicked, this,
                    [this, i] { emit shortcutrequested(*features.at(i).shortcut); });
        *members[i] = button;
        featurebuttons << button;
    }

    Picture2 = new Illustration(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(twips::rect(2040, 60, 3675, 6375));
    Picture2->installEventFilter(this);

    Label1 = new QLabel(startpagewelcome, Picture2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips::rect(300, 660, 2895, 4215));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(QFont(QStringLiteral("Arial")));
    QPalette ink = Label1->palette();
    ink.setColor(QPalette::WindowText, QColor(0x1d, 0x2b, 0x2f)); // dark on the pale picture, whatever the theme
    Label1->setPalette(ink);
    Label1->setMouseTracking(true);
    Label1->installEventFilter(this);
    fitexplanation(Label1);

    Text1 = new QPlainTextEdit(Picture2);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twips::rect(0, 4770, 3615, 555));
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The notice's font, margin and height come the first time it shows (shownotice): set here, the hidden box
    // would lay its text out in a font of its own before the page is first drawn.
    Text1->setPlainText(startpagenotice);
    Text1->setEnabled(false);
    twips::yellowpanel(Text1, twips::paleyellow); // black on yellow, readable though the box takes no input
    Text1->setAccessibleName(QStringLiteral("Internet notice"));
    Text1->hide();

    const QFont smallfont = buttonfont(QStringLiteral("Small Fonts"), 6);
    Command8 = new QPushButton(QStringLiteral("<"), this);
    Command8->setObjectName(QStringLiteral("Command8"));
    // "<" at the right of the strip, over the picture's foot (60 twips in from its right edge at 5715), inside the
    // page whether it was never collapsed or expanded again; collapsed, the page's edge passes left of it, as ever.
    Command8->setGeometry(twips::rect(5715 - 60 - footbutton, footbuttontop, footbutton, footbutton));
    Command9 = new QPushButton(QStringLiteral(">"), this);
    Command9->setObjectName(QStringLiteral("Command9"));
    Command9->setGeometry(twips::rect(60, footbuttontop, footbutton, footbutton));
    for (QPushButton *button : {Command8, Command9}) {
        button->setFont(smallfont);
        button->raise(); // over the panels they overlap
    }
    Command8->setAccessibleName(QStringLiteral("Collapse"));
    Command8->setToolTip(QStringLiteral("Collapse the start page to its buttons"));
    Command9->setAccessibleName(QStringLiteral("Expand"));
    Command9->setToolTip(QStringLiteral("Expand the start page"));
    Command9->hide();
    connect(Command8, &QPushButton::clicked, this, &startup::collapse);
    connect(Command9, &QPushButton::clicked, this, &startup::expand);
}

void startup::load()
{
    if (startpageopenscollapsed(shared))
        collapse();
    Text1->hide();
    shared.startpageopen = true;
    shared.hintpending = false;
    emit loaded();
}

void startup::collapse()
{
    setpagewidth(startpagecollapsedwidth);
    Command9->show();
    collapsestartpage(shared);
}

void startup::expand()
{
    setpagewidth(startpageexpandedwidth);
    Command9->hide();
    expandstartpage(shared);
}

void startup::setpagewidth(int twipswidth)
{
    const int width = twips::px(twipswidth);
    const int change = width - this->width();
    setFixedWidth(width);
    // Inside the main window the frame around the page follows it.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->setFixedWidth(frame->width() + change);
}

void startup::explain(const FeatureButton &button)
{
    Label1->setText(button.explanation);
    fitexplanation(Label1);
    Label1->show();
    if (button.notice == NoticeChange::Shown)
        shownotice();
    else if (button.notice == NoticeChange::Hidden)
        Text1->hide();
}

void startup::shownotice()
{
    if (!noticeready) {
        QFont noticefont(QStringLiteral("Arial"));
        noticefont.setPointSizeF(8);
        Text1->setFont(noticefont);
        Text1->document()->setDocumentMargin(2);
        fitnotice(Text1);
        noticeready = true;
    }
    Text1->show();
}

QAction *startup::commandof(const FeatureButton &button) const
{
    switch (button.command) {
    case StartCommand::Account:
        return commands.account;
    case StartCommand::ProductList:
        return commands.productlist;
    case StartCommand::HtmlWizard:
        return commands.htmlwizard;
    case StartCommand::ButtonFoundry:
        return commands.buttonfoundry;
    case StartCommand::Shortcut:
        break;
    }
    return nullptr;
}

void startup::closeEvent(QCloseEvent *event)
{
    shared.startpageopen = false;
    shared.hintpending = true;
    emit unloaded();
    QWidget::closeEvent(event);
}

bool startup::eventFilter(QObject *watched, QEvent *event)
{
    const int index = featurebuttons.indexOf(qobject_cast<QPushButton *>(watched));
    if (index >= 0) {
        // The mouse over a button explains it; so does the keyboard arriving on it.
        // (Not the focus a newly opened page gives its first button: the welcome caption stays then.)
        const auto tabbed = [event] {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        };
        if (event->type() == QEvent::FocusIn && tabbed())
            explain(features.at(index));
        if (event->type() == QEvent::MouseMove) {
            explain(features.at(index));
            return true; // not passed on to the panel, whose background would hide the notice again
        }
    } else if (event->type() == QEvent::MouseMove && (watched == Picture1 || watched == Label1)) {
        Text1->hide();
    } else if (event->type() == QEvent::MouseButtonRelease && watched == Picture2) {
        Text1->hide();
    }
    return QWidget::eventFilter(watched, event);
}
