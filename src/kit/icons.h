// Tradewick's own pictures: the tool strips' buttons, the link icons and the product tree, drawn as SVG in the
// program's resources, so they look the same on every desktop and stay sharp at any size and scale.
#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

namespace icons {

enum class Picture {
    Program, // the program's own icon, also installed for the desktop's menu
    NewPage,
    OpenFile,
    Register,
    ProductList,
    HtmlWizard,
    ButtonFoundry,
    JavaScript,
    WebSite,
    Exit,
    Help,
    Save,
    ViewInBrowser,
    LinkIdle,
    LinkHighlighted,
    FolderClosed,
    FolderOpen,
    FolderUsed,
    PriceTag,
};

QList<Picture> all();
// The picture's resource path, ":/pictures/....svg".
QString path(Picture picture);
QIcon picture(Picture picture);

// The two pictures of every link icon, idle and highlighted, `size` device-independent pixels square, drawn for
// the screen's pixel ratio.
QPixmap linkidle(int size);
QPixmap linkhighlighted(int size);

} // namespace icons
