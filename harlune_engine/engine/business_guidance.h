#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_model/apps/app_spec.h"

#include <QSet>
#include <QString>

#include <optional>

namespace harlune {

// The parts of a caller's system prompt that follow from the business apps' customer tools: which tool
// checks what is free and which saves a booking or an order, what each needs, how orders are taken, how
// callers follow up their own orders and bookings, and the built-in abilities left to the assistant. Tools
// are named to the model by their binding names; their roles come from the MCP tools' own names.
class BusinessGuidance {
public:
    // The sentence naming the built-in saving tools the assistant may use; "" for none.
    static QString abilityGuidance(const QSet<QString>& abilities);
    // Whether an app tool saves things of this kind ("booking" or "order"); any other kind has none.
    static bool hasAppFor(const ToolBindings& bindings, const QString& kind);
    // The abilities no app tool serves, so the built-in tool stays.
    static QSet<QString> abilitiesWithoutApp(const QSet<QString>& abilities, const ToolBindings& bindings);
    // How to use the apps' tools; "" without tools.
    static QString businessGuidance(const ToolBindings& bindings);
    static QString orderGuidance(const ToolBinding& order, bool hasBookingTool);
    // The labels of the booking tool's required inputs, joined with ", ".
    static QString bookingNeeds(const ToolBinding& booking);
    static QString followUpGuidance(bool hasOrders, const std::optional<QString>& preorder);
    // Whether the site's settings say the business is in the UK (its currency, else its address or phone).
    static bool ukSite(const AppSpec& spec);

    static const QString kUkPostcodeRule;
};

} // namespace harlune
