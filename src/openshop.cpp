/*
 * Sets up the shared State for one shop, reads its profile and product lines, then tells the
 * merchant what did not come through. The order matters: counters and paths come first, missing
 * files are made before the reads, and messages wait until both reads are done. A failed read is
 * reported but stops nothing, so the caller gets no result to test. Lines that were left out are
 * reported from the lists and the count in State.
 */
#include "openshop.h"

#include "base/atomicfile.h"
#include "products/productfile.h"
#include "profile/profile.h"
#include "wizard/htmlparts.h"

#include <QDir>

using namespace twfunctions;
using namespace profile;
using namespace products;
using namespace wizard;

void openshop(twfunctions::State &state, DesktopServices &services, const QString &directory, MissingFiles missing)
{
    state.quitconfirmed = false;
    state.editorcount = 0;
    state.hintpending = true;
    // loadproductlines only adds to this count and never resets it: a file of 3 lines ends at 4.
    // Without the reset, a second opening would count on from the last shop.
    state.productcount = 1;

    state.apppath = getapppath(directory);
    state.javafile = state.apppath + javafilename;
    state.productfile = state.apppath + productfilename;
    state.profilefile = state.apppath + profilefilename;

    // A missing product file or profile is created empty; a step that fails is skipped.
    if (missing == MissingFiles::Create) {
        (void)atomicfile::createifmissing(state.productfile);
        (void)atomicfile::createifmissing(state.profilefile);
    }

    state.htmlparts = buildhtmlparts();

    // A data file that is there but cannot be read is the one failure start-up tells the merchant about, since
    // the windows would otherwise show an empty account or product list as if nothing had been kept.
    const Result<> profile = loadprofile(state);
    // Read even when the profile failed, so one bad file does not cost the merchant the other.
    const Result<> products = loadproductlines(state);
    if (!profile) {
        services.message(QStringLiteral("The profile %1 could not be read: %2")
                             .arg(QDir::toNativeSeparators(state.profilefile), failurereason(profile.error())));
    }
    if (!products) {
        services.message(QStringLiteral("The product file %1 could not be read: %2")
                             .arg(QDir::toNativeSeparators(state.productfile), failurereason(products.error())));
    }

    // Zero after a failed read too, since loadproductlines clears it first. With 2403 lines to
    // load, 2400 are kept and 3 are named here.
    if (state.productlinesnotloaded > 0) {
        services.message(QStringLiteral("The product file %1 has more than %2 product lines. The last %3 lines were "
                                        "not loaded; the product list will not write the file back without asking.")
                             .arg(QDir::toNativeSeparators(state.productfile))
                             .arg(maxproductlines)
                             .arg(state.productlinesnotloaded));
    }
    auto numbers = [](const QList<int> &lines) {
        QStringList text;
        for (int n : lines)
            text << QString::number(n);
        return text.join(QStringLiteral(", "));
    };
    if (!state.productlinestoolong.isEmpty()) {
        services.message(QStringLiteral("The product file %1 has lines longer than 64 KiB, which were left out: "
                                        "line %2. The product list will not write the file back without asking.")
                             .arg(QDir::toNativeSeparators(state.productfile), numbers(state.productlinestoolong)));
    }
    if (!state.profiletoolong.isEmpty()) {
        services.message(QStringLiteral("The profile %1 has lines longer than 64 KiB, which were not read: line %2.")
                             .arg(QDir::toNativeSeparators(state.profilefile), numbers(state.profiletoolong)));
    }
}
