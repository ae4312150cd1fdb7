// The main window's size, place and maximised state between runs, in Tradewick's own settings file.
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <optional>

namespace windowgeometry {

// What the window saved (QWidget::saveGeometry) when it last closed, kept under mainWindow/geometry; empty when none
// is kept or the settings file cannot be used.
QByteArray stored();

// Keeps the window's geometry; the other settings (the shop folder used last, the temporary pages written) stay as
// they are, also when the write fails, which names the settings file.
Result<> store(const QByteArray &geometry);

// The outer frame the saved bytes name (the maximised frame of a maximised window); nothing when they are not what
// saveGeometry writes.
std::optional<QRect> savedframe(const QByteArray &geometry);

// Whether a window put back at the saved frame can be reached: its title bar's strip lies on one of the screens'
// free areas, whole in height and for at least 100 pixels (or its whole width) across. Saved bytes that are not a
// geometry lie on no screen.
bool onascreen(const QByteArray &geometry, const QList<QRect> &screens);

} // namespace windowgeometry
