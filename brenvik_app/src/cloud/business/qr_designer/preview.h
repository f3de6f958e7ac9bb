#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QVariantMap>

namespace brenvik {

// The preview panel as view data: its status line, which of its parts show and which buttons are on. It
// keeps nothing; the designer hands it its state on every change.
class QrPreview {
public:
    // How many cards are drawn at most.
    static constexpr int shownCards = 3;

    // The last applied preview passed its scan check, gave cards, and no newer one is pending.
    static bool ready(bool scanOk, int cardCount, bool updating);

    // {statusText, progressShown, emptyShown, showingLine, refreshShown, refreshEnabled, downloadsEnabled,
    // saveEnabled}; `showingLine` is empty unless more cards are made than drawn.
    static QVariantMap panel(int cardCount, bool updating, bool scanOk, bool busy, const QString& wording);

    // A card document's width over its height, 1 when either is missing or not above zero.
    static double aspectOf(const Json& doc);
};

} // namespace brenvik
