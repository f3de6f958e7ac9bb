// Feeds arbitrary UTF-16 text to the Persian digit conversion and to the message template filler.
#include "brenvik_app/l10n/message_catalogue.h"
#include "brenvik_app/l10n/message_format.h"
#include "brenvik_app/l10n/persian_digits.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    const QString converted = brenvik::persianDigits(text);
    if (!text.contains(QChar(brenvik::spanOpen)) && converted.size() < text.size())
        __builtin_trap(); // without spans, nothing is ever dropped
    const QVariantMap values{{QStringLiteral("x"), text}, {QStringLiteral("n"), qint64(size)}};
    brenvik::fillTemplate(text, values, brenvik::PluralRules::Persian);
    brenvik::templateNames(text);
    brenvik::MessageCatalogue::parse(text, text);
    return 0;
}
