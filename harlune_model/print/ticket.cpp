/*
 * Turns tickets into JSON and back. Writing leaves out whatever equals its default, and reading
 * fills those gaps again, so a ticket survives the round trip. Ticket::fromJson passes each entry
 * to ticketLineFromJson, which picks the kind from "t" and takes the values through the small
 * helpers at the top. Those helpers are lenient and fall back to defaults; an empty result drops
 * one line, while a TicketReadError leaves both functions and gives up the whole ticket.
 */
#include "harlune_model/print/ticket.h"

#include "platform/json/json_fields.h"

#include <string>
#include <utility>

namespace harlune {

namespace {

// Counted in UTF-8 bytes, and applied only to serialised lists and objects.
constexpr std::size_t kTicketTextFormCap = 64 * 1024;
constexpr int kTicketTextFormDepth = 64;

// Whether a container nests deeper than the limit, found without recursion.
bool ticketValueTooDeep(const Json& value) {
    // Containers still to be visited, each with its level; the value itself is level 1. The list
    // lives on the heap, so deep input can't exhaust the call stack here.
    std::vector<std::pair<const Json*, int>> open{{&value, 1}};
    while (!open.empty()) {
        const auto [node, depth] = open.back();
        open.pop_back();
        if (!node->is_structured())
            continue;
        // For 65 nested arrays the innermost arrives with depth 65 and ends the search; 64 pass.
        if (depth > kTicketTextFormDepth)
            return true;
        for (const Json& child : *node)
            if (child.is_structured())
                open.emplace_back(&child, depth + 1);
    }
    return false;
}

// The text form of any value. Serialising a nested value recurses once per level, so values nested
// deeper than the limit count as empty rather than risk the stack; what is kept is capped.
QString ticketTextForm(const Json& value) {
    // A string is returned as it stands, without JSON quotes and without the cap.
    if (value.is_string())
        return platform::stringOf(value);
    if (!value.is_structured())
        return platform::fields::textForm(value);
    // Has to come before dumpJson, which is the call that recurses.
    if (ticketValueTooDeep(value))
        return QString();
    std::string text = platform::dumpJson(value);
    if (text.size() > kTicketTextFormCap) {
        std::size_t end = kTicketTextFormCap;
        // text[end] is the first byte to be dropped; it exists, as the text is longer than the
        // cap. If an é fills bytes 65535 and 65536, that byte is 0xA9, a continuation, so end
        // steps back to the lead byte and the whole é goes.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end; // never cut a UTF-8 sequence in two
        text.resize(end);
    }
    return platform::toQString(text);
}

QString ticketTextAt(const Json& line, const char* key) {
    return ticketTextForm(platform::fields::member(line, key));
}

bool ticketFlagAt(const Json& line, const char* key) {
    // Compares with the JSON value true, so 1 and "true" both count as false.
    return platform::fields::member(line, key) == Json(true);
}

// Enumerations are looked up only by an exact string name.
template <typename Enum>
Enum ticketEnumAt(const Json& line, const char* key, std::optional<Enum> (*named)(const QString&),
                  Enum fallback) {
    const Json& value = platform::fields::member(line, key);
    if (!value.is_string())
        return fallback;
    // A string that names no enumerator, such as "huge", gives the fallback too.
    return named(platform::stringOf(value)).value_or(fallback);
}

// Shared by texts and pairs, so both write "bold" before "size" and omit them in the same cases.
void putTicketLook(Json& line, bool bold, TicketSize size) {
    if (bold)
        line["bold"] = true;
    if (size != TicketSize::normal)
        line["size"] = platform::toStdString(ticketSizeName(size));
}

} // namespace

QString ticketAlignName(TicketAlign align) {
    switch (align) {
    case TicketAlign::center:
        return QStringLiteral("center");
    case TicketAlign::right:
        return QStringLiteral("right");
    case TicketAlign::left:
        break;
    }
    // Serves left and also any value outside the enumerators.
    return QStringLiteral("left");
}

QString ticketSizeName(TicketSize size) {
    switch (size) {
    case TicketSize::tall:
        return QStringLiteral("tall");
    case TicketSize::big:
        return QStringLiteral("big");
    case TicketSize::normal:
        break;
    }
    return QStringLiteral("normal");
}

QString ticketStyleName(TicketStyle style) {
    return style == TicketStyle::kitchen ? QStringLiteral("kitchen") : QStringLiteral("full");
}

// Looks the name up through ticketAlignName, so each spelling exists once. A new enumerator has to
// join this list too, or it would be written but not read back.
std::optional<TicketAlign> ticketAlignNamed(const QString& name) {
    for (TicketAlign align : {TicketAlign::left, TicketAlign::center, TicketAlign::right})
        if (name == ticketAlignName(align))
            return align;
    return std::nullopt;
}

std::optional<TicketSize> ticketSizeNamed(const QString& name) {
    for (TicketSize size : {TicketSize::normal, TicketSize::tall, TicketSize::big})
        if (name == ticketSizeName(size))
            return size;
    return std::nullopt;
}

std::optional<TicketStyle> ticketStyleNamed(const QString& name) {
    for (TicketStyle style : {TicketStyle::full, TicketStyle::kitchen})
        if (name == ticketStyleName(style))
            return style;
    return std::nullopt;
}

Json TicketText::toJson() const {
    Json out = Json::object();
    out["t"] = "text";
    out["text"] = platform::toStdString(text);
    if (align != TicketAlign::left)
        out["align"] = platform::toStdString(ticketAlignName(align));
    putTicketLook(out, bold, size);
    return out;
}

Json TicketPair::toJson() const {
    Json out = Json::object();
    out["t"] = "pair";
    out["left"] = platform::toStdString(left);
    out["right"] = platform::toStdString(right);
    putTicketLook(out, bold, size);
    return out;
}

Json TicketItem::toJson() const {
    Json out = Json::object();
    out["t"] = "item";
    out["qty"] = qty;
    out["name"] = platform::toStdString(name);
    // Tests for presence, not content: an empty price is written as "price":"".
    if (price)
        out["price"] = platform::toStdString(*price);
    if (!notes.isEmpty()) {
        Json list = Json::array();
        for (const QString& note : notes)
            list.push_back(platform::toStdString(note));
        out["notes"] = std::move(list);
    }
    return out;
}

Json TicketRule::toJson() const {
    Json out = Json::object();
    out["t"] = "rule";
    if (heavy)
        out["heavy"] = true;
    return out;
}

Json TicketGap::toJson() const {
    Json out = Json::object();
    out["t"] = "gap";
    return out;
}

Json ticketLineToJson(const TicketLine& line) {
    // Each kind in the variant needs its own toJson, or this does not compile.
    return std::visit([](const auto& kind) { return kind.toJson(); }, line);
}

std::optional<TicketLine> ticketLineFromJson(const Json& line) {
    if (!line.is_object())
        return std::nullopt;
    // Read before the kind is known; items, rules and gaps simply ignore both.
    const bool bold = ticketFlagAt(line, "bold");
    const TicketSize size = ticketEnumAt(line, "size", &ticketSizeNamed, TicketSize::normal);
    const Json& kindValue = platform::fields::member(line, "t");
    if (!kindValue.is_string())
        return std::nullopt;
    const QString kind = platform::stringOf(kindValue);
    if (kind == u"text")
        return TicketText{.text = ticketTextAt(line, "text"),
                          .align = ticketEnumAt(line, "align", &ticketAlignNamed, TicketAlign::left),
                          .bold = bold,
                          .size = size};
    if (kind == u"pair")
        return TicketPair{.left = ticketTextAt(line, "left"),
                          .right = ticketTextAt(line, "right"),
                          .bold = bold,
                          .size = size};
    if (kind == u"item") {
        TicketItem item;
        // Without a quantity, or with null, the item keeps its default of 1.
        if (const Json& qty = platform::fields::member(line, "qty"); !qty.is_null()) {
            if (!qty.is_number())
                throw TicketReadError("An item's \"qty\" must be a number.");
            item.qty = platform::fields::truncatedInteger(qty);
        }
        item.name = ticketTextAt(line, "name");
        // Null leaves the price unset, while "" sets it to an empty text.
        if (const Json& price = platform::fields::member(line, "price"); !price.is_null())
            item.price = ticketTextForm(price);
        if (const Json& notes = platform::fields::member(line, "notes"); !notes.is_null()) {
            if (!notes.is_array())
                throw TicketReadError("An item's \"notes\" must be an array.");
            // Each entry gives one note, even null, so the count is kept.
            for (const Json& note : notes)
                item.notes << ticketTextForm(note);
        }
        return item;
    }
    if (kind == u"rule")
        return TicketRule{.heavy = ticketFlagAt(line, "heavy")};
    if (kind == u"gap")
        return TicketGap{};
    // An unknown kind costs only its own line.
    return std::nullopt;
}

Json Ticket::toJson() const {
    Json out = Json::object();
    out["title"] = platform::toStdString(title);
    Json list = Json::array();
    for (const TicketLine& line : lines)
        list.push_back(ticketLineToJson(line));
    // Written even when empty, unlike an item's notes.
    out["lines"] = std::move(list);
    return out;
}

Ticket Ticket::fromJson(const Json& value) {
    if (!value.is_object())
        throw TicketReadError("A ticket must be a JSON object.");
    Ticket ticket;
    ticket.title = ticketTextAt(value, "title");
    const Json& lines = platform::fields::member(value, "lines");
    // A ticket with only a title is valid.
    if (lines.is_null())
        return ticket;
    if (!lines.is_array())
        throw TicketReadError("A ticket's \"lines\" must be an array.");
    ticket.lines.reserve(lines.size());
    // Lines that were read keep their order, and dropped ones leave no hole.
    for (const Json& line : lines)
        if (std::optional<TicketLine> read = ticketLineFromJson(line))
            ticket.lines.push_back(std::move(*read));
    return ticket;
}

} // namespace harlune
