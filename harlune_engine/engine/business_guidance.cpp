/*
 * Writes the part of the agent's prompt that explains how to take bookings and orders with the
 * tools a business provides. businessGuidance picks the booking, order and check tools from the
 * bindings and adds sentences that fit their names and input schemas, so the same code serves
 * different businesses. abilityGuidance covers what is saved without such an app, and
 * abilitiesWithoutApp works out which abilities that is. The texts are fragments joined end to
 * end, so their leading and trailing spaces and punctuation are part of how they fit together.
 */
#include "harlune_engine/engine/business_guidance.h"

#include "harlune_engine/caller/call_postcode.h"
#include "harlune_engine/caller/write_key.h"
#include "platform/json/json_fields.h"

#include <QStringList>

namespace harlune {

using platform::fields::member;
using platform::fields::textForm;

namespace {

// Added for every business with tools, whether it takes bookings or orders. It ties "booked" or
// "placed" to the tool's "Done" answer, so the agent does not announce something that was never
// saved.
const QString kCollectDetails = QStringLiteral(
    R"(A day name (Saturday, tomorrow) is enough: take its date from the Dates list, never ask for the exact date. )"
    R"(A room, table or class for N people takes anyone up to N: fewer people always fit. Collect the details one )"
    R"(question at a time (no phone number given? use the number of this call), read them back ONCE ending with )"
    R"(only "Shall I place it?" or "Shall I book it?" (never another question in that turn), and as soon as the )"
    R"(caller says yes, call the tool in that same reply. Only say it is booked or placed after the tool answered )"
    R"("Done", and then say what it holds (day, time, people), from that answer; if it answers with a problem )"
    R"((e.g. that time is taken), tell the caller and offer what is free. Never repeat a confirmation you already )"
    R"(gave: if they ask again, just say yes, it is booked, in a few words.)");

// Starts with a space because it is added straight after another sentence at the end of
// businessGuidance. The rule about loose names is there so that a near match is looked up and not
// refused.
const QString kLookItUp = QStringLiteral(
    R"( Opening hours, prices and what is offered: look them up with the get_/list_ tools, never guess. Never say )"
    R"(something is not offered, not on the menu or not available without looking it up first with the list_ )"
    R"(tool (people say names loosely: "cut and beard" is "Cut & beard"). When you say you will check something, )"
    R"(call the tool in that same reply — never just say "let me check".)");

// Starts with a colon because it follows "is NOT a table booking", and ends without a full stop
// because orderGuidance continues the sentence with the choice to ask for, the conditional details
// and the name and phone.
const QString kOrderHead = QStringLiteral(
    R"(: never check tables for it. One of each item unless they say how many ("the falafel wrap" is one): never )"
    R"(ask how many of something they named. Ask what they would like first; only once you have the items ask )"
    R"(the rest, one question per reply (never two questions in the same reply). For an order get the items with )"
    R"(quantities)");

// Added only when the order tool has a "notes" input; otherwise the agent would be told to fill a
// field that does not exist.
const QString kOrderNotes = QStringLiteral(
    R"(A note about their food or order ("no onions", "extra spicy", "ring the bell") goes in its notes (with the )"
    R"(order, or with the change tool once it is placed): never as a message. )");

const QString kWhereIsMyOrder = QStringLiteral(
    R"(For "where is my order?" or a late delivery: say honestly and briefly what the system says (its status, )"
    R"(when it was placed and each step, the time given, how late), and, if it is on the way, how far away the )"
    R"(driver is in minutes and miles only — never where exactly the driver is, their route or anything about )"
    R"(the driver. Then offer what the restaurant's staff would: an urgent note to the restaurant (chase_my_), or )"
    R"(a person to call them back. Refunds or credit are never promised by you: a person decides. )");

// A schema's "properties" in their own order; an empty object when missing or of another type.
const Json& propertiesOf(const ToolBinding& tool) {
    // Static, so the reference returned for a tool without properties stays valid after the call.
    static const Json none = Json::object();
    const Json& properties = member(tool.tool.inputSchema(), "properties");
    return properties.is_object() ? properties : none;
}

QString descriptionOf(const Json& property) {
    return textForm(member(property, "description"));
}

// Takes the first match in binding order and skips null entries. With check_tables before
// check_rooms, the prefix "check_" gives check_tables, so the order of the bindings decides.
ToolBindingPtr firstNamed(const ToolBindings& bindings, const QString& prefix) {
    for (const ToolBindingPtr& binding : bindings)
        if (binding && binding->tool.name().startsWith(prefix))
            return binding;
    return nullptr;
}

// The day-and-time question of the tool that saves; "" when its inputs ask for neither.
QString dayAndTimeQuestion(const ToolBindingPtr& saver) {
    if (!saver)
        return {};
    // The question is derived from the wording of the input descriptions, not from their names, so
    // a tool is recognised by the date or time format it mentions.
    QStringList descriptions;
    for (const auto& [key, property] : propertiesOf(*saver).items())
        descriptions << descriptionOf(property);
    const QString joined = descriptions.join(u' ');
    QString word;
    // The time format is tested first because a tool that asks for both mentions both.
    // Descriptions with "YYYY-MM-DD" and "HH:MM" give "day and time"; "YYYY-MM-DD" alone gives
    // "day".
    if (joined.contains(QStringLiteral("HH:MM")))
        word = QStringLiteral("day and time");
    else if (joined.contains(QStringLiteral("YYYY-MM-DD")))
        word = QStringLiteral("day");
    else
        return {};
    return QStringLiteral("Ask the caller which ") + word +
           QStringLiteral(" they want; never suggest a day or time they did not ask for. ");
}

} // namespace

const QString BusinessGuidance::kUkPostcodeRule = QStringLiteral(
    " For this UK business, require a full UK postcode for delivery before saving an order or address. "
    "Normalise spelled letters and digits, and read back the full postcode with the space before the final "
    "digit and two letters (for example NN1 2AB). If incomplete or ambiguous (for example NN12 Ab), ask the "
    "caller to repeat or spell it; never guess or save it.");

// Returns an empty string when none of the three abilities is present, so the result can be added
// to a prompt without a check. The tools appear in the fixed order order, booking, message,
// whatever order the set has.
QString BusinessGuidance::abilityGuidance(const QSet<QString>& abilities) {
    QStringList tools;
    if (abilities.contains(QStringLiteral("order")))
        tools << QStringLiteral("place_order (orders)");
    if (abilities.contains(QStringLiteral("booking")))
        tools << QStringLiteral("book (bookings)");
    if (abilities.contains(QStringLiteral("message")))
        tools << QStringLiteral("take_message (messages)");
    if (tools.isEmpty())
        return {};
    // For the abilities order and message the sentence begins "You can save things for the
    // business with place_order (orders), take_message (messages)". The agent is told to wait for
    // the reply "Saved", so the tools named here must keep using that word.
    return QStringLiteral(" You can save things for the business with ") + tools.join(QStringLiteral(", ")) +
           QStringLiteral(
               R"(. When the caller has confirmed, you MUST call the tool; never say an order, booking )"
               R"(or message is confirmed, booked or passed on until the tool replied "Saved".)");
}

bool BusinessGuidance::hasAppFor(const ToolBindings& bindings, const QString& kind) {
    // Only bookings and orders can be covered by a business's own app. Any other kind, such as
    // "message", is answered with false before the tools are looked at.
    if (kind != QStringLiteral("booking") && kind != QStringLiteral("order"))
        return false;
    return toolKind(bindings, kind) != nullptr;
}

// Keeps the abilities that no bound tool covers. With order, booking and message and an app that
// has only a booking tool, order and message remain. This avoids two competing ways of saving the
// same thing in one prompt.
QSet<QString> BusinessGuidance::abilitiesWithoutApp(const QSet<QString>& abilities,
                                                    const ToolBindings& bindings) {
    QSet<QString> left;
    for (const QString& ability : abilities)
        if (!hasAppFor(bindings, ability))
            left.insert(ability);
    return left;
}

QString BusinessGuidance::businessGuidance(const ToolBindings& bindings) {
    // The business is named after the first binding's server, so an empty list or a null first
    // entry gives no guidance at all.
    if (bindings.empty() || !bindings.front())
        return {};
    const ToolBindingPtr booking = toolKind(bindings, QStringLiteral("booking"));
    const ToolBindingPtr order = toolKind(bindings, QStringLiteral("order"));
    const ToolBindingPtr check = firstNamed(bindings, QStringLiteral("check_"));

    // One long sentence is built here: each tool that exists adds a part starting with "; ", and
    // the ". " further down closes it. A missing tool leaves no gap in the text.
    QString text = QStringLiteral(" You answer for ") + bindings.front()->serverName +
                   QStringLiteral(". Its system is where bookings and orders are kept");
    if (check)
        text += QStringLiteral("; before offering a time or a room, call ") + check->fnName +
                QStringLiteral(" to see what is free (that only looks, it does not book, and it doesn't show "
                               "whether their booking is saved)");
    if (booking)
        text += QStringLiteral("; save a booking with ") + booking->fnName;
    if (order)
        text += QStringLiteral("; save an order with ") + order->fnName;
    text += QStringLiteral(". ");
    // The order text needs to know whether a booking tool exists, because an order is then set
    // apart from a "table booking" and otherwise from a plain "booking".
    if (order)
        text += orderGuidance(*order, booking != nullptr);
    if (booking)
        text += QStringLiteral("For a booking, ") + booking->fnName + QStringLiteral(" needs: ") +
                bookingNeeds(*booking) + QStringLiteral(" — ask for those, nothing it does not need. ");
    // The booking tool is asked first since it is the likelier one to need a day; the order tool
    // only stands in when there is no booking tool. With neither, the helper adds nothing.
    text += dayAndTimeQuestion(booking ? booking : order);
    text += kCollectDetails;
    // The follow-up rules are added only if callers can look up their own bookings or orders,
    // because those rules depend on a find_my_ tool.
    if (firstNamed(bindings, QStringLiteral("find_my_"))) {
        bool hasOrders = false;
        // The presence of an "order_number" input in any tool is what marks the business as
        // keeping orders that can be followed up, even if it has no tool for saving one.
        for (const ToolBindingPtr& binding : bindings)
            hasOrders = hasOrders || (binding && propertiesOf(*binding).contains("order_number"));
        const ToolBindingPtr preorder = firstNamed(bindings, QStringLiteral("preorder_my_"));
        text += QStringLiteral(" For a NEW booking or order never call the find_my_ tool.") +
                followUpGuidance(hasOrders, preorder ? std::optional(preorder->fnName) : std::nullopt) +
                QStringLiteral(" Never guess or assume details of someone's booking or order (time, table, "
                               "people, status): look them up first.");
    }
    return text + kLookItUp;
}

// Builds the order rules from the tool's schema in one pass: the first choice the caller must
// make, and the details that matter only for some choices. The schema's own descriptions become
// the wording, so they have to read well inside a sentence.
QString BusinessGuidance::orderGuidance(const ToolBinding& order, bool hasBookingTool) {
    const Json& properties = propertiesOf(order);
    std::optional<Json> choice;
    QStringList conditional;
    for (const auto& [key, property] : properties.items()) {
        // Only the first property with a list of allowed values is taken, and one that carries a
        // "manager" key is passed over. Later lists are not asked for.
        if (!choice && member(property, "enum").is_array() &&
            !(property.is_object() && property.contains("manager")))
            choice = property;
        QString description = descriptionOf(property);
        if (description.contains(QStringLiteral("only for"))) {
            // The marker has 16 characters including its leading space. "address, only for
            // delivery (then required)" becomes "address, only for delivery", which suits a prompt
            // better than the schema's note.
            const qsizetype at = description.indexOf(QStringLiteral(" (then required)"));
            if (at >= 0)
                description.remove(at, qsizetype(16));
            conditional << description;
        }
    }

    QString text = QStringLiteral("An order of food or products is NOT a ") +
                   (hasBookingTool ? QStringLiteral("table booking") : QStringLiteral("booking")) +
                   kOrderHead;
    if (choice) {
        QStringList values;
        for (const Json& value : member(*choice, "enum"))
            values << textForm(value);
        // A property described as "how they want it" with the values delivery and collection adds
        // ", ask how they want it (delivery / collection)".
        text += QStringLiteral(", ask ") + descriptionOf(*choice) + QStringLiteral(" (") +
                values.join(QStringLiteral(" / ")) + u')';
    }
    if (!conditional.isEmpty())
        text += QStringLiteral(" (") + conditional.join(QStringLiteral("; ")) + u')';
    text +=
        QStringLiteral(", the name and phone, read it back with the total once, asking only whether to place "
                       "it (no other question in that turn), then save it once they say yes. ");
    if (properties.contains("notes"))
        text += kOrderNotes;
    // The tool is called again with the complete order, not with the added item alone. A caller
    // with one wrap who adds a Coke leads to a call holding the wrap and the Coke.
    return text +
           QStringLiteral(
               R"(Something added to it or changed after it is saved ("add a Coke", "make it two") is )"
               R"(saved again with )") +
           order.fnName +
           QStringLiteral(" with the whole order now: that updates the same order, never a second one. ");
}

// Lists the required inputs of the booking tool in the order of its properties, not of the
// "required" list. Optional inputs are left out, because the text built from this tells the agent
// to ask for nothing else.
QString BusinessGuidance::bookingNeeds(const ToolBinding& booking) {
    QSet<QString> required;
    for (const Json& key : member(booking.tool.inputSchema(), "required"))
        required.insert(textForm(key));
    static const QStringList cuts{QStringLiteral(" (YYYY"), QStringLiteral(" (HH"), QStringLiteral(": ")};
    QStringList needs;
    for (const auto& [key, property] : propertiesOf(booking).items()) {
        const QString name = QString::fromStdString(key);
        if (!required.contains(name))
            continue;
        // A required input without a description falls back to its key, so it still appears in the
        // list and is not forgotten.
        const Json& described = member(property, "description");
        QString label = described.is_null() ? name : textForm(described);
        qsizetype end = label.size();
        // The earliest cut wins, whichever pattern it is. "date (YYYY-MM-DD)" becomes "date", and
        // "time (HH:MM): when they arrive" becomes "time", since " (HH" comes before ": ". A label
        // without a match stays whole.
        for (const QString& cut : cuts) {
            const qsizetype at = label.indexOf(cut);
            if (at >= 0 && at < end)
                end = at;
        }
        needs << label.left(end);
    }
    return needs.join(QStringLiteral(", "));
}

// Explains how callers may ask about, change or cancel what they already have. Reading needs the
// caller's number or matching details, while changing also needs a detail the caller says
// themselves. hasOrders adds the parts on order numbers, delivery status and new totals.
QString BusinessGuidance::followUpGuidance(bool hasOrders, const std::optional<QString>& preorder) {
    QString text = QStringLiteral(" Callers following up their own");
    if (hasOrders)
        text += QStringLiteral(" order or");
    text += QStringLiteral(
        " booking: look it up with the find_my_ tool first (calling from the number on it is enough to read "
        "it; "
        "from another or a withheld number, ask for the order number and the name or postcode on it). Never "
        "say "
        "the name, address, postcode, number or order number on it first: the caller says them. Never tell "
        "anyone about another person's order or booking. ");
    if (hasOrders)
        text += kWhereIsMyOrder;
    text +=
        QStringLiteral("To change or cancel one, the caller must also say one detail themselves (the name it "
                       "is under");
    // Closes the bracket's list of accepted details: "the name it is under, its postcode or its
    // order number" with orders, and "the name it is under or its postcode" without. The closing
    // bracket comes with the next text.
    text +=
        hasOrders ? QStringLiteral(", its postcode or its order number") : QStringLiteral(" or its postcode");
    text += QStringLiteral(
        "); check that detail with the find_my_ tool as soon as they say it, and if it doesn't "
        "match, say so and don't offer the change; read the change back");
    if (hasOrders)
        text += QStringLiteral(" with the new total");
    text += QStringLiteral(
        " and only call change_my_ or cancel_my_ once they agree. If the system says it can't be "
        "done by phone, say why in a few words and offer what it suggests. ");
    // Only added when a preorder_my_ tool is bound. It keeps food for a booked table apart from
    // new orders, which would otherwise go through the order tool.
    if (preorder)
        text +=
            QStringLiteral("Food for their table booking is pre-ordered with ") + *preorder +
            QStringLiteral(" (paid at the restaurant; never as a new order): it answers with the dishes to "
                           "read back; it is added only once they say yes. ");
    return text +
           QStringLiteral("If they can't be verified, help only with general questions (opening hours, the "
                          "menu) and offer a callback to the number on it (chase_my_ with callback true).");
}

// Tries three signs from the strongest to the weakest: currency, address, phone. A site value that
// is missing reads as an empty string and lets the next sign decide.
bool BusinessGuidance::ukSite(const AppSpec& spec) {
    const auto setting = [&spec](std::string_view key) {
        const std::string* value = spec.siteValue(key);
        return value ? QString::fromStdString(*value) : QString();
    };
    const QString currency = platform::fields::trimmed(setting("currency")).toLower();
    // A stated currency settles the matter. " GBP " is trimmed and lowercased to "gbp" and gives
    // true, while "EUR" gives false even if the phone number starts with +44.
    if (!currency.isEmpty())
        return currency == QStringLiteral("gbp") || currency == QStringLiteral("£");
    // One possible postcode in the address is enough; the phone number is looked at only when
    // there is none.
    if (!CallPostcode::candidates(setting("address")).isEmpty())
        return true;
    return setting("phone").startsWith(QStringLiteral("+44"));
}

} // namespace harlune
