// The shop settings' reader and writer: any file is read without a crash and, once written back, reads the same and
// writes the same bytes again; any title (the input as text) is written and read back exactly.
#include "base/shopsettings.h"
#include "fuzzsupport.h"

using namespace twfunctions;

namespace {
QString shownsettings(const ShopSettings &settings)
{
    return fuzz::shown(
        QStringList{pagestylename(settings.style), settings.title, settings.lang, settings.currency}.join(u'|'));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzz::writescratch(shopsettingsname, input);

    // A hand-written file: read (or refused with a reason), then written back and read again alike.
    if (const Result<ShopSettings> read = readshopsettings(path)) {
        FUZZ_PROPERTY(writeshopsettings(path, *read).has_value(), fuzz::shown(input));
        const QByteArray written = fuzz::readfile(path);
        const Result<ShopSettings> again = readshopsettings(path);
        FUZZ_PROPERTY(again && *again == *read, fuzz::shown(input) + QStringLiteral(": ") + shownsettings(*read) +
                                                    QStringLiteral(" read back as ") +
                                                    (again ? shownsettings(*again) : QStringLiteral("a failure")));
        FUZZ_PROPERTY(writeshopsettings(path, *again).has_value() && fuzz::readfile(path) == written,
                      fuzz::shown(written));
    }

    // The input as the shop's name: back exactly as it was given.
    const ShopSettings named{PageStyle::Modern, QString::fromUtf8(input), QString(), QString()};
    FUZZ_PROPERTY(writeshopsettings(path, named).has_value(), fuzz::shown(input));
    const Result<ShopSettings> back = readshopsettings(path);
    FUZZ_PROPERTY(back && back->title == named.title,
                  fuzz::shown(named.title) + QStringLiteral(" read back as ") +
                      (back ? fuzz::shown(back->title) : QStringLiteral("a failure")));
    return 0;
}
