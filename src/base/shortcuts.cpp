/*
 * Builds the list of places where a service page may be found and opens the first that works. A
 * fixed table gives the parts of a shortcut, shortcuttargets joins them with the hosts, folders
 * and account values into four targets, and runshortcut hands these to the desktop in order until
 * one is accepted.
 */
#include "base/shortcuts.h"

#include "base/settings.h"

#include <QDir>
#include <QUrl>

namespace twfunctions {

ShortcutPlaces ShortcutPlaces::fromsettings()
{
    return {settings::sitehost(), settings::orderhost(), settings::fallbackdir1(), settings::fallbackdir2()};
}

const QList<ShortcutRow> &shortcuttable()
{
    static const QList<ShortcutRow> table = {
        {Shortcut::HomePage, false, QStringLiteral("/index.html"), false, QStringLiteral("tw.html")},
        {Shortcut::SignUp, false, QStringLiteral("/twreg.html"), false, QStringLiteral("twreg.html")},
        {Shortcut::ProductUpload, false, QStringLiteral("/upload_list.html"), false,
         QStringLiteral("upload_list.html")},
        {Shortcut::BookDownload, false, QStringLiteral("/twbook.zip"), false, QStringLiteral("twbook.html")},
        {Shortcut::Contact, false, QStringLiteral("/contact.html"), false, QStringLiteral("contact.html")},
        {Shortcut::PersonalInformation, false, QStringLiteral("/cgi-bin/tradewick_personal_read"), true,
         QStringLiteral("twpersonal.html")},
        {Shortcut::OrderRetrieval, true, QStringLiteral("/cgi-bin/cgi-secure/tradewick_order_retrieve"), true,
         QStringLiteral("order.html")},
    };
    return table;
}

const ShortcutRow &shortcutrow(Shortcut shortcut)
{
    for (const ShortcutRow &row : shortcuttable()) {
        if (row.shortcut == shortcut)
            return row;
    }
    // The table has a row for each of the seven shortcuts, so the loop always returns. A new
    // enumerator needs its row too, or control reaches this point, which is undefined behaviour.
    Q_UNREACHABLE();
}

namespace {
// RFC 3986: the unreserved characters stay, and "@" too, since an e-mail address reads better with it; everything
// else, "&", "+", "=", "#", "%", blanks, controls and non-ASCII characters (as UTF-8), is encoded.
QString encodevalue(const QString &value)
{
    // "A&B+1" becomes "A%26B%2B1". The encoded form is pure ASCII, so reading it as Latin-1 loses
    // nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral("@")));
}

QString infolder(const QString &folder, const QString &name)
{
    // An empty folder leaves the bare name; joining it with a slash would point at the root folder
    // instead. A folder that already ends in a slash gets no second one.
    if (folder.isEmpty())
        return name;
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}
} // namespace

QString accountquery(const State &state)
{
    return QStringLiteral("?autocode=") + encodevalue(state.authcode) + QStringLiteral("&useridcode=") +
           encodevalue(state.userid) + QStringLiteral("&email=") + encodevalue(state.useremail);
}

QStringList shortcuttargets(Shortcut shortcut, const State &state, const DesktopServices &services,
                            const ShortcutPlaces &places)
{
    const ShortcutRow &row = shortcutrow(shortcut);
    QString address =
        row.orderendpoint ? QStringLiteral("https://") + places.orderhost : QStringLiteral("http://") + places.sitehost;
    address += row.path;
    if (row.accountquery)
        address += accountquery(state);
    // The bare name is resolved against the current folder of this moment, not the start directory.
    return {address, services.fullpath(row.fallback), infolder(places.fallbackdir1, row.fallback),
            infolder(places.fallbackdir2, row.fallback)};
}

Result<QString> runshortcut(Shortcut shortcut, const State &state, DesktopServices &services,
                            const ShortcutPlaces &places)
{
    // The whole list is built before the first attempt, so the later targets keep the account
    // values and current folder of that moment.
    for (const QString &target : shortcuttargets(shortcut, state, services, places)) {
        if (services.openwithdefaulthandler(target))
            return target;
    }
    return fail(FailureKind::NotFound, shortcutrow(shortcut).fallback);
}

} // namespace twfunctions
