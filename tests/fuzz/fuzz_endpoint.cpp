// The JavaScript library: any file is read as its lines without the empty ones, each ended by CR LF, and the
// cart endpoint it names (tradewickCartUrl) is a host, with its port, or nothing.
#include "base/javafile.h"
#include "base/pagewarnings.h"
#include "base/textcodec.h"
#include "fuzzsupport.h"

#include <QUrl>

using namespace twfunctions;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    State state;
    state.javafile = fuzz::writescratch(QStringLiteral("javaTW.js"), input);
    fuzz::QuietServices services;
    const QString text = loadjavafile(state, services);
    FUZZ_PROPERTY(services.messages.isEmpty(), fuzz::shown(input));
    QStringList lines = textcodec::splitlines(textcodec::decode(input));
    lines.removeIf([](const QString &line) { return line.isEmpty(); });
    FUZZ_PROPERTY(text == textcodec::joincrlf(lines), fuzz::shown(input));

    const QString host = librarycarthost(text);
    if (!host.isEmpty()) {
        // A host as a browser would take it (an international name stays in its own letters): no blank, control
        // character, quote, slash or other character that ends a host in an address.
        for (const QChar c : host)
            FUZZ_PROPERTY(!c.isSpace() && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format &&
                              !QStringView(u"/\\\"'<>@?#%").contains(c),
                          fuzz::shown(input) + QStringLiteral(" gave ") + fuzz::shown(host));
        const QUrl url(QStringLiteral("http://") + host + QStringLiteral("/"), QUrl::StrictMode);
        FUZZ_PROPERTY(url.isValid() && !url.host().isEmpty(),
                      fuzz::shown(input) + QStringLiteral(" gave ") + fuzz::shown(host));
    }
    // The warning names both hosts, or nothing when they agree.
    if (const std::optional<QString> warning = carthostwarning(text, QStringLiteral("http")))
        FUZZ_PROPERTY(!host.isEmpty() && warning->contains(host), fuzz::shown(input));
    // A page posting over https changes the library's address by its scheme alone, host kept; one over http not at
    // all.
    FUZZ_PROPERTY(librarywithscheme(text, QStringLiteral("http")) == text, fuzz::shown(input));
    const QString secured = librarywithscheme(text, QStringLiteral("https"));
    FUZZ_PROPERTY(secured == text || (secured.size() == text.size() + 1 && librarycarthost(secured) == host),
                  fuzz::shown(input));
    return 0;
}
