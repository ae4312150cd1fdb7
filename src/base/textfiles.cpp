/*
 * Carries a page between disk and a plain-text box: textcodec turns bytes into text and back,
 * atomicfile does the reading and storing, and a pair of converters handles the box's paragraph
 * marks. The format found on reading has to be handed back on writing, or the default UTF-8 is
 * used. Likewise, the character toeditorbox returns must reach fromeditorbox, because nothing here
 * remembers it between calls.
 */
#include "base/textfiles.h"

#include "base/atomicfile.h"

namespace twfunctions {

namespace {
const QString crlf = QStringLiteral("\r\n");

// Exact matches only: an empty path or two blanks goes on as an ordinary path.
bool nofile(const QString &path)
{
    return path == QLatin1String("Fail") || path == QLatin1String(" ");
}

} // namespace

Result<TextFile> readtextfilewithformat(const QString &path)
{
    if (nofile(path))
        return fail(FailureKind::Cancelled, path, QStringLiteral("No file was chosen."));
    if (atomicfile::absent(path)) {
        // A new name typed into the open dialog: an empty file on disk and an empty page.
        return atomicfile::createifmissing(path).map([] { return TextFile(); });
    }
    // Never an empty page for a file that cannot be read: a later Save would write it over the real file.
    return readexistingtextfile(path);
}

Result<TextFile> readexistingtextfile(const QString &path)
{
    return atomicfile::readall(path, maxtextfilebytes).map([](const QByteArray &bytes) {
        TextFile file;
        file.text = textcodec::nonemptylinescrlf(bytes, &file.format);
        return file;
    });
}

QString readtextfile(const QString &path)
{
    const Result<TextFile> read = readtextfilewithformat(path);
    // A file holding only empty lines gives "" too, so this answer cannot tell it from a failure.
    return read ? read->text : QString();
}

Result<atomicfile::Stored> writetext(const QString &path, const QString &text, const TextFormat &format,
                                     atomicfile::Target target)
{
    if (nofile(path))
        return fail(FailureKind::Cancelled, path, QStringLiteral("No file was chosen."));
    // Text already ending in CR LF gets a second one: "a\r\n" is stored as "a\r\n\r\n", and the
    // next read drops that empty line.
    return atomicfile::store(path, textcodec::encode(text + crlf, format), target);
}

Result<atomicfile::Stored> writetext(atomicfile::Place &place, const QString &text, const TextFormat &format,
                                     atomicfile::Target target)
{
    const QByteArray bytes = textcodec::encode(text + crlf, format);
    return atomicfile::store(
        place, [&bytes](const atomicfile::Put &put) { return put(bytes); }, target);
}

QString writetextfile(const QString &path, const QString &text, const TextFormat &format)
{
    const Result<atomicfile::Stored> written = writetext(path, text, format);
    if (written)
        return QStringLiteral("Pass");
    return written.error().kind == FailureKind::Cancelled ? QString() : QStringLiteral("Fail");
}

EditorBoxText toeditorbox(const QString &text, QChar paragraph)
{
    if (!text.contains(QChar::ParagraphSeparator))
        return {text, paragraph};
    const auto fits = [&text](QChar c) { return !c.isNull() && !text.contains(c); };
    // With no usable character given, the first free one is taken: a text holding U+2029 and
    // U+E000 gets U+E001.
    if (!fits(paragraph)) {
        paragraph = QChar();
        for (char16_t c = 0xE000; c <= 0xF8FF && paragraph.isNull(); ++c) {
            if (fits(QChar(c)))
                paragraph = QChar(c);
        }
    }
    if (paragraph.isNull())
        return {text, paragraph}; // the text holds every private-use character: the U+2029 become line ends
    QString boxed = text;
    boxed.replace(QChar::ParagraphSeparator, paragraph);
    return {boxed, paragraph};
}

QString fromeditorbox(const QString &rawtext, QChar paragraph)
{
    QString out;
    out.reserve(rawtext.size() + rawtext.size() / 16);
    for (const QChar c : rawtext) {
        // Tested before `paragraph`, as a U+2029 here is the box's own break: with U+E000 as
        // `paragraph`, "a", U+2029, "b", U+E000 becomes "a\r\nb", U+2029.
        if (c == QChar::ParagraphSeparator || c == u'\n')
            out += crlf;
        else if (c == paragraph && !paragraph.isNull())
            out += QChar::ParagraphSeparator;
        else
            out += c;
    }
    return out;
}

} // namespace twfunctions
