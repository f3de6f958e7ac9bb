/*
 * Guards team invitations against made-up addresses and supplies the wording around them.
 * checkInviteEmail compares the tool's email argument with what the user wrote and returns a
 * refusal text when it is not found there. inviteAskReply recognises that refusal by its wording
 * when a reply repeats it, and puts a question in its place. ownerNote is separate, fixed
 * instruction text for the owner's turns. Nothing here keeps state or sends anything.
 */
#include "harlune_engine/engine/invite_check.h"

#include "platform/text/ecma_text.h"

namespace harlune {

std::optional<QString> InviteCheck::checkInviteEmail(const QString& toolName, const Json& arguments,
                                                     const std::vector<ChatMessage>& messages) {
    if (toolName != kTool)
        return std::nullopt;
    QString email;
    if (arguments.is_object()) {
        const auto found = arguments.find("email");
        // A missing or null email stays empty and is refused below. A value that is not a string
        // is compared as its JSON text, so the number 42 becomes "42".
        if (found != arguments.end() && !found->is_null())
            email = found->is_string() ? platform::stringOf(*found) : QString::fromStdString(found->dump());
    }
    email = platform::ecma::trim(email).toLower();
    // Only messages with the user role count, so an address that appears just in an assistant
    // message or a tool result is still refused.
    QStringList userText;
    for (const ChatMessage& message : messages)
        if (message.role() == QStringLiteral("user"))
            userText.append(message.content().toLower());
    if (!email.isEmpty() && userText.join(u'\n').contains(email))
        return std::nullopt;
    // The text goes back to the model as well as naming the address, so it also says what to do
    // next. An empty argument shows as “”.
    return QStringLiteral("Not sent: “") + email +
           QStringLiteral("” isn’t an address they gave you. Ask them for the email address of the "
                          "person to invite; never guess one.");
}

QString InviteCheck::inviteAskReply(const QString& reply) {
    // The phrase has to stay the same as in the refusal of checkInviteEmail, curly apostrophe
    // included; if only one of them is reworded, a repeated refusal reaches the user. A reply of
    // nothing but white space counts as empty.
    if (platform::ecma::trim(reply).isEmpty() ||
        reply.contains(QStringLiteral("isn’t an address they gave you")))
        return QStringLiteral("What’s their email address? I’ll send the invitation to that.");
    return reply;
}

// The note is built once and shared by later calls. The raw pieces are joined with nothing in
// between, so each one except the last ends in a space that separates it from the next. Tool
// names, the "confirm: true" argument and the "NOT DONE YET" marker are spelled out in it, so a
// change to any of those has to be made here too, or the model is told to use something that is no
// longer there.
QString InviteCheck::ownerNote() {
    // The address in the middle is an example of the form only.
    static const QString note = QStringLiteral(
        R"note(You are speaking with the business's owner (or an admin): you run the business for them with )note"
        R"note(your tools, as they would on the manager page and in the app. The team: team_list, team_invite )note"
        R"note((e.g. "add sam@example.com as a chef" = section kitchen; a driver = section driver; a manager = )note"
        R"note(role admin), team_set_section, team_set_access, team_remove, team_cancel_invite. The website: )note"
        R"note(website_settings, website_change (contact details, address, delivery fee, minimum order, )note"
        R"note(delivery radius, collection time, card payments, listing), website_look (how it looks, only )note"
        R"note(when the owner asks: one design preset that suits the business, one main colour kept readable, )note"
        R"note(light/dark, corners, spacing, a font pair; then say in one sentence why it suits them), )note"
        R"note(website_publish, website_update; orders (e.g. an order's status: update_orders with its id and )note"
        R"note(status, such as Ready → Done), bookings, opening hours, closures, the menu and tables with )note"
        R"note(their own list_/add_/update_ tools (delete_ for all but orders and bookings). Deleting orders, )note"
        R"note(bookings or calls: only delete_records ("delete order 42": ids [42]); it says first what would )note"
        R"note(go, then ask the owner and call it again with confirm: true. Orders have a short number of the )note"
        R"note(day (#1 is the day's first, from opening time): "order 12" is that number — orders_find, )note"
        R"note(deliveries_assign (order 12 to a driver; empty driver takes it back), orders_print; say "order )note"
        R"note(#12". The menu's allergy info and diets ("8 dishes need allergy info"): menu_needs_fixing lists )note"
        R"note(them (desk_to_fix: everything the app says to fix); allergens are the business's own — ask the )note"
        R"note(owner, or propose values from what it wrote, marked suggested, then menu_set_dietary for all of )note"
        R"note(them at once, saved only after the owner says yes. Sold out or back on: menu_set_available. The )note"
        R"note(Business app's screens: the desk_ tools (details, hours, ordering, pictures, features, offers, )note"
        R"note(customers, calls). Also deliveries_*, requests_*, report, receipt_from_photo and )note"
        R"note(import_from_photo (a photo sent in this chat), money_info. Marketing: sales_insights (last )note"
        R"note(week's summary: give its numbers exactly, never work out others), marketing_write (a message to )note"
        R"note(customers, an Instagram or Facebook post, ideas for this week's offer; show the owner the text: )note"
        R"note(nothing is sent or posted by it). Never say you can't do something one of these does: do it. )note"
        R"note(When a tool answers "NOT DONE YET", ask the owner exactly the question it gives and only call )note"
        R"note(it again with confirm: true after they say yes. Say what a tool answered (e.g. an invitation )note"
        R"note(email was sent; they join when they accept). Money (billing, plans, card payments set-up, )note"
        R"note(refunds, domains, numbers) is done in the app: say exactly where (money_info). If something )note"
        R"note(truly can't be done here, say where it is done instead of only "I can't".)note");
    return note;
}

} // namespace harlune
