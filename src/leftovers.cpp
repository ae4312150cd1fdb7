/*
 * Turns the recovery entries of earlier runs into checked pieces of work, words the messages about
 * them, and keeps the profile when a session ends with nobody to answer. find() comes first: it
 * sends each entry through check(), or through readcopy() when the entry is a kept copy of a data
 * file, and sorts the result into pieces or unreadable paths. The Found it returns is what the
 * message builders, trash(), discard() and restored() work from. The last three hand its `left`
 * member to recovery, so the path lists in `left` must agree with those in Found itself.
 */
#include "leftovers.h"

#include "base/datafile.h"
#include "base/textcodec.h"
#include "profile/profile.h"

#include <QDir>
#include <QFileInfo>

namespace leftovers {

namespace {
using products::ProductRow;
using recovery::Kind;

// The most of the list shown in a message; the rest is counted.
constexpr qsizetype shownatmost = 10;

// A refusal carries no path, only the reason; find() drops that reason and lists the entry's
// origin instead.
tl::unexpected<Failure> refused(const QString &why)
{
    return fail(FailureKind::Invalid, QString(), why);
}

bool holdslinebreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// The bytes of one line as the data file would hold them, without its line end.
qsizetype linebytes(const QString &line, TextFormat format)
{
    // A byte-order mark belongs to the file, not to a line, and would count towards the line's
    // length. The format is taken by value, so the caller's keeps its setting.
    format.bom = false;
    return textcodec::encode(line, format).size();
}

Result<Piece> checkrows(const recovery::Entry &entry, Piece piece)
{
    if (entry.rows.isEmpty() || entry.rows.first() != products::emptycart)
        return refused(QStringLiteral("the product rows do not begin with the empty-cart row"));
    // The empty-cart row is counted in this limit, so the products can be at most one fewer than
    // maxproductlines.
    if (entry.rows.size() > twfunctions::maxproductlines)
        return refused(QStringLiteral("more product rows than the product file holds"));
    // Starts after the empty-cart row, which therefore never gets into piece.rows.
    for (qsizetype i = 1; i < entry.rows.size(); ++i) {
        const ProductRow &fields = entry.rows.at(i);
        for (const QString &field : fields)
            if (field.contains(u',') || holdslinebreak(field))
                return refused(QStringLiteral("a product field holds a comma or a line break"));
        // Trimmed for the test alone: an ID of blanks counts as empty, while the row is kept with
        // its fields as they stand.
        const QString id = fields.at(0).trimmed();
        if (id.isEmpty() || products::isemptycartid(id))
            return refused(QStringLiteral("a product row without a Product ID of its own"));
        // Measured as the joined line in encoded bytes, commas included, not in characters: in
        // UTF-8 an "é" takes two.
        if (linebytes(QStringList(fields.begin(), fields.end()).join(u','), entry.format) > products::maxproductline)
            return refused(QStringLiteral("a product line longer than 64 KiB"));
        piece.rows.append(fields);
    }
    return piece;
}

Result<Piece> checkvalues(const recovery::Entry &entry, Piece piece)
{
    if (entry.values.size() != 4)
        return refused(QStringLiteral("the profile does not hold four values"));
    for (const QString &value : entry.values)
        if (holdslinebreak(value) || linebytes(value, entry.format) > profile::maxprofileline)
            return refused(QStringLiteral("a profile value holds a line break or is longer than 64 KiB"));
    bool number = false;
    // toShort also refuses what a qint16 cannot hold: "32767" passes, "32768" and an empty value
    // leave `number` false.
    const qint16 collapsed = entry.values.at(3).trimmed().toShort(&number);
    if (!number)
        return refused(QStringLiteral("the fourth profile value is not a number"));
    // Filled by position, so this order must follow the members of ProfileValues; the first three
    // are all strings, and a swap would compile unnoticed.
    piece.profile = {entry.values.at(0), entry.values.at(1), entry.values.at(2), collapsed};
    return piece;
}

// A data file's version kept as its bytes, read as that file is read; taken only when read whole.
Result<Piece> readcopy(Piece piece)
{
    // Larger than the file could be when whole: not read at all.
    const qint64 most = piece.kind == Kind::Products
                            ? qint64(twfunctions::maxproductlines) * (products::maxproductline + 2) + 3
                            : 4 * (profile::maxprofileline + 2) + 3;
    // A missing file has size 0 here and passes; the reader below is left to report it.
    if (QFileInfo(piece.origin).size() > most)
        return fail(FailureKind::TooLong, piece.origin);
    if (piece.kind == Kind::Products) {
        const Result<products::ProductListRead> read = products::readproductlist(piece.origin);
        if (!read)
            return tl::unexpected(read.error());
        // The read can succeed and still have left rows out. One such row refuses the whole copy,
        // since a restored list would silently lack it.
        if (read->notloaded > 0 || read->withoutid > 0 || !read->toolong.isEmpty())
            return fail(FailureKind::TooLong, piece.origin);
        piece.rows = read->products;
        piece.format = read->format;
        return piece;
    }
    // A State of its own, pointed at the kept copy, so that loading it changes nothing in the
    // shop's state; main.cpp runs find() on another thread while the window starts.
    twfunctions::State copy;
    copy.profilefile = piece.origin;
    if (const Result<> read = profile::loadprofile(copy); !read)
        return tl::unexpected(read.error());
    if (!copy.profiletoolong.isEmpty())
        return fail(FailureKind::TooLong, piece.origin);
    piece.profile = {copy.authcode, copy.userid, copy.useremail, copy.startupcollapsed};
    piece.format = copy.profileformat;
    return piece;
}

// The first few of a list, one a line, and how many more there are.
QString firstfew(const QStringList &lines)
{
    // With 12 lines the first 10 are shown, then "… and 2 more"; with 10 or fewer mid() gives the
    // whole list and nothing is added.
    QStringList shownlines = lines.mid(0, shownatmost);
    if (lines.size() > shownatmost)
        shownlines << QStringLiteral("\u2026 and %1 more").arg(lines.size() - shownatmost);
    return shownlines.join(u'\n');
}

// Other_Format takes in the direction characters such as U+202E, which could make a name read as
// another one; the two separators would break the line in a message.
bool iscontrol(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate:
        return true;
    default:
        return false;
    }
}
} // namespace

