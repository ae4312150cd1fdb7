// The merchant profile file profile.dbo: its reader, its writer and the account window's Accept.
#pragma once

#include "base/datafile.h"
#include "base/twfunctions.h"

namespace profile {

using namespace twfunctions;

// The longest profile line read: a longer one is left out (its value stays as it was) and named in profiletoolong.
inline constexpr qsizetype maxprofileline = 64 * 1024;
// The most bytes read of it: its four lines at their longest with their line ends and a byte-order mark.
inline constexpr qint64 maxprofilebytes = 4 * (maxprofileline + 2) + 3;

// Reads up to four lines of the profile into authcode, userid, useremail and startupcollapsed, and not a byte
// further. A value whose line is missing keeps its previous value; a fourth line that is not a 16-bit number leaves
// startupcollapsed alone. A missing profile is no failure; one that exists and cannot be read (or is not a regular
// file) changes nothing and fails.
Result<> loadprofile(State &state);

// The profile text of the four values: three lines and startupcollapsed in number format (" 0 ", "-1 ").
QString profiletext(const State &state);

// Writes the four values to the profile, atomically, when the file does not already hold these bytes; a file
// changed on disk since this run read it asks first. Nothing is written in a read-only shop.
Result<datafile::Written> saveprofile(State &state, DesktopServices &services);

// Accept of the account window: when the Authenticode box holds any text (a blank counts), the profile is rewritten
// with the three boxes as three lines; then the three values take the boxes' texts. On a failed or cancelled write
// nothing is assigned but authcode, and the failure is returned.
Result<> acceptaccount(State &state, DesktopServices &services, const QString &text1, const QString &text2,
                       const QString &text3);

// The number format of line 4: a blank (a minus sign for a negative value), the digits, a trailing blank.
QString numberformat(qint16 value);

} // namespace profile
