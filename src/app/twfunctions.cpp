#include "app/twfunctions.h"

#include "app/atomicfile.h"
#include "products/productfile.h"
#include "profile/profile.h"

#include <QDir>
#include <QFileInfo>

namespace twfunctions {

QString getapppath(const QString &directory)
{
    QString path = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

void startup(State &state, DesktopServices &services, const QString &directory, MissingFiles missing)
{
    state.quitconfirmed = false;
    state.editorcount = 0;
    state.hintpending = true;
    state.productcount = 1;

    state.apppath = getapppath(directory);
    state.javafile = state.apppath + javafilename;
    state.productfile = state.apppath + productfilename;
    state.profilefile = state.apppath + profilefilename;

    // A missing product file or profile is created empty; a step that fails is skipped.
    if (missing == MissingFiles::Create) {
        atomicfile::createIfMissing(state.productfile);
        atomicfile::createIfMissing(state.profilefile);
    }

    buildhtmlparts(state);

    // A data file that is there but cannot be read is the one failure start-up tells the merchant about, since
    // the windows would otherwise show an empty account or product list as if nothing had been kept.
    const std::optional<QString> profileerror = loadprofile(state);
    const std::optional<QString> producterror = loadproductlines(state);
    if (profileerror) {
        services.message(QStringLiteral("The profile %1 could not be read: %2")
                             .arg(QDir::toNativeSeparators(state.profilefile), *profileerror));
    }
    if (producterror) {
        services.message(QStringLiteral("The product file %1 could not be read: %2")
                             .arg(QDir::toNativeSeparators(state.productfile), *producterror));
    }

    if (state.productlinesnotloaded > 0) {
        services.message(QStringLiteral("The product file %1 has more than %2 product lines. The last %3 lines were "
                                        "not loaded; the product list will not write the file back without asking.")
                             .arg(QDir::toNativeSeparators(state.productfile))
                             .arg(maxproductlines)
                             .arg(state.productlinesnotloaded));
    }
}

} // namespace twfunctions
