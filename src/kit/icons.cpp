/*
 * Maps each picture to an SVG resource through one table, from which the list of pictures, the
 * paths and the icons are all derived. The link pixmaps go the same way, then are rendered for the
 * screen's pixel ratio.
 */
#include "kit/icons.h"

#include <QGuiApplication>

namespace icons {

namespace {
struct Entry
{
    Picture picture;
    const char *file;
};
// A new Picture value needs a row here: without one it is absent from all(), path() returns an
// empty string and picture() a null icon.
constexpr Entry entries[] = {
    {Picture::Program, "tradewick"},
    {Picture::NewPage, "new-page"},
    {Picture::OpenFile, "open-file"},
    {Picture::Register, "register"},
    {Picture::ProductList, "product-list"},
    {Picture::HtmlWizard, "html-wizard"},
    {Picture::ButtonFoundry, "button-foundry"},
    {Picture::JavaScript, "javascript"},
    {Picture::WebSite, "web-site"},
    {Picture::Exit, "exit"},
    {Picture::Help, "help"},
    {Picture::Save, "save"},
    {Picture::ViewInBrowser, "view-in-browser"},
    {Picture::LinkIdle, "link-idle"},
    {Picture::LinkHighlighted, "link-highlighted"},
    {Picture::FolderClosed, "folder-closed"},
    {Picture::FolderOpen, "folder-open"},
    {Picture::FolderUsed, "folder-used"},
    {Picture::PriceTag, "price-tag"},
};

QPixmap sharp(Picture which, int size)
{
    // At ratio 2 a size of 29 asks for 58 by 58 device pixels, still drawn 29 wide. Without an
    // application object the ratio is 1.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    return picture(which).pixmap(QSize(size, size), ratio);
}
} // namespace

QList<Picture> all()
{
    QList<Picture> pictures;
    for (const Entry &e : entries)
        pictures << e.picture;
    return pictures;
}

QString path(Picture which)
{
    for (const Entry &e : entries) {
        if (e.picture == which)
            return QStringLiteral(":/pictures/%1.svg").arg(QLatin1String(e.file));
    }
    return QString();
}

QIcon picture(Picture which)
{
    return QIcon(path(which));
}

QPixmap linkidle(int size)
{
    return sharp(Picture::LinkIdle, size);
}
QPixmap linkhighlighted(int size)
{
    return sharp(Picture::LinkHighlighted, size);
}

} // namespace icons
