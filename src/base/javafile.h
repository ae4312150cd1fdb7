// The JavaScript library file javaTW.js: read afresh each time its text is needed.
#pragma once

#include "base/result.h"
#include "base/twfunctions.h"

namespace twfunctions {

inline const QString nojavafilemessage = QStringLiteral(
    "No Java File Found.  Please restart the application.  If the error continues reinstall the program.");

// The library's text: its non-empty lines, each followed by CR LF. The start directory's javaTW.js first; when the
// shop has none, the copy installed beside the program. When neither can be read, the message and "".
// `format`, when given, receives how the file was stored (a page that holds the text is written alike).
QString loadjavafile(const State &state, DesktopServices &services, TextFormat *format = nullptr);

// The largest library read; a larger file is refused.
inline constexpr qint64 maxjavafilebytes = 1024 * 1024;

// The same text read without a message: the failure when neither copy can be read.
Result<QString> readjavafile(const State &state, TextFormat *format = nullptr);

// The installed copy that loadjavafile falls back to, or "" when there is none.
QString installedjavafile();

} // namespace twfunctions
