#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

namespace harlune::desk {

// Milliseconds as seconds with one decimal ("1.5 s"); "–" for anything that is not a number.
QString secondsText(const Json& value);

// A turn is slow when its first words took more than 5 s or its whole answer more than 25 s.
bool isSlowTurn(const std::optional<Json>& timing);

// The scenario's intent as people read it: "journey_" dropped, underscores as spaces.
QString intentText(const Json& intent);

// One speech bubble of a test conversation.
struct Bubble {
    bool assistant = false;
    QString label;
    QString words;
    QString facts;
    bool slow = false;
    QString theySaid;

    QVariantMap toVariant() const;
};

// What one turn shows: a bubble, or for a hand-over the words before it, the pill naming the next agent
// and that agent's bubble. `pill` is empty for bubbles.
struct TurnPart {
    std::optional<Bubble> bubble;
    QString pill;
};

std::vector<TurnPart> turnBubble(const QString& turn, const std::optional<Json>& timing);

// The same as QML reads it: a list of {kind: "bubble"|"pill", ...}.
QVariantList turnBubbleParts(const QString& turn, const std::optional<Json>& timing);

} // namespace harlune::desk
