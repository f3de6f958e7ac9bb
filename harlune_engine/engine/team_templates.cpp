/*
 * Builds the ready-made role cards and business teams from three small builder functions and hands
 * them out as shared constants. Each builder fills only the fields its kind of role uses and
 * leaves the rest at the defaults of RoleTemplate. The lists are function-local statics: C++
 * builds each one on first use, once even when threads race, and later calls return the same
 * object. The lookup by id and the list of offered roles work from those lists and return copies,
 * which a caller may change freely.
 */
#include "harlune_engine/engine/team_templates.h"

#include "harlune_engine/engine/ability_names.h"

#include <QStringList>

namespace harlune {

using AbilityNames::kBooking;
using AbilityNames::kMessage;
using AbilityNames::kOrder;

namespace {

// Shared by the answering role of all six teams and by the general Receptionist role, so an edit
// here changes seven roles. As a namespace-scope QString it is built during static initialisation,
// so makeBusinesses and roleTemplates, which read it, must not be called from another file's
// static initialiser, which could run first.
const QString kReceptionistBrief = QStringLiteral(
    "Greet the caller warmly, find out what they need and help with simple questions (opening hours, "
    "location, prices) from your documents. If something is another team member’s job, pass the call to "
    "them. If nobody can help right now, take a message: name, number and what it’s about, then read it "
    "back.");

// Makes the role that picks up the call. It sets no "when", since that text says in which case a
// call belongs to a role, and no voice. The name is the same in every team, so answering roles
// differ only in title, instructions and abilities.
RoleTemplate answering(QString role, QString instructions, QStringList abilities) {
    // Designated initialisers must follow the order in which RoleTemplate declares its members, so
    // a new field has to be slotted in at its declared place, here and in the two builders below.
    return {.name = QStringLiteral("Duz"),
            .role = std::move(role),
            .instructions = std::move(instructions),
            .abilities = std::move(abilities),
            .answers = true};
}

// Makes an AI role that takes calls passed to it; "answers" stays unset, which is what lets
// offeredRoles pick it up. Voice comes before the instructions here, though the struct has them
// the other way round. The name, role and "when" arguments are all QString, so swapping two of
// them still compiles.
RoleTemplate aiRole(QString name, QString role, QString when, QStringList abilities,
                    std::optional<QString> voice, QString instructions) {
    return {.name = std::move(name),
            .role = std::move(role),
            .when = std::move(when),
            .instructions = std::move(instructions),
            .abilities = std::move(abilities),
            .voice = std::move(voice)};
}

// Makes a human role: it has no instructions, abilities or voice, because no model speaks for it.
// The person flag is what keeps it out of offeredRoles.
RoleTemplate person(QString name, QString role, QString when) {
    return {.name = std::move(name), .role = std::move(role), .when = std::move(when), .person = true};
}

// Runs once, from the static in businessTemplates. Ids must differ between teams, because
// businessTemplate stops at the first match. Within a team the AI roles that name a voice each
// have a different one, so the caller hears a change when passed between them; across teams voices
// do repeat.
QList<BusinessTemplate> makeBusinesses() {
    QList<BusinessTemplate> teams;
    // The work is split by ability: only Sam has kOrder and only Lily has kBooking. The
    // receptionist has just kMessage, so its brief has it pass orders and table bookings on rather
    // than take them.
    teams.append(
        {.id = QStringLiteral("restaurant"),
         .label = QStringLiteral("Restaurant / café"),
         .icon = QStringLiteral("🍽️"),
         .roles = {
             answering(QStringLiteral("Receptionist"), kReceptionistBrief, {kMessage}),
             aiRole(QStringLiteral("Sam"), QStringLiteral("Order taker"),
                    QStringLiteral("The caller wants to place a takeaway or delivery order."), {kOrder},
                    QStringLiteral("kokoro:am_michael"),
                    QStringLiteral("You take takeaway and delivery orders. Use the menu, prices, allergens "
                                   "and delivery zones from your documents only. Take the items one by "
                                   "one, ask about allergies, check the postcode for delivery, then read "
                                   "the order back with the total and save it.")),
             aiRole(QStringLiteral("Lily"), QStringLiteral("Bookings"),
                    QStringLiteral("The caller wants to book a table or change or cancel a reservation."),
                    {kBooking}, QStringLiteral("kokoro:bf_emma"),
                    QStringLiteral("You handle table bookings: date, time, number of people, name and "
                                   "mobile number, any occasion or accessibility needs. Check the opening "
                                   "hours, read the booking back, then save it.")),
             person(QStringLiteral("Manager"), QStringLiteral("Manager (person)"),
                    QStringLiteral("The caller asks for a manager, has a complaint, or wants a refund."))}});
    // The smallest kind of team, with one AI role between the receptionist and the person, so it
    // adds only Mia to offeredRoles.
    teams.append(
        {.id = QStringLiteral("salon"),
         .label = QStringLiteral("Barber / hair & beauty salon"),
         .icon = QStringLiteral("💈"),
         .roles = {
             answering(QStringLiteral("Receptionist"), kReceptionistBrief, {kMessage}),
             aiRole(QStringLiteral("Mia"), QStringLiteral("Appointments"),
                    QStringLiteral("The caller wants to book, move or cancel an appointment."), {kBooking},
                    QStringLiteral("kokoro:af_bella"),
                    QStringLiteral("You book appointments: which service (from the price list), preferred "
                                   "stylist if any, date and time, name and mobile number. Suggest the "
                                   "nearest free times if their first choice doesn’t work, read the "
                                   "booking back, then save it.")),
             person(QStringLiteral("Owner"), QStringLiteral("Owner (person)"),
                    QStringLiteral("The caller asks for the owner or a specific stylist, or has a "
                                   "complaint."))}});
    // The shared brief is extended, not changed, so the other teams do not get the medical rule.
    // The added text starts with a space because the brief ends in a full stop without one. The
    // rule against medical advice also stands in Nora's own text, as her instructions do not
    // include the brief.
    teams.append(
        {.id = QStringLiteral("clinic"),
         .label = QStringLiteral("Clinic / dentist / therapist"),
         .icon = QStringLiteral("🩺"),
         .roles = {
             answering(QStringLiteral("Receptionist"),
                       kReceptionistBrief +
                           QStringLiteral(" Never give medical advice; for anything urgent tell them to "
                                          "call the emergency number."),
                       {kMessage}),
             aiRole(QStringLiteral("Nora"), QStringLiteral("Appointments"),
                    QStringLiteral("The caller wants to book, move or cancel an appointment."), {kBooking},
                    QStringLiteral("kokoro:bf_isabella"),
                    QStringLiteral("You book appointments: new or existing patient, reason in a few words, "
                                   "preferred days and times, name, date of birth and mobile number. Read "
                                   "the booking back, then save it. Never give medical advice.")),
             person(QStringLiteral("Practice manager"), QStringLiteral("Practice manager (person)"),
                    QStringLiteral("The caller has a complaint, a billing question, or asks for a "
                                   "person."))}});
    // Returns has kMessage rather than kOrder: whatever the returns policy does not settle ends as
    // a message for the team, while saving orders stays with Leo.
    teams.append(
        {.id = QStringLiteral("shop"),
         .label = QStringLiteral("Shop / online store"),
         .icon = QStringLiteral("🛍️"),
         .roles = {
             answering(QStringLiteral("Receptionist"), kReceptionistBrief, {kMessage}),
             aiRole(QStringLiteral("Leo"), QStringLiteral("Orders & stock"),
                    QStringLiteral("The caller wants to order something, check stock, or ask about an "
                                   "existing order."),
                    {kOrder}, QStringLiteral("kokoro:am_fenrir"),
                    QStringLiteral("You help with products, stock and orders using your documents and "
                                   "connected systems. Take new orders item by item, read them back with "
                                   "the total, then save them.")),
             aiRole(QStringLiteral("Returns"), QStringLiteral("Returns & refunds"),
                    QStringLiteral("The caller wants to return something or get a refund."), {kMessage},
                    QStringLiteral("kokoro:bf_emma"),
                    QStringLiteral("You handle returns: order details, what is wrong, whether they want a "
                                   "refund or exchange. Follow the returns policy in your documents and "
                                   "take a message for anything beyond it.")),
             person(QStringLiteral("Manager"), QStringLiteral("Manager (person)"),
                    QStringLiteral("The caller asks for a manager or has a complaint."))}});
    // The only team whose answering role can book as well as take messages, so a meeting can be
    // booked without passing the call to Sales. No role here has kOrder.
    teams.append(
        {.id = QStringLiteral("office"),
         .label = QStringLiteral("Office / professional services"),
         .icon = QStringLiteral("💼"),
         .roles = {
             answering(QStringLiteral("Receptionist"), kReceptionistBrief, {kMessage, kBooking}),
             aiRole(QStringLiteral("Support"), QStringLiteral("Customer support"),
                    QStringLiteral("The caller is an existing customer with a question or problem."),
                    {kMessage}, QStringLiteral("kokoro:am_michael"),
                    QStringLiteral("You help existing customers using your documents and connected "
                                   "systems. If you can’t solve it, take a detailed message for the "
                                   "team.")),
             aiRole(QStringLiteral("Sales"), QStringLiteral("New enquiries"),
                    QStringLiteral("The caller is interested in buying or wants a quote."),
                    {kBooking, kMessage}, QStringLiteral("kokoro:af_nicole"),
                    QStringLiteral("You answer questions from new customers, find out what they need and "
                                   "book a call or meeting with the team.")),
             person(QStringLiteral("Me"), QStringLiteral("Me (person)"),
                    QStringLiteral("The caller asks for me by name, or it is urgent."))}});
    // The answering role differs from the other teams' only in its title; its brief and ability
    // are those of the restaurant, salon and shop.
    teams.append(
        {.id = QStringLiteral("hotel"),
         .label = QStringLiteral("Hotel / B&B / rentals"),
         .icon = QStringLiteral("🏨"),
         .roles = {
             answering(QStringLiteral("Front desk"), kReceptionistBrief, {kMessage}),
             aiRole(QStringLiteral("Ella"), QStringLiteral("Reservations"),
                    QStringLiteral("The caller wants to book, change or cancel a stay."), {kBooking},
                    QStringLiteral("kokoro:bf_emma"),
                    QStringLiteral("You take reservations: dates, number of guests, room type, name and "
                                   "mobile number, arrival time and any requests. Read it back, then save "
                                   "it.")),
             person(QStringLiteral("Duty manager"), QStringLiteral("Duty manager (person)"),
                    QStringLiteral("The caller has a complaint or an urgent problem during their "
                                   "stay."))}});
    return teams;
}

} // namespace

// Sets only a name, a title and starting instructions. With no "when", no abilities and no voice
// given, those are left for whoever fills in the card. The reference stays valid until the program
// ends.
const RoleTemplate& blankRole() {
    static const RoleTemplate role{.name = QStringLiteral("New agent"),
                                   .role = QStringLiteral("Specialist"),
                                   .instructions = QStringLiteral("Be brief, warm and accurate.")};
    return role;
}

// Made by the same builder as the teams' persons, so it carries the person flag, but with the
// general title "Person" in place of "Manager (person)".
const RoleTemplate& personRole() {
    static const RoleTemplate role = person(QStringLiteral("Manager"), QStringLiteral("Person"),
                                            QStringLiteral("The caller asks for a person or a manager."));
    return role;
}

// These belong to no team, so none of the five names a voice. The Receptionist here is made by
// aiRole, not answering: it has the shared brief, but also a "when", and it takes calls passed to
// it instead of picking them up.
const QList<RoleTemplate>& roleTemplates() {
    static const QList<RoleTemplate> roles{
        aiRole(QStringLiteral("Receptionist"), QStringLiteral("Receptionist"),
               QStringLiteral("The caller has a general question or needs to leave a message."), {kMessage},
               std::nullopt, kReceptionistBrief),
        aiRole(QStringLiteral("Bookings"), QStringLiteral("Bookings"),
               QStringLiteral("The caller wants to book, move or cancel an appointment or table."),
               {kBooking}, std::nullopt,
               QStringLiteral("You take bookings: what for, date and time, name and mobile number. Read the "
                              "booking back, then save it.")),
        aiRole(QStringLiteral("Orders"), QStringLiteral("Order taker"),
               QStringLiteral("The caller wants to place an order."), {kOrder}, std::nullopt,
               QStringLiteral("You take orders using your documents for products and prices. Read the order "
                              "back with the total, then save it.")),
        aiRole(QStringLiteral("Support"), QStringLiteral("Support"),
               QStringLiteral("The caller has a problem or question about something they bought or use."),
               {kMessage}, std::nullopt,
               QStringLiteral("You help with problems using your documents and connected systems; take a "
                              "detailed message if you can’t solve it.")),
        aiRole(QStringLiteral("Billing"), QStringLiteral("Billing & payments"),
               QStringLiteral("The caller has a question about a bill, payment or refund."), {kMessage},
               std::nullopt,
               QStringLiteral("You answer billing questions from your documents and connected systems. Never "
                              "take card numbers on the phone; take a message for anything you can’t "
                              "settle.")),
    };
    return roles;
}

// The returned reference is to the one shared list, so reading it copies nothing and it stays
// valid until the program ends.
const QList<BusinessTemplate>& businessTemplates() {
    static const QList<BusinessTemplate> teams = makeBusinesses();
    return teams;
}

// The comparison is exact and case-sensitive: "salon" finds the salon team, while "Salon" or "
// salon" gives none.
std::optional<BusinessTemplate> businessTemplate(const QString& id) {
    for (const BusinessTemplate& team : businessTemplates())
        if (team.id == id)
            return team;
    return std::nullopt;
}

// With the present lists this gives 14 roles: 5 general ones, then 2 from the restaurant, 1 from
// the salon, 1 from the clinic, 2 from the shop, 2 from the office and 1 from the hotel. Names are
// not unique in the result: "Support" is both a general role and an office role, so a name cannot
// serve as a key.
QList<RoleTemplate> offeredRoles() {
    // A copy, so the appends below detach it and leave the shared list at its five roles.
    QList<RoleTemplate> roles = roleTemplates();
    for (const BusinessTemplate& team : businessTemplates())
        for (const RoleTemplate& role : team.roles)
            if (!role.person && !role.answers)
                roles.append(role);
    return roles;
}

} // namespace harlune
