// The picture header reader: any bytes are read without a crash or a read past their end (the sanitizers watch), a
// refusal says why, and a picture it takes has sides within the bounds of its format.
#include "base/pictureheader.h"
#include "fuzzsupport.h"

using namespace twfunctions;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy of exactly the input's bytes, so that a read past them is seen.
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const Result<PictureHeader> header = readpictureheader(input);
    if (!header) {
        FUZZ_PROPERTY(!header.error().reason.isEmpty(), fuzz::shown(input));
        return 0;
    }
    FUZZ_PROPERTY(header->width > 0 && header->height > 0, fuzz::shown(input));
    if (header->format == PictureFormat::Jpeg) {
        FUZZ_PROPERTY(header->width <= 65535 && header->height <= 65535, fuzz::shown(input));
    } else {
        FUZZ_PROPERTY(header->width <= picturesidelimit && header->height <= picturesidelimit &&
                          qint64(header->width) * header->height <= pictureareamax,
                      fuzz::shown(input));
    }
    return 0;
}
