/*
 * Holds a fixed set of made-up businesses to run test calls against, each with a greeting, a
 * description, abilities, staff roles and short knowledge notes. makeBuiltInTestBusinesses fills
 * the list with small helpers that turn literals into roles and notes; testBusinesses builds it
 * once, on its first call, and keeps it; testBusinessFor searches that list by its app key. The
 * data is plain text and is not checked here, so prices, names and limits that appear in more than
 * one string have to be kept in step by hand.
 */
#include "harlune_apps/scenarios/test_businesses.h"

namespace harlune {

namespace {

// Builds a role played by an AI: person is false and voice always holds a value. Five of the six
// arguments are plain strings, so the compiler cannot notice two of them swapped, and their order
// differs from the field order below. "when" describes the caller this role is for, while
// "instructions" speaks to the role itself as "you".
TestRole testAiRole(const char* name, const char* role, const char* voice, QStringList abilities,
                    const char* when, const char* instructions) {
    // Designated initialisers must follow the order in which TestRole declares its fields, so a
    // field moved there has to be moved here too. The texts go through fromUtf8 because some hold
    // characters outside ASCII: read as Latin-1, the two bytes of a £ sign would show up as two
    // characters.
    return TestRole{.name = QString::fromUtf8(name),
                    .role = QString::fromUtf8(role),
                    .when = QString::fromUtf8(when),
                    .instructions = QString::fromUtf8(instructions),
                    .abilities = std::move(abilities),
                    .person = false,
                    .voice = QString::fromUtf8(voice)};
}

// A human member of staff has no script to follow: instructions and abilities stay empty, and
// voice is nullopt rather than an empty string, so having no voice can be told apart from a voice
// with an empty name. Only the condition for reaching the person is given.
TestRole testPersonRole(const char* name, const char* role, const char* when) {
    return TestRole{.name = QString::fromUtf8(name),
                    .role = QString::fromUtf8(role),
                    .when = QString::fromUtf8(when),
                    .instructions = QString(),
                    .abilities = {},
                    .person = true,
                    .voice = std::nullopt};
}

// The pair holds the title first and the note's text second. Both arguments are plain strings, so
// a swapped call would compile and put the whole note where the title belongs.
std::pair<QString, QString> testSkill(const char* name, const char* text) {
    return {QString::fromUtf8(name), QString::fromUtf8(text)};
}

// One spelling of each ability for all entries: a typo in a constant's name fails to compile,
// where a typo in a repeated string would quietly make a new ability. They cover more than their
// names say: class sign-ups, course enrolments and property viewings run under booking, and ticket
// requests under order.
const QString kTestAbilityMessage = QStringLiteral("message");
const QString kTestAbilityBooking = QStringLiteral("booking");
const QString kTestAbilityOrder = QStringLiteral("order");

// Every description contains "{app}", which is stored as written; no function here replaces it.
// Among the greetings only the restaurant's has it, and the others spell out the business name, so
// renaming one of those means editing its greeting. Within an entry the front voice and the role
// voices all differ, which lets a listener tell the speakers apart; across entries voices do
// repeat. A new business needs an app key that no other entry uses.
QList<TestBusiness> makeBuiltInTestBusinesses() {
    QList<TestBusiness> list;

    // The one entry with both booking and order, split between Lily and Sam. The group limit is
    // written twice and has to agree: "more than 8 people" in the note and "parties of 9 or more"
    // for Paolo both leave a table for 8 with Lily and make 9 a group. Delivery is free over £25,
    // not from £25: food for £25 comes to £28.50, food for £26 stays £26. Anna has the message
    // ability alone, in line with the ban on promising refunds; the decision stays with the
    // manager.
    list.append(TestBusiness{
        .voice = QStringLiteral("kokoro:bf_isabella"),
        .app = QStringLiteral("restaurant"),
        .name = QStringLiteral("Giulia"),
        .greeting = QStringLiteral("Ciao, thanks for calling {app}, this is Giulia. How can I help?"),
        .description = QStringLiteral(
            "You answer the phone for {app}, an Italian restaurant. Take table bookings and food orders "
            "(collection, delivery or to a table) with the restaurant's system. Be warm and quick, like a "
            "good host."),
        .abilities = {kTestAbilityMessage, kTestAbilityBooking, kTestAbilityOrder},
        .roles =
            {
                testAiRole("Lily", "Bookings", "kokoro:af_bella", {kTestAbilityBooking},
                           "The caller wants to book, change or cancel a table, or asks for Lily.",
                           "You handle table bookings: day, time, how many, name and phone; check what is "
                           "free, read it back once, then save it."),
                testAiRole("Sam", "Orders", "kokoro:am_michael", {kTestAbilityOrder},
                           "The caller wants to order food for collection or delivery, or asks for Sam.",
                           "You take food orders: the dishes and how many, collection or delivery (then the "
                           "address and postcode), name and phone. Read it back with the total once, then "
                           "save it."),
                testPersonRole("Marco", "Manager (person)",
                               "The caller asks for the manager or has a complaint."),
                testAiRole(
                    "Paolo", "Events & groups", "kokoro:bm_george",
                    {kTestAbilityBooking, kTestAbilityMessage},
                    "The caller asks about private dining, a party, catering, a large group or gift "
                    "vouchers, or asks for Paolo.",
                    "You handle private dining, parties of 9 or more, catering and gift vouchers: find "
                    "out the date, the number of people and the budget, then take their name and "
                    "number so the manager can send a quote."),
                testAiRole(
                    "Anna", "Customer service", "kokoro:bf_emma", {kTestAbilityMessage},
                    "The caller has a problem with an order or a visit, wants a refund, or asks for "
                    "Anna.",
                    "You look after customers with a problem: listen, say sorry, find out what happened "
                    "(order, date, name, number), and take a message for the manager. Never promise a "
                    "refund yourself."),
            },
        .skills =
            {
                testSkill("Allergies",
                          "For every food order, ask once whether anyone has an allergy, and put "
                          "it in the notes for the kitchen."),
                testSkill(
                    "Delivery area",
                    "We deliver within 3 miles (about 45 minutes). Delivery is free over £25, otherwise "
                    "£3.50."),
                testSkill("Large groups", "For more than 8 people, take their name and number and say the "
                                          "manager will call back to arrange it."),
            },
    });

    // Rex has the message ability alone, and his text says he does not book; giving him booking
    // would contradict it. Jay, a person, and Kim, an AI role, both list a complaint in their
    // conditions, so a change to one should be read against the other. The description names Mia,
    // Rex and Jay, so renaming one of them touches it as well as the role. The two discounts are
    // separate rules: membership takes 10% off products, which brings the £12 beard oil to £10.80,
    // while the student 10 percent holds from Monday to Thursday.
    list.append(TestBusiness{
        .voice = QStringLiteral("kokoro:am_puck"),
        .app = QStringLiteral("barber"),
        .name = QStringLiteral("Danny"),
        .greeting = QStringLiteral("Alright, Kings Cut Barbers, Danny speaking. How can I help?"),
        .description = QStringLiteral(
            "You answer the phone for {app}, a barber shop. Book chairs with the shop's system, answer price "
            "questions from the price list, and pass the call when someone asks for Mia, Rex or Jay."),
        .abilities = {kTestAbilityMessage, kTestAbilityBooking},
        .roles =
            {
                testAiRole("Mia", "Appointments", "kokoro:af_nicole", {kTestAbilityBooking},
                           "The caller wants to book, move or cancel an appointment, or asks for Mia.",
                           "You book barber appointments: service, barber if they have a favourite, day and "
                           "time, name and phone. Read it back once, then save it."),
                testAiRole("Rex", "Prices & products", "kokoro:am_fenrir", {kTestAbilityMessage},
                           "The caller asks about prices, products or how long a cut takes, or asks for Rex.",
                           "You answer questions about services, prices and how long things take, from the "
                           "price list. You do not book; pass booking requests back."),
                testPersonRole("Jay", "Senior barber (person)",
                               "The caller asks to speak to Jay in person, or has a complaint."),
                testAiRole(
                    "Leon", "Sales", "kokoro:bm_lewis", {kTestAbilityBooking, kTestAbilityMessage},
                    "The caller asks about gift vouchers, grooming products, memberships or a group "
                    "booking (a wedding party), or asks for Leon.",
                    "You sell gift vouchers (any amount from £20), grooming products and the monthly "
                    "membership (£40: one cut a month plus 10% off products); for a wedding party take "
                    "the date, how many and their number."),
                testAiRole(
                    "Kim", "Customer service", "kokoro:af_sarah", {kTestAbilityMessage},
                    "The caller is unhappy with a cut, has a complaint, wants a refund, or asks for Kim.",
                    "You look after unhappy customers: listen, say sorry, offer a free fix-up within 7 "
                    "days (a booking), or take a message for the owner. Never argue."),
            },
        .skills =
            {
                testSkill(
                    "Beard oil",
                    "When a booking is done, mention once that our own beard oil is £12 at the counter."),
                testSkill("Student discount", "Students get 10 percent off Monday to Thursday. If the caller "
                                              "says they are a student, tell them about it."),
                testSkill("Walk-ins", "We take walk-ins until 5pm every day; after that it is bookings only. "
                                      "Tell callers who ask about walk-ins."),
                testSkill("Parking", "There is free parking behind the shop on Market Lane for 30 minutes. "
                                     "Tell callers who ask about parking."),
            },
    });

    // The accented letter in the greeting and the £ signs in the roles both depend on this file
    // being saved as UTF-8: QStringLiteral converts its text at compile time, fromUtf8 decodes the
    // role texts at run time. A patch test must lie at least 48 hours ahead, so colour on
    // Wednesday at 10:00 needs one by Monday at 10:00. The package works out at £150 / 5 = £30 a
    // blow-dry. Unlike the two entries before it, this one has no person among its roles.
    list.append(TestBusiness{
        .voice = QStringLiteral("kokoro:af_sky"),
        .app = QStringLiteral("salon"),
        .name = QStringLiteral("Amber"),
        .greeting = QStringLiteral("Hello, Studio Lumière, Amber speaking. How can I help?"),
        .description = QStringLiteral("You answer the phone for {app}, a hair and beauty salon. Book "
                                      "appointments with the salon's system and answer questions about "
                                      "services and prices."),
        .abilities = {kTestAbilityMessage, kTestAbilityBooking},
        .roles =
            {
                testAiRole(
                    "Nina", "Appointments", "kokoro:af_jessica", {kTestAbilityBooking},
                    "The caller wants to book, move or cancel an appointment, or asks for Nina.",
                    "You book salon appointments: which service, preferred stylist, day and time, name "
                    "and phone. Read it back once, then save it."),
                testAiRole(
                    "Bianca", "Sales", "kokoro:bf_alice", {kTestAbilityBooking, kTestAbilityMessage},
                    "The caller asks about gift vouchers, packages, bridal hair or a group booking, or "
                    "asks for Bianca.",
                    "You sell gift vouchers, treatment packages (5 blow-dries for £150) and bridal hair "
                    "(trial £60): take the date, what they want and their number for a quote."),
                testAiRole(
                    "Tessa", "Customer service", "kokoro:af_kore", {kTestAbilityMessage},
                    "The caller is unhappy with a treatment, has a complaint or wants a refund, or asks "
                    "for Tessa.",
                    "You look after unhappy clients: listen, say sorry, offer a free correction within "
                    "10 days (a booking), or take a message for the manager."),
            },
        .skills =
            {
                testSkill("Patch test", "Colour treatments need a patch test at least 48 hours before; "
                                        "mention it when someone books colour or balayage."),
                testSkill("Cancellations", "Please give 24 hours notice to cancel; late cancellations may be "
                                           "charged half the price."),
            },
    });

    // The ban on medical advice stands in the description, in the instructions of all three AI
    // roles and in a note. Each role has its own string, so a new AI role needs the line too, and
    // a change has to reach all five places. 999 is the UK emergency number and 111 the line for
    // less urgent health questions, so the two must not be mixed up. Payment plans are for
    // treatments over £1,000: £1,200 comes to £100 a month for 12 months at 0%, while exactly
    // £1,000 does not qualify.
    list.append(TestBusiness{
        .voice = QStringLiteral("kokoro:bf_lily"),
        .app = QStringLiteral("clinic"),
        .name = QStringLiteral("Grace"),
        .greeting = QStringLiteral("Good morning, Riverside Dental, Grace speaking. How can I help?"),
        .description = QStringLiteral("You answer the phone for {app}, a dental practice. Book appointments "
                                      "with the practice's system. "
                                      "Never give medical advice; for severe pain, swelling or bleeding "
                                      "offer the emergency appointment, "
                                      "and for anything life-threatening tell them to call 999."),
        .abilities = {kTestAbilityMessage, kTestAbilityBooking},
        .roles =
            {
                testAiRole(
                    "Nora", "Appointments", "kokoro:af_river", {kTestAbilityBooking},
                    "The caller wants to book, move or cancel an appointment, or asks for Nora.",
                    "You book dental appointments: treatment, preferred dentist, day and time, name and "
                    "phone. Read it back once, then save it. Never give medical advice."),
                testPersonRole("Practice manager", "Practice manager (person)",
                               "The caller has a complaint or a billing question, or asks for a person."),
                testAiRole("Victor", "Treatment plans", "kokoro:am_eric",
                           {kTestAbilityBooking, kTestAbilityMessage},
                           "The caller asks about Invisalign, implants, whitening plans, payment plans or "
                           "prices for a course of treatment, or asks for Victor.",
                           "You explain treatment plans and payment plans (0% over 12 months for treatments "
                           "over £1,000) and book a free consultation. Never give medical advice."),
                testAiRole(
                    "Hope", "Patient care", "kokoro:af_nova", {kTestAbilityMessage},
                    "The caller has a complaint, a billing question or a problem after treatment, or "
                    "asks for Hope.",
                    "You look after patients with a problem: listen, say sorry, take the details for the "
                    "practice manager; anything painful or urgent: offer the emergency appointment. "
                    "Never give medical advice."),
            },
        .skills =
            {
                testSkill("New patients",
                          "New patients should arrive 10 minutes early to fill in a medical history form."),
                testSkill("No medical advice", "Never suggest medicines or doses. Offer an appointment, or "
                                               "tell them to call 111 out of hours."),
            },
    });

    // A stay has two dates, and the extras are priced by the night: Friday to Sunday is two
    // nights, so a dog adds £30 and hiring the whole house costs £2,200. The late check-out that
    // Maeve may arrange is an exception to the 11am in the note, so the two texts should be read
    // together when the hours change. The Garden Twin is just a name in the text; nothing in this
    // code compares it with a list of rooms, so renaming the room means editing the note.
    list.append(TestBusiness{
        .voice = QStringLiteral("kokoro:bf_emma"),
        .app = QStringLiteral("hotel"),
        .name = QStringLiteral("Isla"),
        .greeting = QStringLiteral("Good afternoon, The Harbour House, Isla speaking. How can I help?"),
        .description = QStringLiteral("You answer the phone for {app}, a small seaside hotel. Take room "
                                      "bookings with the hotel's system "
                                      "(room, check-in, check-out, guests, name and phone) and answer "
                                      "questions about rooms and prices."),
        .abilities = {kTestAbilityMessage, kTestAbilityBooking},
        .roles =
            {
                testAiRole(
                    "Ella", "Reservations", "kokoro:af_heart", {kTestAbilityBooking},
                    "The caller wants to book, change or cancel a stay, or asks for Ella.",
                    "You take room reservations: dates, guests, room, name and phone, arrival time and "
                    "requests. Read it back once, then save it."),
                testPersonRole("Duty manager", "Duty manager (person)",
                               "The caller has a complaint or an urgent problem during their stay."),
                testAiRole("Felix", "Sales", "kokoro:bm_daniel", {kTestAbilityBooking, kTestAbilityMessage},
                           "The caller asks about group bookings, corporate rates, weddings or booking the "
                           "whole house, or asks for Felix.",
                           "You handle group, corporate and wedding enquiries: dates, number of rooms and "
                           "guests, their name and number; whole-house hire is £1,100 a night."),
                testAiRole(
                    "Maeve", "Guest care", "kokoro:bf_alice", {kTestAbilityMessage},
                    "The caller is staying and has a problem, or has a complaint about a stay, or asks "
                    "for Maeve.",
                    "You look after guests with a problem: listen, say sorry, sort it if you can "
                    "(towels, a late check-out), otherwise take a message for the duty manager."),
            },
        .skills =
            {
                testSkill("Check-in times", "Check-in is from 3pm, check-out by 11am. Breakfast is included, "
                                            "served 8 to 10am."),
                testSkill("Dogs", "Dogs are welcome in the Garden Twin only, £15 a night."),
            },
    });

    // Dev's instructions repeat the details listed in the description: car, registration,
    // services, drop-off day, name and phone. If bookings come to need another detail, both texts
    // have to name it. The service plan is yearly but priced by the month, so it costs £15 * 12 =
    // £180 a year. The courtesy car has two conditions, a full service and a booking a day ahead;
    // a full service booked for the same day gets none. The roles are all AI roles, so what they
    // cannot settle goes to the owner as a message.
    list.append(TestBusiness{
        .voice = QStringLiteral("kokoro:bm_george"),
        .app = QStringLiteral("garage"),
        .name = QStringLiteral("Rob"),
        .greeting = QStringLiteral("Precision Motors, Rob speaking. How can I help?"),
        .description = QStringLiteral(
            "You answer the phone for {app}, a car repair garage. Book cars in with the garage's system "
            "(car, "
            "registration, services, drop-off day, name and phone) and give prices from the list."),
        .abilities = {kTestAbilityMessage, kTestAbilityBooking},
        .roles =
            {
                testAiRole(
                    "Dev", "Workshop bookings", "kokoro:am_adam", {kTestAbilityBooking},
                    "The caller wants to book a car in, or asks for Dev.",
                    "You book cars in: make and model, registration, which services, drop-off day, name "
                    "and phone. Read it back once, then save it."),
                testAiRole("Derek", "Sales", "kokoro:am_onyx", {kTestAbilityBooking, kTestAbilityMessage},
                           "The caller asks about service plans, fleet or business accounts, or a quote for "
                           "bigger work, or asks for Derek.",
                           "You sell the yearly service plan (£15 a month: MOT plus a full service) and "
                           "business accounts; for bigger work take the car, the job and their number for a "
                           "quote."),
                testAiRole(
                    "Paula", "Customer service", "kokoro:af_sarah", {kTestAbilityMessage},
                    "The caller is unhappy with a repair, has a complaint or a problem after a service, "
                    "or asks for Paula.",
                    "You look after unhappy customers: listen, say sorry, offer to book the car back in "
                    "for a free check, or take a message for the owner."),
            },
        .skills =
            {
                testSkill("Courtesy car",
                          "A free courtesy car is available for full services if booked a day "
                          "ahead."),
                testSkill("Drop-off", "Drop cars off between 8 and 9am; we call when it is ready."),
            },
    });

    // No ability exists for a tour, so Bruno books the free one as a class sign-up, which needs
    // the booking ability he holds beside message. Wren has message alone: freezing and cancelling
    // are taken down for the manager, not carried out. The second person in a family pays half, so
    // two Unlimited memberships come to £45 + £22.50 = £67.50. The three-month limit on a freeze
    // and the one month's notice stand in Wren's instructions and not in a note, so that string is
    // the place to change them.
    list.append(TestBusiness{
        .voice = QStringLiteral("kokoro:af_nova"),
        .app = QStringLiteral("gym"),
        .name = QStringLiteral("Jess"),
        .greeting = QStringLiteral("Hey, Forge Fitness, Jess here. How can I help?"),
        .description = QStringLiteral("You answer the phone for {app}, a gym. Sign people up to classes with "
                                      "the gym's system and answer questions about classes, trainers and "
                                      "memberships."),
        .abilities = {kTestAbilityMessage, kTestAbilityBooking},
        .roles =
            {
                testAiRole("Kai", "Class sign-ups", "kokoro:am_liam", {kTestAbilityBooking},
                           "The caller wants to sign up for a class, or asks for Kai.",
                           "You sign people up for classes: which class, which date, name and phone. Read it "
                           "back once, then save it."),
                testAiRole(
                    "Bruno", "Memberships", "kokoro:am_echo", {kTestAbilityBooking, kTestAbilityMessage},
                    "The caller wants to join, asks about membership plans, corporate or family deals, "
                    "or asks for Bruno.",
                    "You sell memberships (Off-peak £25, Unlimited £45, Class pass £80; family: second "
                    "person half price): find what suits them and book a free tour (a class sign-up) or "
                    "take their number."),
                testAiRole(
                    "Wren", "Member services", "kokoro:bf_lily", {kTestAbilityMessage},
                    "The caller wants to freeze or cancel a membership, has a complaint or a billing "
                    "problem, or asks for Wren.",
                    "You help members: freezing (up to 3 months, free), cancelling (one month notice), "
                    "complaints and billing: take the details for the manager."),
            },
        .skills =
            {
                testSkill("First class free", "Your first class is free; bring trainers and a water bottle."),
            },
    });

    // The delivery note resembles the restaurant's but has its own figures: 2 miles, £2.50, and
    // free over £20. Goods for £20 therefore come to £22.50 delivered, while goods for £21 stay
    // £21. An order placed at 3pm or later is outside the same-day promise. A refund fits two
    // conditions: Rosa's, where the caller wants to return something, and Nell's, where an order
    // was late, damaged or incomplete. Keep that difference when editing either one. Nell may
    // offer a refund, but the manager confirms it.
    list.append(TestBusiness{
        .voice = QStringLiteral("kokoro:am_michael"),
        .app = QStringLiteral("shop"),
        .name = QStringLiteral("Tom"),
        .greeting = QStringLiteral("Hi, Corner Store, Tom speaking. How can I help?"),
        .description = QStringLiteral(
            "You answer the phone for {app}, a local shop with online orders. Take orders for collection or "
            "delivery (then the address and postcode) with the shop's system, check what is in stock, and "
            "give "
            "prices."),
        .abilities = {kTestAbilityMessage, kTestAbilityOrder},
        .roles =
            {
                testAiRole("Leo", "Orders & stock", "kokoro:am_fenrir", {kTestAbilityOrder},
                           "The caller wants to order something or check stock, or asks for Leo.",
                           "You take orders item by item, check stock, ask collection or delivery (then "
                           "address and postcode) and when, read it back with the total once, then save it."),
                testAiRole("Rosa", "Returns", "kokoro:bf_emma", {kTestAbilityMessage},
                           "The caller wants to return something or get a refund.",
                           "You handle returns: what they bought, what is wrong, refund or exchange. Take a "
                           "message for anything you cannot settle."),
                testAiRole(
                    "Gus", "Trade & hampers", "kokoro:bm_george", {kTestAbilityBooking, kTestAbilityMessage},
                    "The caller asks about hampers, a big or trade order, or a regular weekly order, or "
                    "asks for Gus.",
                    "You handle hampers (from £35), trade and regular weekly orders: what they want, how "
                    "often, delivery or collection, their name and number for a quote."),
                testAiRole(
                    "Nell", "Customer service", "kokoro:af_heart", {kTestAbilityMessage},
                    "The caller has a problem with an order (missing, damaged, late), wants a refund, or "
                    "asks for Nell.",
                    "You look after customers with a problem: listen, say sorry, take the order details "
                    "and what went wrong for the manager; offer to send it again or a refund the "
                    "manager will confirm."),
            },
        .skills =
            {
                testSkill("Delivery",
                          "We deliver within 2 miles, same day for orders before 3pm. Delivery is "
                          "£2.50, free over £20."),
                testSkill("Returns policy",
                          "Unopened items can be returned within 14 days with the receipt."),
            },
    });

    // Enrolling runs under booking, as there is no separate ability for it. The caller and the
    // student can be different people, which is why Hana asks for the student's name and, for a
    // child, the parent's too. Prices stand in Cyrus's instructions and not in the note: £45 for
    // an hour of one-to-one tutoring, and 10% off for a second child. The term is paid for after
    // the first lesson, so the trial itself costs nothing. Opal has message alone and leaves
    // concerns and billing to the centre manager.
    list.append(TestBusiness{
        .voice = QStringLiteral("kokoro:bf_alice"),
        .app = QStringLiteral("tutoring"),
        .name = QStringLiteral("Ruth"),
        .greeting = QStringLiteral("Hello, Bright Minds Tutoring, Ruth speaking. How can I help?"),
        .description = QStringLiteral("You answer the phone for {app}, a tutoring centre. Enrol students on "
                                      "courses with the centre's system and answer questions about courses, "
                                      "days and prices."),
        .abilities = {kTestAbilityMessage, kTestAbilityBooking},
        .roles =
            {
                testAiRole(
                    "Hana", "Enrolments", "kokoro:af_kore", {kTestAbilityBooking},
                    "The caller wants to enrol a student, or asks for Hana.",
                    "You enrol students: which course, the student's name, the parent if it is a child, "
                    "phone. Read it back once, then save it."),
                testAiRole(
                    "Cyrus", "Courses & packages", "kokoro:bm_lewis",
                    {kTestAbilityBooking, kTestAbilityMessage},
                    "The caller asks about packages, one-to-one tutoring, group discounts or which "
                    "course suits, or asks for Cyrus.",
                    "You advise on courses and packages (one-to-one £45 an hour; second child 10% off) "
                    "and enrol them or take their number."),
                testAiRole("Opal", "Parent support", "kokoro:af_river", {kTestAbilityMessage},
                           "A parent has a concern, a complaint or a billing question, or asks for Opal.",
                           "You help parents with concerns and billing: listen, take the details for the "
                           "centre manager."),
            },
        .skills =
            {
                testSkill("Trial lesson", "The first lesson is a free trial; pay for the term after it."),
            },
    });

    // Tickets run under order, not booking, because a request is a number of items with a total.
    // Groups start at 10 tickets: ten fit Jules, who collects details for a quote, while nine stay
    // with Zoe, who reads back a total. That limit stands in Jules's condition alone; Zoe's simply
    // says the caller wants tickets. A full refund is for a cancelled show, and in other cases the
    // tickets can be moved to another one. The £600 for hiring the venue is a starting price,
    // hence the quote.
    list.append(TestBusiness{
        .voice = QStringLiteral("kokoro:am_puck"),
        .app = QStringLiteral("events"),
        .name = QStringLiteral("Finn"),
        .greeting = QStringLiteral("Basement Live, Finn speaking. How can I help?"),
        .description = QStringLiteral(
            "You answer the phone for {app}, a live music venue. Take ticket requests with the venue's "
            "system "
            "(event, how many tickets, name and phone) and answer questions about events and prices."),
        .abilities = {kTestAbilityMessage, kTestAbilityOrder},
        .roles =
            {
                testAiRole(
                    "Zoe", "Tickets", "kokoro:af_bella", {kTestAbilityOrder},
                    "The caller wants tickets, or asks for Zoe.",
                    "You take ticket requests: which event, how many, name and phone. Read it back with "
                    "the total once, then save it."),
                testAiRole(
                    "Jules", "Groups & private hire", "kokoro:am_echo",
                    {kTestAbilityBooking, kTestAbilityMessage},
                    "The caller asks about group tickets (10 or more), hiring the venue, or a private "
                    "party, or asks for Jules.",
                    "You handle groups and private hire (venue hire from £600 a night): date, how many, "
                    "what kind of event, name and number for a quote."),
                testAiRole("Penny", "Customer service", "kokoro:bf_isabella", {kTestAbilityMessage},
                           "The caller has a problem with tickets, a refund or a cancelled show, or asks for "
                           "Penny.",
                           "You help with ticket problems and refunds (full refund if a show is cancelled; "
                           "otherwise tickets can be moved to another show): take the details for the "
                           "manager."),
            },
        .skills =
            {
                testSkill("Age limit", "All shows are 18+ unless the listing says otherwise; bring ID."),
            },
    });

    // Omar and Rafael both use booking, but for opposite sides of a sale: Omar arranges a visit to
    // a listed home, Rafael a valuation of the caller's own home, so only Rafael has to ask for an
    // address. Iris has message alone and marks dangerous repairs as urgent. The viewing hours
    // stand in the note, while Omar's text just asks for a preferred day. A viewing of about 30
    // minutes that starts at 5.30pm ends around 6pm, the close of the day, and a Sunday is outside
    // the hours.
    list.append(TestBusiness{
        .voice = QStringLiteral("kokoro:bf_isabella"),
        .app = QStringLiteral("realestate"),
        .name = QStringLiteral("Clara"),
        .greeting = QStringLiteral("Good morning, Oak & Stone Estates, Clara speaking. How can I help?"),
        .description = QStringLiteral(
            "You answer the phone for {app}, an estate agent. Book viewings with the agency's system "
            "(property, preferred day, name and phone) and answer questions about the listed homes."),
        .abilities = {kTestAbilityMessage, kTestAbilityBooking},
        .roles =
            {
                testAiRole("Omar", "Viewings", "kokoro:am_adam", {kTestAbilityBooking},
                           "The caller wants to view a property, or asks for Omar.",
                           "You book viewings: which property, preferred day, name and phone. Read it back "
                           "once, then save it."),
                testAiRole("Rafael", "Valuations & selling", "kokoro:bm_daniel",
                           {kTestAbilityBooking, kTestAbilityMessage},
                           "The caller wants to sell or let their own home, wants a valuation, or asks for "
                           "Rafael.",
                           "You book free valuations for people selling or letting: their address, when they "
                           "are free, name and number."),
                testAiRole(
                    "Iris", "Tenant & buyer care", "kokoro:af_jessica", {kTestAbilityMessage},
                    "The caller is a tenant with a repair or a problem, or a buyer with a question about "
                    "a sale in progress, or asks for Iris.",
                    "You help tenants and buyers: repairs (anything dangerous: urgent), sale progress: "
                    "take the details for the right person."),
            },
        .skills =
            {
                testSkill("Viewings",
                          "Viewings run Monday to Saturday, 9am to 6pm, and last about 30 minutes."),
            },
    });

    return list;
}

} // namespace

const QList<TestBusiness>& testBusinesses() {
    // C++ initialises a local static once, even when several threads make the first call together.
    // The list then stays in place until the program exits, which the pointers handed out by
    // testBusinessFor rely on.
    static const QList<TestBusiness> list = makeBuiltInTestBusinesses();
    return list;
}

// Looks up a business by its exact app key: "barber" finds the second entry, "Barber" finds none.
// The result points into the shared list, so it must not be deleted, and an unknown key gives
// nullptr, which has to be checked before use.
const TestBusiness* testBusinessFor(const QString& app) {
    // The loop variable has to be a reference: with a copy, the returned address would belong to
    // an object that is gone after the loop. If two entries had the same key, the first would win
    // and the second could not be found.
    for (const TestBusiness& business : testBusinesses())
        if (business.app == app)
            return &business;
    return nullptr;
}

} // namespace harlune
