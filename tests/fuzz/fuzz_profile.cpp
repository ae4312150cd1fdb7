// The profile reader and writer: read, write, read gives the same values; after one write further cycles change no
// byte; a file with nothing to normalise keeps its bytes; Accept's three lines read back as typed.
#include "base/textcodec.h"
#include "fuzzsupport.h"
#include "profile/profile.h"

#include <QStringDecoder>

using namespace twfunctions;
using namespace profile;

namespace {
struct Values
{
    QString authcode, userid, useremail;
    qint16 startupcollapsed = 0;
    bool operator==(const Values &) const = default;
    QString shown() const
    {
        return fuzz::shown(QStringList{authcode, userid, useremail, QString::number(startupcollapsed)}.join(u'|'));
    }
};

Values values(const State &state)
{
    return {state.authcode, state.userid, state.useremail, state.startupcollapsed};
}

Values load(const QString &path, TextFormat *format = nullptr)
{
    State state;
    state.profilefile = path;
    FUZZ_PROPERTY(loadprofile(state).has_value(), path);
    if (format)
        *format = state.profileformat;
    return values(state);
}

// Four lines, each ended by CR LF and holding no other line end, the fourth in number format: what the writer
// itself would write.
bool nothingtonormalise(const QByteArray &bytes)
{
    TextFormat format;
    const QString text = textcodec::decode(bytes, &format);
    if (textcodec::encode(text, format) != bytes)
        return false;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.size() != 5 || !lines.last().isEmpty())
        return false;
    for (const QString &line : lines)
        if (line.contains(u'\r') || line.contains(u'\n'))
            return false;
    bool ok = false;
    const qint16 value = lines.at(3).trimmed().toShort(&ok);
    return ok && lines.at(3) == numberformat(value);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzz::writescratch(QStringLiteral("profile.dbo"), input);

    fuzz::QuietServices services;
    State first;
    first.profilefile = path;
    FUZZ_PROPERTY(loadprofile(first).has_value(), fuzz::shown(input));
    const Values read1 = values(first);
    FUZZ_PROPERTY(saveprofile(first, services).has_value(), fuzz::shown(input));
    const QByteArray written1 = fuzz::readfile(path);

    TextFormat format2;
    const Values read2 = load(path, &format2);
    FUZZ_PROPERTY(read2 == read1, fuzz::shown(input) + QStringLiteral(": ") + read1.shown() +
                                      QStringLiteral(" read back as ") + read2.shown());

    State second;
    second.profilefile = path;
    FUZZ_PROPERTY(loadprofile(second).has_value(), fuzz::shown(written1));
    FUZZ_PROPERTY(saveprofile(second, services).has_value(), fuzz::shown(written1));
    const QByteArray written2 = fuzz::readfile(path);
    FUZZ_PROPERTY(written2 == written1, fuzz::shown(written1) + QStringLiteral(" became ") + fuzz::shown(written2));

    if (nothingtonormalise(input))
        FUZZ_PROPERTY(written1 == input, fuzz::shown(input) + QStringLiteral(" became ") + fuzz::shown(written1));

    // Accept: the three boxes (single-line, so without line ends) come back as typed; the fourth value stays.
    QList<QByteArray> boxes = input.split('\t');
    while (boxes.size() < 3)
        boxes << QByteArray();
    QStringList typed;
    for (int i = 0; i < 3; ++i)
        typed << QString::fromUtf8(boxes.at(i)).remove(u'\r').remove(u'\n');
    State account;
    account.profilefile = path;
    account.startupcollapsed = 1;
    FUZZ_PROPERTY(acceptaccount(account, services, typed.at(0), typed.at(1), typed.at(2)).has_value(),
                  fuzz::shown(input));
    const Values accepted = load(path);
    if (!typed.at(0).isEmpty()) {
        FUZZ_PROPERTY((Values{typed.at(0), typed.at(1), typed.at(2), 0} == accepted),
                      fuzz::shown(typed.join(u'|')) + QStringLiteral(" read back as ") + accepted.shown());
    }
    return 0;
}
