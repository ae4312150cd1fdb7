// The shortcuts to the service's web pages: an online address, then a local copy of the page by its bare name in the
// current folder, then in the two installation folders; the first target that opens ends the shortcut.
#pragma once

#include "base/desktopservices.h"
#include "base/result.h"
#include "base/twfunctions.h"

#include <QList>
#include <QStringList>

namespace twfunctions {

enum class Shortcut {
    HomePage,
    SignUp,
    ProductUpload,
    BookDownload,
    Contact,
    PersonalInformation,
    OrderRetrieval,
};

// Where the shortcuts lead: the two hosts and the two installation folders of the local pages.
struct ShortcutPlaces
{
    QString sitehost;  // the web site, over http
    QString orderhost; // the order-retrieval endpoint, over https
    QString fallbackdir1;
    QString fallbackdir2;

    static ShortcutPlaces fromsettings();
};

// One row of the shortcut table.
struct ShortcutRow
{
    Shortcut shortcut;
    bool orderendpoint; // the order-retrieval host over https, else the web site over http
    QString path;
    bool accountquery; // the address carries the merchant's account values
    QString fallback;  // the local page's file name
};

const QList<ShortcutRow> &shortcuttable();
const ShortcutRow &shortcutrow(Shortcut shortcut);

// "?autocode=...&useridcode=...&email=..." with the profile values of this moment, each percent-encoded so that
// "&", "+", "=" or "#" in a value reaches the service as part of that value.
QString accountquery(const State &state);

// The four targets in the order they are tried: the online address, the local page in the current folder, then in
// the first and the second installation folder.
QStringList shortcuttargets(Shortcut shortcut, const State &state, const DesktopServices &services,
                            const ShortcutPlaces &places);

// Opens the first of the four targets that opens. The value is the target that opened; a failure (NotFound) carries
// the local page's name when none did. No state is changed and nothing is asked.
Result<QString> runshortcut(Shortcut shortcut, const State &state, DesktopServices &services,
                            const ShortcutPlaces &places);

} // namespace twfunctions
