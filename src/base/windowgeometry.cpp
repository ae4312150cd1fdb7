#include "base/windowgeometry.h"

#include "base/shopfolder.h"

#include <QDataStream>
#include <QSettings>

#include <algorithm>

namespace windowgeometry {

namespace {
const QString geometrykey = QStringLiteral("mainWindow/geometry");
// The head of what saveGeometry writes: a mark, then its format's version (3.0 since Qt 5.15).
constexpr quint32 geometrymark = 0x1D9D0CB;
constexpr quint16 geometrymajor = 3;
// The strip of the frame that holds its title bar, as much of it as must be reachable.
constexpr int titlestrip = 16;
constexpr int reachable = 100;
} // namespace

QByteArray stored()
{
    if (!shopfolder::settingsusable())
        return QByteArray();
    QSettings settings(shopfolder::settingspath(), QSettings::IniFormat);
    return settings.value(geometrykey).toByteArray();
}

Result<> store(const QByteArray &geometry)
{
    // A file that cannot be used is not written over (it may hold the other settings of a newer version).
    if (Result<> usable = shopfolder::settingsusable(); !usable)
        return usable;
    QSettings settings(shopfolder::settingspath(), QSettings::IniFormat);
    if (settings.value(geometrykey).toByteArray() == geometry)
        return {};
    // QSettings writes the whole file atomically: a failed write leaves every setting as it was on disk.
    settings.setValue(geometrykey, geometry);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return fail(FailureKind::WriteFailed, shopfolder::settingspath());
    return {};
}

std::optional<QRect> savedframe(const QByteArray &geometry)
{
    QDataStream stream(geometry);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 mark = 0;
    quint16 major = 0;
    quint16 minor = 0;
    QRect frame;
    stream >> mark >> major >> minor >> frame;
    if (stream.status() != QDataStream::Ok || mark != geometrymark || major != geometrymajor || !frame.isValid())
        return std::nullopt;
    return frame;
}

bool onascreen(const QByteArray &geometry, const QList<QRect> &screens)
{
    const std::optional<QRect> frame = savedframe(geometry);
    if (!frame)
        return false;
    const QRect strip(frame->topLeft(), QSize(frame->width(), std::min(titlestrip, frame->height())));
    return std::any_of(screens.cbegin(), screens.cend(), [&](const QRect &screen) {
        const QRect seen = strip & screen;
        return seen.height() == strip.height() && seen.width() >= std::min(reachable, strip.width());
    });
}

} // namespace windowgeometry