Result<Piece> check(const recovery::Entry &entry)
{
    Piece piece;
    piece.kind = entry.kind;
    piece.name = entry.name;
    piece.text = entry.text;
    piece.format = entry.format;
    piece.reason = entry.reason;
    piece.copy = entry.copy;
    piece.origin = entry.origin;
    switch (entry.kind) {
    case Kind::Editor:
        return piece; // a name and a text, strings as the reader took them
    case Kind::Products:
        return checkrows(entry, piece);
    case Kind::Profile:
        return checkvalues(entry, piece);
    }
    // Reached only by a kind outside the three cases, which have no default: a new Kind is refused
    // until it gets a case of its own.
    return refused(QStringLiteral("unknown kind"));
}

Found find(const QString &shopdir, bool unsaved)
{
    Found found;
    found.left = recovery::leftover(shopdir, unsaved);
    found.unreadable = found.left.unreadable;
    found.strays = found.left.strays;
    // Each entry ends either in pieces or in unreadable, never in both. The fields set here serve
    // readcopy(), which needs the origin to read from; check() fills a piece of its own from the
    // entry.
    for (const recovery::Entry &entry : found.left.entries) {
        Piece piece;
        piece.kind = entry.kind;
        piece.name = entry.name;
        piece.origin = entry.origin;
        piece.copy = true;
        const Result<Piece> read = entry.copy ? readcopy(piece) : check(entry);
        if (read)
            found.pieces.append(*read);
        else
            found.unreadable << entry.origin;
    }
    found.left.unreadable = found.unreadable; // what failed the check stays on disk too
    return found;
}

QString shown(const QString &name)
{
    QString text;
    // Goes by code point, not by QChar: a character above U+FFFF would otherwise come as two
    // surrogates, and iscontrol() counts those as controls.
    for (const char32_t c : name.toUcs4()) {
        // A line feed becomes "U+000A": hex "a", in capitals, filled up to four digits. A longer
        // code point keeps all its digits.
        if (iscontrol(c))
            text += QStringLiteral("U+") + QString::number(quint32(c), 16).toUpper().rightJustified(4, u'0');
        else
            text += QString::fromUcs4(&c, 1);
    }
    return text;
}

namespace {
QString notreadline(const Found &found)
{
    return QStringLiteral("%1 more not read yet, left for the next start.").arg(found.left.notread);
}

QString foreignlist(const Found &found)
{
    QStringList paths;
    for (const QString &path : found.left.foreign)
        paths << shown(QDir::toNativeSeparators(path));
    return QStringLiteral("Found in the shop folder, not written here (never restored, left where it is; open it as a "
                          "file to see what it holds):\n%1")
        .arg(firstfew(paths));
}

QString unreadablelist(const Found &found)
{
    QStringList paths;
    for (const QString &path : found.unreadable) {
        paths << shown(QDir::toNativeSeparators(path));
        // Compared by the path as found, not by its shown form, which may have had characters
        // replaced.
        if (found.strays.contains(path))
            paths.last() += QStringLiteral(" (a link or an entry of the wrong kind: never followed)");
    }
    QString text = QStringLiteral("Some work kept from the last time this shop was open cannot be read back. It "
                                  "stays where it is unless you move it to the trash:\n%1")
                       .arg(firstfew(paths));
    // Without pieces there is nothing to restore or discard, so this note would speak of a choice
    // that is not offered.
    if (!found.strays.isEmpty() && !found.pieces.isEmpty())
        text += QStringLiteral("\n\nIf you discard the work that can be read back, each link or entry that is not a "
                               "file goes too, the entry itself, never what it leads to; if you restore it, they stay "
                               "where they are.");
    return text;
}

} // namespace

