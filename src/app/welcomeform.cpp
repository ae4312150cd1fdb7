#include "app/welcomeform.h"

#include "base/result.h"
#include "base/shopfolder.h"
#include "kit/keyboardkit.h"
#include "kit/onscreen.h"
#include "kit/twips.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString windowtitle = QStringLiteral("Welcome to Tradewick");
}

welcomeform::welcomeform(DesktopServices &services, const QString &missing, const QString &home, const QString &sample,
                         QWidget *parent)
    : QDialog(parent), desktop(services), lastfolder(missing), homefolder(home), catalogue(sample)
{
    setObjectName(QStringLiteral("welcomeform"));
    setWindowTitle(windowtitle);
    keyboardkit::install();
    // The texts and choices scroll when a large font on a small screen makes them taller than the screen.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("content"));

    Label1 = new QLabel(
        missing.isEmpty() ? windowtitle : QStringLiteral("The shop folder used last is not there any more"), content);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = Label1->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.25);
    Label1->setFont(heading);
    Label1->setWordWrap(true);

    Label3 = new QLabel(content);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label3->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (missing.isEmpty()) {
        Label3->hide();
    } else {
        Label3->setText(
            QStringLiteral("%1\nIt may have been moved or renamed, or lie on a disk that is not attached now.")
                .arg(QDir::toNativeSeparators(missing)));
    }

    // Two sentences on what the merchant chooses here.
    Label2 = new QLabel(QStringLiteral("A shop folder holds the files of one shop: its product list (%1), your "
                                       "account values and the pages you save there. Tradewick works in one shop "
                                       "folder at a time, and a start from the menu opens the one used last.")
                            .arg(QStringLiteral("productfile.txt")),
                        content);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);

    auto *choices = new QGridLayout;
    choices->setHorizontalSpacing(twips::px(180));
    choices->setVerticalSpacing(twips::px(120));
    const struct
    {
        QPushButton *&member;
        const char *name;
        QString caption;
        QString description;
        void (welcomeform::*handler)();
    } buttons[] = {
        {Command1, "Command1", QStringLiteral("Open the &Sample Shop"),
         QStringLiteral("A small catalogue to try Tradewick with, copied into a new folder \"%1\" in your home folder.")
             .arg(shopfolder::samplefoldername),
         &welcomeform::opensample},
        {Command2, "Command2", QStringLiteral("&New Empty Shop\u2026"),
         QStringLiteral("A new folder for your own shop; \"Tradewick\" in your home folder is proposed."),
         &welcomeform::newshop},
        {Command3, "Command3", QStringLiteral("&Open a Shop Folder\u2026"),
         QStringLiteral("A folder that holds your shop's files already."), &welcomeform::openfolder},
    };
    int row = 0;
    for (const auto &b : buttons) {
        b.member = new QPushButton(b.caption, content);
        b.member->setObjectName(QString::fromLatin1(b.name));
        b.member->setAccessibleDescription(b.description);
        b.member->setAutoDefault(true);
        auto *about = new QLabel(b.description, content);
        about->setObjectName(QString::fromLatin1(b.name) + QStringLiteral("about"));
        about->setWordWrap(true);
        choices->addWidget(b.member, row, 0, Qt::AlignTop);
        choices->addWidget(about, row, 1);
        connect(b.member, &QPushButton::clicked, this, b.handler);
        ++row;
    }
    choices->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(twips::px(300), twips::px(300), twips::px(300), twips::px(300));
    layout->setSpacing(twips::px(180));
    layout->addWidget(Label1);
    layout->addWidget(Label3);
    layout->addWidget(Label2);
    layout->addSpacing(twips::px(60));
    layout->addLayout(choices);
    // As high as the wrapped texts need at its width (no gaps opened between them), and no wider than the screen
    // leaves room for with a frame around it: a large font on a small screen wraps the texts more.
    int width = twips::px(8400);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        width = std::min(width, screen->availableGeometry().width() - twips::px(600));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // no stop of its own: Tab goes from choice to choice, scrolling to each
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The texts scroll only where their wrapped height at the window's width is more than it shows: not by the height
    // they would take wrapped at their narrowest, which the scroll area otherwise takes for the least they need.
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // A pixel or two more: at a fractional scale the frame's height is rounded, and one pixel short scrolls.
    int height = layout->totalHeightForWidth(width) + 2;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        height = std::min(height, screen->availableGeometry().height() - twips::px(600));
    setMinimumWidth(width);
    resize(width, height);

    // The sample shop on a first start; the merchant's own folder when the one used last is gone.
    QPushButton *preferred = missing.isEmpty() ? Command1 : Command3;
    preferred->setDefault(true);
    preferred->setFocus();
}

void welcomeform::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    onscreen::fitwhenframed(this);
    // Where the texts scroll, the choice that has the keyboard is in view.
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("scroll")); scroll && focusWidget())
        scroll->ensureWidgetVisible(focusWidget());
}

void welcomeform::take(const QString &folder)
{
    chosen = folder;
    accept();
}

void welcomeform::opensample()
{
    const Result<QString> made = shopfolder::makesampleshop(homefolder, catalogue);
    if (!made) {
        // Said with the reason; the window stays for another choice.
        desktop.message(QStringLiteral("The sample shop could not be made."), windowtitle, MessageIcon::Warning,
                        failuredetail(made.error(), QDir::toNativeSeparators(made.error().path)));
        return;
    }
    take(*made);
}

void welcomeform::newshop()
{
    if (const Result<QString> folder = shopfolder::choosenewshop(desktop))
        take(*folder);
}

void welcomeform::openfolder()
{
    // The folder used last, where it was, is the likeliest place to look; else the home folder.
    QString proposal = homefolder;
    if (!lastfolder.isEmpty()) {
        const QString above = QFileInfo(lastfolder).absolutePath();
        if (QFileInfo(above).isDir())
            proposal = above;
    }
    if (const Result<QString> folder = shopfolder::chooseshopfolder(desktop, proposal))
        take(*folder);
}
