/*
 * Builds the starting HTML pages, keeps the number of open editor windows within its limit, asks
 * before unsaved text is dropped and works out where the controls go. The count and the quit
 * answer live in the shared State, so a claim that returned true needs one matching release, and a
 * refused claim needs none.
 */
#include "editor/editorwindows.h"

namespace editor {

using namespace twfunctions;

namespace {
QString pagetemplate(bool markerinhead)
{
    QStringList lines{QStringLiteral("<HTML>"), QStringLiteral("<HEAD>"), QStringLiteral("<TITLE>"),
                      QStringLiteral("</TITLE>")};
    const QString marker = QStringLiteral("<!--Insert JavaScript below this line -->");
    if (markerinhead)
        lines << marker << QString() << QStringLiteral("</HEAD>");
    else
        lines << QStringLiteral("</HEAD>") << marker << QString();
    lines << QStringLiteral("<BODY>");
    for (int i = 0; i < 7; ++i)
        lines << QString();
    lines << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
    return lines.join(QStringLiteral("\r\n"));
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

bool confirmeditorquit(State &state, DesktopServices &services, const QString &file, const QString &window)
{
    // With several editor windows open, the question says which page it is about.
    QString detail = file.isEmpty() ? QStringLiteral("This new page has not been saved to a file.")
                                    : QStringLiteral("The changes to %1 are not saved.").arg(file);
    if (!window.isEmpty())
        detail = QStringLiteral("The window \u201c%1\u201d. ").arg(window) + detail;
    if (!services.question(QStringLiteral("Quit without saving?"), QStringLiteral("Exit ?"), detail))
        return false;
    state.quitconfirmed = true;
    return true;
}

bool claimeditorslot(State &state)
{
    ++state.editorcount;
    // With five open the count reaches 6, is refused and goes back to 5.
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
    // For a window 9000 by 6000 twips, text1 is 8700 wide and runs from 480 to 4980, text2 starts
    // 120 below it at 5100, and picture2left is 8100.
    const int text1height = height - 1500;
    layout.text1 = QRect(60, 480, width - 300, text1height); // centred between the frame's edges
    layout.text2 = QRect(60, text1height + 600, width - 300, 285);
    layout.picture2left = width - 900;
    return layout;
}

} // namespace editor
