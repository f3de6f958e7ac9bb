#pragma once

#include "harlune_apps/qr_cards/qr_box.h"
#include "platform/json/json.h"

#include <QStringList>

#include <optional>

namespace harlune {

// The fixed limits a card document must meet for its code to scan: each problem is one plain sentence
// for the owner. The rules read the document JSON as the card builder writes it and never fail: a
// missing or unreadable value takes the meaning its rule gives it.
class QrCardRules {
public:
    // The problems in a fixed order (code, quiet zone, contrast, module, size, edge, round edge, then what
    // is drawn over the code); empty when the card passes. Linear in the number of drawing steps.
    static QStringList check(const Json& document);

    // The area a drawing step covers, for the overlap rule; nothing for steps without a box ("clip",
    // "qr") and for anything that is not an object.
    static std::optional<QrBox> bounds(const Json& op);
};

} // namespace harlune
