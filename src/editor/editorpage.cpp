/*
 * Each change of page moves the baseline that later text is compared with. Only a save raises the
 * saved flag, and the first edit away from the saved text drops it.
 */
#include "editor/editorpage.h"

namespace editor {

EditorPage::EditorPage(const QString &text, const TextFormat &format) : encoding(format), baseline(text) {}

void EditorPage::newpage(const QString &text)
{
    path.clear();
    encoding = TextFormat();
    baseline = text;
}

void EditorPage::opened(const QString &file, const TextFile &read)
{
    path = file;
    encoding = read.format;
    baseline = read.text;
    savedflag = false;
}

void EditorPage::savedas(const QString &file, const QString &text)
{
    path = file;
    baseline = text;
    savedflag = true;
}

void EditorPage::edited(const QString &text)
{
    if (savedflag && text != baseline)
        savedflag = false;
}

} // namespace editor
