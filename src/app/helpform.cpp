/*
 * Builds a fixed-size window of labels and three link icons and routes their clicks. The book
 * icon's click leaves as a signal for the owner to act on, while the site and support icons
 * trigger the action handed in by the caller. Each icon highlights itself, and mouse moves over
 * this window put all three back.
 */
#include "app/helpform.h"

#include "base/settings.h"
#include "kit/controls.h"
#include "kit/linkicon.h"
#include "kit/twips.h"

#include <QAction>
#include <QLabel>

helpform::helpform(QAction *homepage, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("helpform"));
    setWindowTitle(QStringLiteral("Tradewick Help"));
    setFixedSize(twips::size(6240, 4575));

    // In the order of their places from top to bottom.
    Label1 = twips::label(this, "Label1", QStringLiteral("Click here to download the Tradewick book."),
                          twips::rect(1200, 360, 4920, 300));
    book = new LinkIcon(this, QStringLiteral("Image1"), QStringLiteral("Image2"), 480, 240,
                        QStringLiteral("Download the Tradewick book"));
    VisitLabel = twips::label(this, "VisitLabel", QStringLiteral("Visit the Tradewick Web site for more information."),
                              twips::rect(120, 960, 6000, 300));
    site = new LinkIcon(this, QStringLiteral("Image29"), QStringLiteral("Image11"), 480, 1320,
                        QStringLiteral("Open the Tradewick Web site"));
    Label28 = twips::label(this, "Label28",
                           settings::sitehost() + QStringLiteral(" for more information on products and services."),
                           twips::rect(1080, 1440, 5040, 600));
    Label31 = twips::label(this, "Label31", QStringLiteral("For Support Contact:"), twips::rect(120, 2520, 6000, 300));
    support = new LinkIcon(this, QStringLiteral("Image36"), QStringLiteral("Image35"), 480, 3000,
                           QStringLiteral("Open the Tradewick Web site for support"));
    Label32 = twips::label(this, "Label32", settings::supportemail(), twips::rect(1200, 3120, 4920, 300));
    Label32->setTextInteractionFlags(Qt::TextSelectableByMouse); // the address can be copied into a mail program
    Label14 = twips::label(this, "Label14", QString(), twips::rect(0, 4200, 6240, 300));

    connect(book, &LinkIcon::activated, this, [this] { emit shortcutrequested(twfunctions::Shortcut::BookDownload); });
    // Triggering the caller's action makes both icons run whatever that command runs; while the
    // action is disabled, they do nothing.
    for (LinkIcon *icon : {site, support})
        connect(icon, &LinkIcon::activated, homepage, &QAction::trigger);
}

void helpform::mouseMoveEvent(QMouseEvent *event)
{
    // Moves arrive without a button held because LinkIcon turns on mouse tracking for its form. It
    // also swallows moves over its pictures, so an icon is not reset while the pointer is on it.
    for (LinkIcon *icon : linkicons())
        icon->reset();
    QWidget::mouseMoveEvent(event);
}
