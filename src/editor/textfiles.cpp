#include "editor/textfiles.h"

#include "app/atomicfile.h"

#include <QFileInfo>

namespace twfunctions {

namespace {
const QString crlf = QStringLiteral("\r\n");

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

TextFileRead readtextfilewithformat(const QString &path)
{
    TextFileRead result;
    if (nofile(path)) {
        result.error = QStringLiteral("No file was chosen.");
        return result;
    }
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        // A new name typed into the open dialog: an empty file on disk and an empty page.
        if (auto error = atomicfile::createIfMissing(path)) {
            result.error = *error;
            return result;
        }
        result.ok = true;
        return result;
    }
    // Never an empty page for a file that cannot be read: a later Save would write it over the real file.
    return readexistingtextfile(path);
}

TextFileRead readexistingtextfile(const QString &path)
{
    TextFileRead result;
    const atomicfile::ReadResult read = atomicfile::readAll(path);
    if (read.status != atomicfile::ReadStatus::Ok) {
        result.error = read.error;
        return result;
    }
    result.text = textcodec::nonEmptyLinesCrLf(read.bytes, &result.format);
    result.ok = true;
    return result;
}

QString readtextfile(const QString &path)
{
    const TextFileRead read = readtextfilewithformat(path);
    return read.ok ? read.text : QString();
}

QString writetextfile(const QString &path, const QString &text, const TextFormat &format, QString *reason,
                      atomicfile::Target target, bool *inplace)
{
    if (nofile(path))
        return QString();
    const Result<atomicfile::Stored> stored = atomicfile::store(path, textcodec::encode(text + crlf, format), target);
    if (!stored) {
        if (reason)
            *reason = stored.error().reason;
        return QStringLiteral("Fail");
    }
    if (inplace)
        *inplace = !stored->atomic;
    return QStringLiteral("Pass");
}

QString fromeditorbox(const QString &rawText)
{
    QString out;
    out.reserve(rawText.size() + rawText.size() / 16);
    for (const QChar c : rawText) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n')
            out += crlf;
        else
            out += c;
    }
    return out;
}

bool confirmeditorquit(State &state, DesktopServices &services)
{
    if (!services.question(QStringLiteral("Quit without saving?"), QStringLiteral("Exit ?")))
        return false;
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
    if (state.editorcount > 0)
        --state.editorcount;
}

std::optional<EditorLayout> editorlayout(int width, int height)
{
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
