/*
 * Carries page text between disk, the edit box and the rest of the program, and holds the editor
 * windows' shared rules. Reading yields the text together with its stored format, and writing
 * needs that format back to encode the text the same way. Text bound for the box goes through
 * toeditorbox, and the character it returns must be given to fromeditorbox when the text comes out
 * again.
 */
#include "editor/textfiles.h"

#include "app/atomicfile.h"

namespace twfunctions {

namespace {
const QString crlf = QStringLiteral("\r\n");

// The dialog procedures answer "Fail" in place of a path, so that word must not reach the disk as
// a file name; a single space counts as no file too.
bool nofile(const QString &path)
{
    return path == QLatin1String("Fail") || path == QLatin1String(" ");
}

QString pagetemplate(bool markerInHead)
{
    QStringList lines{QStringLiteral("<HTML>"), QStringLiteral("<HEAD>"), QStringLiteral("<TITLE>"),
                      QStringLiteral("</TITLE>")};
    const QString marker = QStringLiteral("<!--Insert JavaScript below this line -->");
    if (markerInHead)
        lines << marker << QString() << QStringLiteral("</HEAD>");
    else
        lines << QStringLiteral("</HEAD>") << marker << QString();
    lines << QStringLiteral("<BODY>");
    for (int i = 0; i < 7; ++i)
        lines << QString();
    lines << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
    return lines.join(crlf);
}
} // namespace

QString mainpagetemplate()
{
    return pagetemplate(true);
}

QString editorpagetemplate()
{
    return pagetemplate(false);
}

Result<TextFile> readtextfilewithformat(const QString &path)
{
    if (nofile(path))
        return fail(FailureKind::Cancelled, path, QStringLiteral("No file was chosen."));
    if (atomicfile::absent(path)) {
        // A new name typed into the open dialog: an empty file on disk and an empty page.
        return atomicfile::createIfMissing(path).map([] { return TextFile(); });
    }
    // Never an empty page for a file that cannot be read: a later Save would write it over the real file.
    return readexistingtextfile(path);
}

Result<TextFile> readexistingtextfile(const QString &path)
{
    return atomicfile::readAll(path).map([](const QByteArray &bytes) {
        TextFile file;
        file.text = textcodec::nonEmptyLinesCrLf(bytes, &file.format);
        return file;
    });
}

QString readtextfile(const QString &path)
{
    const Result<TextFile> read = readtextfilewithformat(path);
    // An unreadable file and an empty one look the same to the caller here.
    return read ? read->text : QString();
}

Result<atomicfile::Stored> writetext(const QString &path, const QString &text, const TextFormat &format,
                                     atomicfile::Target target)
{
    if (nofile(path))
        return fail(FailureKind::Cancelled, path, QStringLiteral("No file was chosen."));
    // The page text carries no line end after its last line, so one is added: "A" is stored as A
    // CR LF, and an empty page as a lone CR LF.
    return atomicfile::store(path, textcodec::encode(text + crlf, format), target);
}

QString writetextfile(const QString &path, const QString &text, const TextFormat &format)
{
    const Result<atomicfile::Stored> written = writetext(path, text, format);
    if (written)
        return QStringLiteral("Pass");
    // Three answers: "Pass", "Fail" for an error, and an empty string when no file was chosen.
    return written.error().kind == FailureKind::Cancelled ? QString() : QStringLiteral("Fail");
}

EditorBoxText toeditorbox(const QString &text, QChar paragraph)
{
    // The edit box takes U+2029 as a line break, so one that belongs to the text would come back
    // as CR LF unless another character carries it through.
    if (!text.contains(QChar::ParagraphSeparator))
        return {text, paragraph};
    // The carrier must not occur in the text already, or its real occurrences would turn into
    // U+2029 on the way back.
    const auto fits = [&text](QChar c) { return !c.isNull() && !text.contains(c); };
    if (!fits(paragraph)) {
        paragraph = QChar();
        // Takes the first free private-use character: if the text holds U+E000 but not U+E001, the
        // result is U+E001.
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

QString fromeditorbox(const QString &rawText, QChar paragraph)
{
    QString out;
    // Each line end grows from one character to two, so 1600 characters get room for 100 line ends
    // before the string must grow.
    out.reserve(rawText.size() + rawText.size() / 16);
    for (const QChar c : rawText) {
        // Breaks are matched before the carrier, so a U+2029 made by the next branch is not taken
        // for one. With U+E000 as carrier, A U+2029 B U+E000 C becomes A CR LF B U+2029 C.
        if (c == QChar::ParagraphSeparator || c == u'\n')
            out += crlf;
        else if (c == paragraph && !paragraph.isNull())
            out += QChar::ParagraphSeparator;
        else
            out += c;
    }
    return out;
}

bool confirmeditorquit(State &state, DesktopServices &services, const QString &file, const QString &window)
{
    // With several editor windows open, the question says which page it is about.
    QString detail = file.isEmpty() ? QStringLiteral("This new page has not been saved to a file.")
                                    : QStringLiteral("The changes to %1 are not saved.").arg(file);
    if (!window.isEmpty())
        detail = QStringLiteral("The window \u201c%1\u201d. ").arg(window) + detail;
    if (!services.question(QStringLiteral("Quit without saving?"), QStringLiteral("Exit ?"), detail))
        return false;
    // Set on Yes alone; a No leaves the flag as it was.
    state.quitconfirmed = true;
    return true;
}

bool claimeditorslot(State &state)
{
    ++state.editorcount;
    if (state.editorcount <= maxeditorwindows)
        return true;
    --state.editorcount;
    return false;
}

void releaseeditorslot(State &state)
{
    // Stopping at zero keeps a surplus release from making the count negative, which would let
    // more than the permitted windows open.
    if (state.editorcount > 0)
        --state.editorcount;
}

std::optional<EditorLayout> editorlayout(int width, int height)
{
    // At 1500 twips or less the text box would have no height left, so no layout is given; at 1501
    // it is 1 twip high.
    if (height <= 1500)
        return std::nullopt;
    EditorLayout layout;
    const int text1height = height - 1500;
    layout.text1 = QRect(60, 480, width - 300, text1height); // centred between the frame's edges
    layout.text2 = QRect(60, text1height + 600, width - 300, 285);
    layout.picture2left = width - 900;
    return layout;
}

} // namespace twfunctions
