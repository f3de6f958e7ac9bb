#include "harlune_model/print/ticket.h"

#include "platform/json/json_fields.h"

namespace harlune {

namespace {

const char* ticketAlignName(TicketAlign align) {
    switch (align) {
    case TicketAlign::center:
        return "center";
    case TicketAlign::right:
        return "right";
    case TicketAlign::left:
        break;
    }
    return "left";
}

const char* ticketSizeName(TicketSize size) {
    switch (size) {
    case TicketSize::tall:
        return "tall";
    case TicketSize::big:
        return "big";
    case TicketSize::normal:
        break;
    }
    return "normal";
}

void putTicketLook(Json& line, bool bold, TicketSize size) {
    if (bold)
        line["bold"] = true;
    if (size != TicketSize::normal)
        line["size"] = ticketSizeName(size);
}

Json ticketLineJson(const TicketLine& line) {
    Json out = Json::object();
    if (const auto* text = std::get_if<TicketText>(&line)) {
        out["t"] = "text";
        out["text"] = platform::toStdString(text->text);
        if (text->align != TicketAlign::left)
            out["align"] = ticketAlignName(text->align);
        putTicketLook(out, text->bold, text->size);
    } else if (const auto* pair = std::get_if<TicketPair>(&line)) {
        out["t"] = "pair";
        out["left"] = platform::toStdString(pair->left);
        out["right"] = platform::toStdString(pair->right);
        putTicketLook(out, pair->bold, pair->size);
    } else if (const auto* item = std::get_if<TicketItem>(&line)) {
        out["t"] = "item";
        out["qty"] = item->qty;
        out["name"] = platform::toStdString(item->name);
        if (item->price)
            out["price"] = platform::toStdString(*item->price);
        if (!item->notes.isEmpty()) {
            Json notes = Json::array();
            for (const QString& note : item->notes)
                notes.push_back(platform::toStdString(note));
            out["notes"] = std::move(notes);
        }
    } else if (const auto* rule = std::get_if<TicketRule>(&line)) {
        out["t"] = "rule";
        if (rule->heavy)
            out["heavy"] = true;
    } else {
        out["t"] = "gap";
    }
    return out;
}

// Texts read back only from strings: anything else is empty.
QString ticketTextAt(const Json& line, const char* key) {
    return platform::stringOf(platform::fields::member(line, key));
}

bool ticketFlagAt(const Json& line, const char* key) {
    return platform::fields::member(line, key) == Json(true);
}

TicketAlign ticketAlignAt(const Json& line) {
    const QString name = ticketTextAt(line, "align");
    if (name == u"center")
        return TicketAlign::center;
    if (name == u"right")
        return TicketAlign::right;
    return TicketAlign::left;
}

TicketSize ticketSizeAt(const Json& line) {
    const QString name = ticketTextAt(line, "size");
    if (name == u"tall")
        return TicketSize::tall;
    if (name == u"big")
        return TicketSize::big;
    return TicketSize::normal;
}

std::optional<TicketLine> ticketLineOf(const Json& line) {
    if (!line.is_object())
        return std::nullopt;
    const QString kind = ticketTextAt(line, "t");
    if (kind == u"text")
        return TicketText{.text = ticketTextAt(line, "text"),
                          .align = ticketAlignAt(line),
                          .bold = ticketFlagAt(line, "bold"),
                          .size = ticketSizeAt(line)};
    if (kind == u"pair")
        return TicketPair{.left = ticketTextAt(line, "left"),
                          .right = ticketTextAt(line, "right"),
                          .bold = ticketFlagAt(line, "bold"),
                          .size = ticketSizeAt(line)};
    if (kind == u"item") {
        TicketItem item;
        const Json& qty = platform::fields::member(line, "qty");
        if (qty.is_number())
            item.qty = platform::fields::truncatedInteger(qty);
        item.name = ticketTextAt(line, "name");
        if (const Json& price = platform::fields::member(line, "price"); price.is_string())
            item.price = platform::stringOf(price);
        if (const Json& notes = platform::fields::member(line, "notes"); notes.is_array())
            for (const Json& note : notes)
                if (note.is_string())
                    item.notes << platform::stringOf(note);
        return item;
    }
    if (kind == u"rule")
        return TicketRule{.heavy = ticketFlagAt(line, "heavy")};
    if (kind == u"gap")
        return TicketGap{};
    return std::nullopt;
}

} // namespace

Json Ticket::toJson() const {
    Json out = Json::object();
    out["title"] = platform::toStdString(title);
    Json list = Json::array();
    for (const TicketLine& line : lines)
        list.push_back(ticketLineJson(line));
    out["lines"] = std::move(list);
    return out;
}

Ticket Ticket::fromJson(const Json& value) {
    Ticket ticket;
    ticket.title = ticketTextAt(value, "title");
    if (const Json& lines = platform::fields::member(value, "lines"); lines.is_array())
        for (const Json& line : lines)
            if (std::optional<TicketLine> read = ticketLineOf(line))
                ticket.lines.push_back(std::move(*read));
    return ticket;
}

} // namespace harlune
