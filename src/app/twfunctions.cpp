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

    loadprofile(state);
    loadproductlines(state);

    if (state.productlinesnotloaded > 0) {
        services.message(QStringLiteral("The product file %1 has more than %2 product lines. The last %3 lines were "
                                        "not loaded; the product list will not write the file back without asking.")
                             .arg(QDir::toNativeSeparators(state.productfile))
                             .arg(maxproductlines)
                             .arg(state.productlinesnotloaded));
    }
}

} // namespace twfunctions
