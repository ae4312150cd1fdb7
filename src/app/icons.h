// Pictures of the picture buttons and link icons: the desktop's icon theme, with Qt's standard icons as fallback.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStyle>

namespace icons {

// The theme icon of the first name the theme has, else the standard icon.
QIcon themed(const QStringList &names, QStyle::StandardPixmap fallback);

// The two pictures of every link icon, idle and highlighted, of the given size in pixels.
QPixmap linkidle(int size);
QPixmap linkhighlighted(int size);

} // namespace icons
