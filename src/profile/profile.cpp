#include "profile/profile.h"

#include "app/atomicfile.h"

namespace twfunctions {

Result<> loadprofile(State &state)
{
    const Result<QByteArray> read = atomicfile::readAll(state.profilefile);
    if (!read)
        return read.error().kind == FailureKind::Missing ? Result<>() : tl::unexpected(read.error());
    const QStringList lines = textcodec::splitLines(textcodec::decode(*read, &state.profileformat));
    if (lines.size() > 0)
        state.authcode = lines.at(0);
    if (lines.size() > 1)
        state.userid = lines.at(1);
    if (lines.size() > 2)
        state.useremail = lines.at(2);
    if (lines.size() > 3) {
        bool ok = false;
        const qint16 value = lines.at(3).trimmed().toShort(&ok);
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
    return textcodec::joinCrLf({state.authcode, state.userid, state.useremail, numberformat(state.startupcollapsed)});
}

Result<> saveprofile(State &state)
{
    return atomicfile::write(state.profilefile, textcodec::encode(profiletext(state), state.profileformat));
}

Result<> acceptaccount(State &state, const QString &text1, const QString &text2, const QString &text3)
{
    if (!text1.isEmpty()) {
        state.authcode = text1;
        const QString text = textcodec::joinCrLf({text1, text2, text3});
        if (Result<> written = atomicfile::write(state.profilefile, textcodec::encode(text, state.profileformat));
            !written)
            return written;
    }
    state.authcode = text1;
    state.userid = text2;
    state.useremail = text3;
    return {};
}

} // namespace twfunctions
