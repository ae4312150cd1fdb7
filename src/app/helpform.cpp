#include "app/helpform.h"

#include "app/linkicon.h"
#include "app/settings.h"
#include "app/twips.h"

#include <QAction>
#include <QLabel>

helpform::helpform(QAction *homepage, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("helpform"));
    setWindowTitle(QStringLiteral("Tradewick Help"));
    setFixedSize(twips::size(6240, 4575));

    auto label = [this](const char *name, const QString &text, QRect place) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setGeometry(place);
        return l;
    };

    // In the order of their places from top to bottom.
    Label1 = label("Label1", QStringLiteral("Click here to download the Tradewick book."),
                   twips::rect(1200, 360, 4920, 300));
    book = new LinkIcon(this, QStringLiteral("Image1"), QStringLiteral("Image2"), 480, 240,
                        QStringLiteral("Download the Tradewick book"));
    VisitLabel = label("VisitLabel", QStringLiteral("Visit the Tradewick Web site for more information."),
                       twips::rect(120, 960, 6000, 300));
    site = new LinkIcon(this, QStringLiteral("Image29"), QStringLiteral("Image11"), 480, 1320,
                        QStringLiteral("Open the Tradewick Web site"));
    Label28 = label("Label28", settings::siteHost() + QStringLiteral(" for more information on products and services."),
                    twips::rect(1080, 1440, 5040, 600));
    Label31 = label("Label31", QStringLiteral("For Support Contact:"), twips::rect(120, 2520, 6000, 300));
    support = new LinkIcon(this, QStringLiteral("Image36"), QStringLiteral("Image35"), 480, 3000,
                           QStringLiteral("Open the Tradewick Web site for support"));
    Label32 = label("Label32", settings::supportEmail(), twips::rect(1200, 3120, 4920, 300));
    Label32->setTextInteractionFlags(Qt::TextSelectableByMouse); // the address can be copied into a mail program
    Label14 = label("Label14", QString(), twips::rect(0, 4200, 6240, 300));

    connect(book, &LinkIcon::activated, this, [this] { emit shortcutrequested(twfunctions::Shortcut::BookDownload); });
    for (LinkIcon *icon : {site, support})
        connect(icon, &LinkIcon::activated, homepage, &QAction::trigger);
}

void helpform::mouseMoveEvent(QMouseEvent *event)
{
    for (LinkIcon *icon : linkicons())
        icon->reset();
    QWidget::mouseMoveEvent(event);
}
