/*
 * Holds the fixed table of set-up steps and works out positions in it. Other code refers to a step
 * by its index in this table or by its id, so the order of the rows is the order of the flow. One
 * shared rule, passedOver, decides which steps are left out, both when a business resumes and when
 * the flow moves by one step. Nothing here changes state: what is known about the business comes
 * in as arguments.
 */
#include "brenvik_app/src/cloud/business/setup/setup_steps.h"

#include "brenvik_app/src/cloud/business/hub/business_overview.h"
#include "brenvik_app/src/cloud/business/setup/setup_words.h"

namespace brenvik {

namespace {

// A step the flow passes over on its own: the place once it is known, the tables without bookings.
bool passedOver(const SetupStep& step, bool placeKnown, bool bookings) {
    // The ids are compared as text, so renaming one in the table without changing it here would
    // silently stop it being passed over.
    return (step.id == u"place" && placeKnown) || (step.id == u"tables" && !bookings);
}

} // namespace

// The English text itself is what setupWord is given, so rewording a row changes what is looked up
// for the other wording too.
QString SetupStep::titleIn(const QString& wording) const {
    return setupWord(wording, title);
}

QString SetupStep::subtitleIn(const QString& wording) const {
    return setupWord(wording, subtitle);
}

// Built on the first call and kept for the rest of the program, so references to it stay valid.
// The two flags closing a row are optional and then beforeBusiness.
const QList<SetupStep>& setupSteps() {
    static const QList<SetupStep> steps{
        {QStringLiteral("type"), QStringLiteral("What kind of business?"),
         QStringLiteral("So your menu and your page on Brenvik start right."), false, true},
        {QStringLiteral("name"), QStringLiteral("Its name"),
         QStringLiteral("As customers know it. You can change it later."), false, true},
        {QStringLiteral("details"), QStringLiteral("How customers reach you"),
         QStringLiteral("Your phone number, a line about you and your social media. All optional."), true,
         false},
        {QStringLiteral("place"), QStringLiteral("Where you are"),
         QStringLiteral("Type your postcode and pick your address. Customers nearby find you on the map."),
         false, false},
        {QStringLiteral("hours"), QStringLiteral("When you’re open"),
         QStringLiteral("Customers can order while you’re open. Days off can be added later."), false, false},
        {QStringLiteral("photos"), QStringLiteral("Logo and cover photo"),
         QStringLiteral("They make your page stand out. You can add them later."), true, false},
        {QStringLiteral("menu"), QStringLiteral("Your menu"),
         QStringLiteral("A photo of your menu, a PDF or the text: the AI reads every dish and price, and you "
                        "check them."),
         true, false},
        {QStringLiteral("ordering"), QStringLiteral("Collection and delivery"),
         QStringLiteral("How customers get their food."), false, false},
        {QStringLiteral("tables"), QStringLiteral("Your tables"),
         QStringLiteral("Set up the tables customers can book."), false, false},
        {QStringLiteral("payouts"), QStringLiteral("Get paid by card"),
         QStringLiteral("Card payments go straight to your bank, through Stripe. You can do this later."),
         true, false},
        {QStringLiteral("website"), QStringLiteral("Your free website"),
         QStringLiteral("Choose online ordering or online ordering with table bookings. Change it any time."),
         false, false},
        {QStringLiteral("done"), QStringLiteral("You’re ready"),
         QStringLiteral("Your business is in the Brenvik Food app. Here’s where things are."), false, false}};
    return steps;
}

int setupStepIndex(const QString& id) {
    const QList<SetupStep>& steps = setupSteps();
    for (int i = 0; i < steps.size(); ++i) {
        if (steps[i].id == id)
            return i;
    }
    return -1;
}

// With twelve rows this gives 11. It relies on "done" being a single row at the end.
int countedSetupSteps() {
    return int(setupSteps().size()) - 1;
}

// With "details" and "hours" done and the place known, indexes 0 to 4 are passed and the result is
// 5, "photos".
int resumeIndex(const BusinessOverview& overview, bool placeKnown) {
    const QList<SetupStep>& steps = setupSteps();
    for (int i = 0; i < steps.size(); ++i) {
        const SetupStep& step = steps[i];
        if (step.beforeBusiness || passedOver(step, placeKnown, overview.bookings) ||
            overview.setup.contains(step.id))
            continue;
        return i;
    }
    // Reached even when "done" itself is among the finished steps; the index then is still a valid
    // one, 11.
    return int(steps.size()) - 1;
}

// With bookings off, 7 and +1 land on "tables" (8) and go on to 9; with the place known, 4 and -1
// give 2. Before-business steps are not passed over here: 2 and -1 give 1, so the caller has to
// stop there.
int stepAfter(int index, int direction, bool placeKnown, bool bookings) {
    const QList<SetupStep>& steps = setupSteps();
    int position = index + direction;
    // The bounds are tested before the row is read. A direction of 0 would never leave a step that
    // is passed over.
    while (position >= 0 && position < steps.size() && passedOver(steps[position], placeKnown, bookings))
        position += direction;
    return position;
}

} // namespace brenvik
