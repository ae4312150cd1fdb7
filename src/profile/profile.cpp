/*
 * Carries four account values between the shared State and a small text file. Loading also leaves
 * the file's stamp and text format in State, and both writers pass these on to datafile::write and
 * textcodec::encode. A load therefore has to come before a write, or the stamp would not describe
 * the file on disk. Failures come back as results for the caller to handle.
 */
#include "profile/profile.h"

#include "base/atomicfile.h"

namespace profile {

using namespace twfunctions;

Result<> loadprofile(State &state)
{
    state.profiletoolong.clear();
    atomicfile::LineLimits limits;
    limits.stopafter = 4;
    limits.maxlength = maxprofileline;
    limits.wholeencoding = false; // the encoding of the four lines kept, not of whatever follows them
    limits.maxbytes = maxprofilebytes;
    const Result<atomicfile::LineRead> read = atomicfile::readlines(state.profilefile, limits);
    if (!read) {
        // Not written over at exit without asking: the profile may hold the merchant's account.
        state.profilestamp = datafile::stampunread(state.profilefile);
        return tl::unexpected(read.error());
    }
    // Taken before the test for a missing file, so a later write has a stamp to compare with in
    // that case too.
    state.profilestamp = datafile::stamphashed(state.profilefile, read->hash);
    if (read->missing)
        return {};
    state.profileformat = read->format;
    state.profiletoolong = read->toolong;
    QString fourth;
    bool hasfourth = false;
    for (qsizetype i = 0; i < read->lines.size(); ++i) {
        const QString &line = read->lines.at(i);
        switch (read->numbers.at(i)) {
        case 1:
            state.authcode = line;
            break;
        case 2:
            state.userid = line;
            break;
        case 3:
            state.useremail = line;
            break;
        case 4:
            fourth = line;
            hasfourth = true;
            break;
        }
    }
    if (hasfourth) {
        bool ok = false;
        // Trimming drops the blanks numberformat adds, so " 0 " gives 0; "40000" exceeds 16 bits
        // and leaves the value alone.
        const qint16 value = fourth.trimmed().toShort(&ok);
        if (ok)
            state.startupcollapsed = value;
    }
    return {};
}

QString numberformat(qint16 value)
{
    return (value < 0 ? QString::number(value) : QStringLiteral(" ") + QString::number(value)) + QStringLiteral(" ");
}

QString profiletext(const State &state)
{
    return textcodec::joincrlf({state.authcode, state.userid, state.useremail, numberformat(state.startupcollapsed)});
}

Result<datafile::Written> saveprofile(State &state, DesktopServices &services)
{
    const datafile::Write what{state.profilefile, textcodec::encode(profiletext(state), state.profileformat),
                               keepcopy(state, profilefilename)};
    return datafile::write(services, state.readonly, what, state.profilestamp, state.lockguard);
}

Result<> acceptaccount(State &state, DesktopServices &services, const QString &text1, const QString &text2,
                       const QString &text3)
{
    // An empty text1 skips the write, yet the three values are still assigned below, so only State
    // changes.
    if (!text1.isEmpty()) {
        state.authcode = text1;
        const QString text = textcodec::joincrlf({text1, text2, text3});
        const datafile::Write what{state.profilefile, textcodec::encode(text, state.profileformat),
                                   keepcopy(state, profilefilename)};
        if (Result<datafile::Written> written =
                datafile::write(services, state.readonly, what, state.profilestamp, state.lockguard);
            !written)
            return tl::unexpected(written.error());
    }
    state.authcode = text1;
    state.userid = text2;
    state.useremail = text3;
    return {};
}

} // namespace profile
