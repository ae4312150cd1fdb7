// Each page style's writers, in one table sized by the styles: the page, the item snippet and the two cart snippets.
#pragma once

#include "base/atomicfile.h"
#include "base/shopsettings.h"
#include "base/textcodec.h"
#include "base/twfunctions.h"
#include "wizard/pagepieces.h"

#include <QString>
#include <QStringList>

namespace wizard {

struct PageStyleWriters
{
    // The page's bytes, handed to `put` while they are made. `format` is how the library was stored, and on return
    // how the page is (the modern page is UTF-8 whatever the library); `notes` what the merchant is told about it.
    bool (*page)(const twfunctions::State &state, const QStringList &entries, const QString &javatext,
                 const PageOptions &options, TextFormat &format, PageNotes &notes, const atomicfile::Put &put);
    // The Button Foundry's snippets: one item's buy form, and the View Cart and Empty Cart forms.
    QString (*item)(const QString &entry, const twfunctions::State &state, const PageOptions &options);
    QString (*viewcart)(const twfunctions::State &state, const PageOptions &options);
    QString (*emptycart)(const twfunctions::State &state, const PageOptions &options);
};

// The writers of a style.
const PageStyleWriters &pagestylewriters(twfunctions::PageStyle style);

} // namespace wizard
