/*
 * Picks the functions that write a page style's page and snippets from a table indexed by the
 * style's enum value. The lambdas fit each snippet function to the table's one signature; the
 * classic ones first pass the library's parts and the shop's settings through shophtmlparts().
 */
#include "wizard/pagestyles.h"

#include "wizard/modernpage.h"
#include "wizard/pagegenerator.h"
#include "wizard/snippets.h"

#include <iterator>

namespace wizard {

using namespace twfunctions;

namespace {
bool modernpage(const State &state, const QStringList &entries, const QString &javatext, const PageOptions &options,
                TextFormat &format, PageNotes &notes, const atomicfile::Put &put)
{
    // The modern page is UTF-8 throughout: a library read as Windows-1252 is written in UTF-8 there.
    format.encoding = TextEncoding::Utf8;
    // By now format says UTF-8, whatever this returns.
    return makemodernpage(entries, javatext, state, options, put, &notes);
}

// In the enum's order: a style without its writers does not compile.
const PageStyleWriters writers[] = {
    {makeclassicpage,
     [](const QString &entry, const State &state, const PageOptions &options) {
         return itembuttonsnippet(entry, shophtmlparts(state.htmlparts, options.shop), state.authcode);
     },
     [](const State &state, const PageOptions &options) {
         return viewcartsnippet(shophtmlparts(state.htmlparts, options.shop), state.authcode);
     },
     [](const State &state, const PageOptions &options) {
         return emptycartsnippet(shophtmlparts(state.htmlparts, options.shop), state.authcode);
     }},
    {modernpage,
     [](const QString &entry, const State &state, const PageOptions &options) {
         return modernitemsnippet(entry, state, options.shop);
     },
     [](const State &state, const PageOptions &options) { return modernviewcartsnippet(state.authcode, options.shop); },
     [](const State &state, const PageOptions &options) {
         return modernemptycartsnippet(state.authcode, options.shop);
     }},
};
// Compares counts only: two rows in the wrong order would still compile.
static_assert(std::size(writers) == std::size_t(PageStyle::Count), "every page style has its writers");
} // namespace

const PageStyleWriters &pagestylewriters(PageStyle style)
{
    // A negative value turns into a huge one here, so it too fails the range check and gets row 0,
    // the classic page.
    const auto i = std::size_t(style);
    return writers[i < std::size(writers) ? i : 0];
}

} // namespace wizard
