#include "kit/keyboardkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace keyboardkit {

namespace {

double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The colour behind a control: its parent's background, or the nearest ancestor's that paints one.
QColor backgroundof(const QWidget *control)
{
    const QWidget *behind = control->parentWidget();
    while (behind && !behind->isWindow() && !behind->autoFillBackground() &&
           behind->backgroundRole() == QPalette::Window && behind->parentWidget())
        behind = behind->parentWidget();
    const QWidget *from = behind ? behind : control;
    return from->palette().color(from->backgroundRole());
}

// The ring around the focused control: a frame of its own on the control's parent, above the control, taking no
// mouse event. Styles draw their focus frames faintly (a dotted or 1 px line) or not at all on pictures and lists.
class Ring : public QWidget
{
public:
    explicit Ring(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusring"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    void follow(QWidget *control)
    {
        if (target != control) {
            if (target)
                target->removeEventFilter(this);
            target = control;
            if (target)
                target->installEventFilter(this);
        }
        place();
    }

    void place()
    {
        if (!target || !target->isVisible() || !target->parentWidget()) {
            hide();
            return;
        }
        if (parentWidget() != target->parentWidget())
            setParent(target->parentWidget());
        const int out = ringwidth + ringgap;
        QRect around = target->geometry();
        // A check box or option button is often placed wider than its caption: the ring goes round the box and its
        // caption, not over a label that stands in the rest of its width.
        if (qobject_cast<QCheckBox *>(target) || qobject_cast<QRadioButton *>(target))
            around.setWidth(std::min(around.width(), target->sizeHint().width()));
        setGeometry(around.adjusted(-out, -out, out, out).intersected(parentWidget()->rect()));
        colour = ringcolour(target->palette(), backgroundof(target));
        raise();
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect r = rect();
        // A band `ringwidth` wide along the inside of the ring's rectangle.
        painter.fillRect(QRect(r.left(), r.top(), r.width(), ringwidth), colour);
        painter.fillRect(QRect(r.left(), r.bottom() - ringwidth + 1, r.width(), ringwidth), colour);
        painter.fillRect(QRect(r.left(), r.top(), ringwidth, r.height()), colour);
        painter.fillRect(QRect(r.right() - ringwidth + 1, r.top(), ringwidth, r.height()), colour);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == target) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ParentChange:
            case QEvent::ZOrderChange:
                place();
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> target;
    QColor colour;
};

bool presses(const QWidget *widget)
{
    // Push buttons and picture buttons; a check box or option button keeps Enter for its window.
    return qobject_cast<const QPushButton *>(widget) || qobject_cast<const QToolButton *>(widget);
}

class Kit : public QObject
{
public:
    explicit Kit(QObject *parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("keyboardkit"));
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focus(now); });
        qApp->installEventFilter(this);
        focus(QApplication::focusWidget());
    }

    QPointer<Ring> shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier &&
            presses(widget) && widget->hasFocus() && widget->isEnabled()) {
            static_cast<QAbstractButton *>(widget)->click();
            return true;
        }
        return false;
    }

private:
    void focus(QWidget *now)
    {
        if (!now || now->isWindow() || !now->parentWidget() || now->objectName() == QLatin1String("focusring")) {
            if (shown)
                shown->follow(nullptr);
            return;
        }
        if (!shown)
            shown = new Ring(now->parentWidget());
        shown->follow(now);
    }
};

Kit *installed()
{
    return qApp ? qApp->findChild<Kit *>(QStringLiteral("keyboardkit"), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void install()
{
    if (qApp && !installed())
        new Kit(qApp);
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ringcolour(const QPalette &palette, const QColor &background)
{
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const bool lightground = luminance(background) > 0.18;
    QColor shade = highlight;
    for (int step = 0; step < 6; ++step) {
        if (contrast(shade, background) >= 3.5) // a margin over 3:1 for the screen's rounding
            return shade;
        shade = lightground ? shade.darker(130) : shade.lighter(130);
    }
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    if (contrast(text, background) >= 3.5)
        return text;
    return contrast(Qt::black, background) >= contrast(Qt::white, background) ? QColor(Qt::black) : QColor(Qt::white);
}

QWidget *ring()
{
    Kit *kit = installed();
    if (!kit || !kit->shown || !kit->shown->isVisible())
        return nullptr;
    return kit->shown;
}

} // namespace keyboardkit