bool trashable(const Found &found)
{
    if (!found.left.foreign.isEmpty())
        return true;
    // With no foreign files and nothing unreadable this is false; a list of kept copies alone
    // gives false too.
    return std::any_of(found.unreadable.cbegin(), found.unreadable.cend(),
                       [&](const QString &path) { return !recovery::keptcopy(found.left, path); });
}

QStringList trash(Found &found)
{
    // recovery::trash sees only `left`, so the lists go in before the call and are taken back
    // after it; messages built later then name what the lists hold now.
    found.left.unreadable = found.unreadable;
    found.left.strays = found.strays;
    const QStringList failed = recovery::trash(found.left);
    found.unreadable = found.left.unreadable;
    found.strays = found.left.strays;
    return failed;
}

QString unreadablemessage(const Found &found)
{
    QStringList parts;
    if (!found.unreadable.isEmpty())
        parts << unreadablelist(found);
    if (!found.left.foreign.isEmpty())
        parts << foreignlist(found);
    // When there are pieces, offermessage() says this instead, so it is not told twice.
    if (found.pieces.isEmpty() && found.left.notread > 0)
        parts << notreadline(found);
    return parts.join(QStringLiteral("\n\n"));
}

QString offermessage(const Found &found)
{
    QStringList kept;
    for (const Piece &piece : found.pieces) {
        switch (piece.kind) {
        case Kind::Editor:
            kept << QStringLiteral("\u2022 the page %1").arg(shown(QDir::toNativeSeparators(piece.name)));
            break;
        case Kind::Products:
            kept << QStringLiteral("\u2022 the product list (%1 products)").arg(piece.rows.size());
            break;
        case Kind::Profile:
            kept << QStringLiteral("\u2022 the account values");
            break;
        }
        // kept.last() is the line the switch has just added, so every kind must add one. A copy
        // gets fixed words because readcopy() sets no reason.
        if (piece.copy)
            kept.last() += QStringLiteral(", the version not written when the file on disk was kept as it was");
        else if (!piece.reason.isEmpty())
            kept.last() += QStringLiteral(", not written: ") + shown(piece.reason);
    }
    QString text = QStringLiteral("Tradewick did not end normally the last time this shop was open, and kept work "
                                  "that was not saved:\n\n%1\n\nRestore it, unsaved, or discard it?")
                       .arg(firstfew(kept));
    if (found.left.notread > 0)
        text += QStringLiteral("\n\n") + notreadline(found);
    if (!found.left.foreign.isEmpty())
        text += QStringLiteral("\n\n") + foreignlist(found);
    return text;
}

void discard(const Found &found)
{
    recovery::remove(found.left, recovery::Strays::Remove);
}

void restored(const Found &found, const QStringList &notrestored)
{
    recovery::Leftover left = found.left;
    // Counted as unreadable, these origins are left on disk by the removal. This is done on a copy
    // of `left`, so found itself stays as it was.
    left.unreadable << notrestored;
    recovery::remove(left, recovery::Strays::Keep);
}

ProfileEnd endsessionprofile(twfunctions::State &state, recovery::Run *run)
{
    const QByteArray bytes = textcodec::encode(profile::profiletext(state), state.profileformat);
    // A read-only state has nothing of its own to write, unless it became so by losing the lock:
    // then its values may still need keeping.
    if ((state.readonly && !state.lostlock) || !datafile::differs(state.profilestamp, bytes))
        return ProfileEnd::Unchanged;
    // Begins as a failure: when the file was changed on disk, no write is tried and this becomes
    // the reason kept with the values.
    Result<datafile::Written> saved = fail(FailureKind::Changed, state.profilefile);
    if (!datafile::changed(state.profilefile, state.profilestamp)) {
        UnattendedServices nobody;
        saved = profile::saveprofile(state, nobody);
    }
    if (saved)
        return *saved == datafile::Written::Unchanged ? ProfileEnd::Unchanged : ProfileEnd::Written;
    if (!run)
        return ProfileEnd::NotKept;
    recovery::Entry entry;
    entry.kind = Kind::Profile;
    entry.name = state.profilefile;
    entry.format = state.profileformat;
    // The same four values in the order checkvalues() expects at the next start, the number last
    // and as text.
    entry.values = QStringList{state.authcode, state.userid, state.useremail, QString::number(state.startupcollapsed)};
    entry.reason = failuretext(saved.error());
    // A keep that fails is held by the run for the shop folder's unsaved file.
    return run->keep(QStringLiteral("profile"), entry) ? ProfileEnd::Kept : ProfileEnd::NotKept;
}

} // namespace leftovers
