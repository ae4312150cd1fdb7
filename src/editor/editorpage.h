// The page of one editor window as data: its file and encoding, the saved flag, whether the text differs from what
// was last loaded or saved, and the quit decision. The window shows it and reports the merchant's edits to it.
#pragma once

#include "base/textcodec.h"

#include <QString>

namespace editor {

class EditorPage
{
public:
    // A window opened on a text: a new page, or a file read for it (its encoding kept). Not saved yet.
    explicit EditorPage(const QString &text = QString(), const TextFormat &format = TextFormat());

    const QString &file() const { return path; } // the file last opened or saved here; empty for a new page
    const TextFormat &format() const { return encoding; }
    // The saved flag: true from a Save until the text changes.
    bool saved() const { return savedflag; }
    // Whether the text differs from what was last loaded, opened or saved here.
    bool differs(const QString &text) const { return text != baseline; }

    // The window's New: a new blank page is a new file, written in UTF-8.
    void newpage(const QString &text);
    // Open: the file's text and encoding; unsaved until it is saved here.
    void opened(const QString &file, const TextFile &read);
    // Save wrote the text to the file.
    void savedas(const QString &file, const QString &text);
    // The text in the box changed: a change after a Save is unsaved again (a change back to the saved text, or a
    // relayout that leaves it as it was, is not).
    void edited(const QString &text);

    // Whether closing asks "Quit without saving?" first: a text that differs from what was last loaded, opened or
    // saved here, not answered Yes already. An untouched template or Code View closes without a question.
    bool asksbeforequit(const QString &text) const { return differs(text) && !quitanswered; }
    // The merchant answered Yes: the close that follows asks nothing more.
    void quitconfirmed() { quitanswered = true; }

private:
    QString path;
    TextFormat encoding;
    QString baseline; // the text as last loaded, opened or saved
    bool savedflag = false;
    bool quitanswered = false;
};

} // namespace editor
