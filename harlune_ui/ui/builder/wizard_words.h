/*
 * Holds named constant strings and no logic. Some are complete titles, hints and notes; others are
 * fragments to be joined to other text, and a few are templates whose %1 and %2 are filled through
 * QString::arg. The fragments carry their own leading or trailing spaces, so joining code adds
 * none, and trimming one here runs words together on screen. As inline variables they are one
 * shared object each, however many sources include the header. QStringLiteral stores the
 * characters in the program's read-only data, so setting them up copies no text.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <array>

// Every text of the create-app wizard, its build pictures, the change box, the staff assistant and the
// records-from-a-photo flow. The engine's desktop pages are English only.
namespace harlune::ui::wizard_words {

// Frame.
inline const QString heading = QStringLiteral("Build an app");
// Takes one arg() for the step: subtitle.arg(2) starts "Step 2 of 4". The total is plain text and
// is not taken from stepNames, so adding or removing a step means editing both.
inline const QString subtitle = QStringLiteral(
    "Step %1 of 4 — the AI works one small piece at a time, so even a small model gets it right.");
// The order is the order of the steps, and the length has to stay equal to the 4 written in
// subtitle. Index 0 is "Describe" while a spoken step count starts at 1, so keep the two
// numberings apart.
inline const QStringList stepNames{QStringLiteral("Describe"), QStringLiteral("Questions"),
                                   QStringLiteral("Plan"), QStringLiteral("Build")};
inline const QString close = QStringLiteral("Close");
inline const QString cancel = QStringLiteral("Cancel");
// Spells out a menu path, so it has to follow when those menu entries are renamed.
inline const QString chooseAi =
    QStringLiteral("Choose an AI first (Settings → Models, or connect a cloud AI). It does the building.");
inline const QString openSettings = QStringLiteral("Open settings");
// The trailing space here and the two leading spaces in troubleSuffix separate the error text
// placed between them. With "timed out" the joined line reads "The AI had trouble: timed out  Try
// again, or say it more simply."
inline const QString troublePrefix = QStringLiteral("The AI had trouble: ");
inline const QString troubleSuffix = QStringLiteral("  Try again, or say it more simply.");

// Describe.
inline const QString businessLabel = QStringLiteral("Name of your business");
inline const QString businessHint = QStringLiteral("e.g. Trattoria Bella");
inline const QString whatTitle = QStringLiteral("What do you want?");
inline const QString whatNote = QStringLiteral(
    "Say it in your own words: who uses it, what they can do, and what you, the manager, need to set.");
inline const QString requestHint =
    QStringLiteral("I have a restaurant. Customers should search the menu, order food and choose a table…");
inline const QString ideas = QStringLiteral("Ideas:");
// An aggregate filled by position: the short label first, then the full description. Both members
// are QString, so swapping them would still compile and would put whole paragraphs where the
// labels belong.
struct Idea {
    QString chip;
    QString text;
};
// The outer braces are for std::array and the inner ones for the plain array inside it. The 4 is
// part of the type: a fifth entry without raising it fails to compile, while raising it without
// adding an entry leaves an Idea with two empty strings.
inline const std::array<Idea, 4> ideaList{{
    {QStringLiteral("Restaurant"),
     QStringLiteral(
         "I have a restaurant. Customers should search the menu, order food and choose their table. "
         "As the manager I set the tables, the opening and closing times, and the list of food with "
         "prices.")},
    {QStringLiteral("Hair salon"),
     QStringLiteral("A hair salon. Customers see our services and prices and book an appointment with a "
                    "stylist. I manage stylists, services and see all bookings.")},
    {QStringLiteral("Gym classes"),
     QStringLiteral("A small gym. Members see the class timetable and sign up for a class. I add classes, "
                    "trainers and limits.")},
    {QStringLiteral("Shop orders"),
     QStringLiteral("A small shop. Customers browse products with photos and prices and place an order for "
                    "pickup. I manage products and stock.")},
}};
inline const QString picturesTitle = QStringLiteral("Pictures (optional)");
inline const QString picturesNote =
    QStringLiteral("A screenshot of a website you like (your app will look like it), a photo of your menu or "
                   "price list (used as real data), or your logo.");
inline const QString next = QStringLiteral("Next");

// Questions.
inline const QString questionsTitle = QStringLiteral("Tell us what you need");
inline const QString noQuestionsTitle = QStringLiteral("Almost there");
inline const QString questionsNote =
    QStringLiteral("Tap everything that fits. Each feature you pick becomes part of your app and website.");
inline const QString noQuestionsNote = QStringLiteral("Your description is clear. Choose what to make.");
inline const QString clear = QStringLiteral("Clear");
inline const QString selectAll = QStringLiteral("Select all");
inline const QString pickOne = QStringLiteral("Pick one.");
inline const QString pickMany = QStringLiteral("Pick as many as you like.");
inline const QString firstOtherHint = QStringLiteral("Anything else it should do?");
inline const QString otherHint = QStringLiteral("Other (optional)");
// Marks free text among tapped answers. Joined with answerJoin, "Delivery" and a typed "gift
// cards" become "Delivery; Other: gift cards". A typed answer may itself contain "; ", so the
// joined text cannot be split back reliably.
inline const QString otherPrefix = QStringLiteral("Other: ");
inline const QString answerJoin = QStringLiteral("; ");
inline const QString whatToMake = QStringLiteral("What to make");
inline const QString websiteSwitch = QStringLiteral("A website for customers (and a manager page)");
inline const QString duzSwitch = QStringLiteral("Duz can use it in chats and on phone calls (MCP tools)");
inline const QString exampleSwitch = QStringLiteral("Fill it with example data to start");
inline const QString styleTitle = QStringLiteral("Website style");
inline const QString styleNote =
    QStringLiteral("You can change it any time. A website picture you added decides the colours.");
inline const QString back = QStringLiteral("Back");
inline const QString makePlan = QStringLiteral("Make a plan");

// Plan.
inline const QString rename = QStringLiteral("Rename");
// Makes a promise to the user: building must not start before this step is confirmed, or the
// sentence becomes untrue.
inline const QString checkPlan =
    QStringLiteral("Check the plan. Nothing is built yet: change anything first.");
inline const QString renameTitle = QStringLiteral("Name of the app");
inline const QString dataTitle = QStringLiteral("Data it keeps");
inline const QString oneRecord = QStringLiteral("one record");
// Has a space on both sides of the dot, so "name" and "price" join to "name · price".
inline const QString lineJoin = QStringLiteral(" · ");
inline const QString remove = QStringLiteral("Remove");
inline const QString setupTitle = QStringLiteral("Set it up");
inline const QString setupTrailing = QStringLiteral("your real ones, not examples");
inline const QString setupHint = QStringLiteral("How many? e.g. 12 — or their names, one a line");
inline const QString pagesTitle = QStringLiteral("Customer pages");
inline const QString pagesTrailing = QStringLiteral("+ a manager page for everything");
inline const QString changeHint = QStringLiteral(
    "Change the plan, e.g. “add a table for staff shifts” or “customers book a table instead of ordering”");
inline const QString change = QStringLiteral("Change");
inline const QString buildIt = QStringLiteral("Build it");
// Runs through the combinations of two customer rights, seeing and adding: neither, see, add,
// both. Code that picks an entry by its index depends on this order, so reordering the lines would
// show the wrong right without any compile error.
inline const QStringList accessChoices{QStringLiteral("Manager only"), QStringLiteral("Customers can see"),
                                       QStringLiteral("Customers can add"),
                                       QStringLiteral("Customers see and add")};

// Build.
inline const QString built = QStringLiteral("Built");
inline const QString building = QStringLiteral("Building, one piece at a time");
inline const QString tryAgain = QStringLiteral("Try again");
inline const QString running = QStringLiteral(
    "Your app is running. Now add your real details, menu and photos: nothing on it is made up.");
inline const QString addDetails = QStringLiteral("Add your details");
inline const QString openWebsite = QStringLiteral("Open website");
inline const QString manageIt = QStringLiteral("Manage it");

// Build pictures.
inline const QString looking = QStringLiteral("Looking…");
inline const QString addPicture = QStringLiteral("Add a picture");
inline const QString takeScreenshot = QStringLiteral("Take a screenshot");
inline const QString removePicture = QStringLiteral("Remove the picture");
// A model identifier in name:tag form, not wording, so it must not be translated or restyled.
// visionText and downloadingGemma describe the same model in prose, including its size, and need
// editing together with it.
inline const QString visionModel = QStringLiteral("gemma3:4b");
// Goes before a name, with downloadingTail after it: "Downloading gemma3:4b so your AI can see
// pictures… ". The tail ends in a space so that more text, such as a percentage, can follow
// directly.
inline const QString downloading = QStringLiteral("Downloading ");
inline const QString downloadingTail = QStringLiteral(" so your AI can see pictures… ");
// A lower-case token rather than a sentence; code comparing against it needs this exact spelling.
inline const QString novision = QStringLiteral("novision");

// The vision-model offer.
inline const QString visionTitle = QStringLiteral("Let your AI read pictures");
// The download size is typed by hand, so it does not follow a change of visionModel.
inline const QString visionText = QStringLiteral("None of your downloaded models can look at pictures. "
                                                 "Download Gemma 3 (4B, about 3.3 GB)? It reads pictures "
                                                 "here on this computer; your main AI stays the same.");
inline const QString notNow = QStringLiteral("Not now");
inline const QString download = QStringLiteral("Download");
inline const QString downloadingGemma = QStringLiteral("Downloading Gemma 3… you can keep working.");

// Records from a photo.
inline const QString couldNotRead = QStringLiteral("Could not read the picture: ");
inline const QString nothingReadable =
    QStringLiteral("Nothing readable was found. Try a sharper, straighter photo.");
// Needs two values, the lowest-numbered marker being replaced first: arg(12).arg("dishes") gives
// "Found 12 dishes". When the first value is free text, use the two-argument arg(a, b), since a
// "%2" inside that value would otherwise be replaced by the second call.
inline const QString foundTitle = QStringLiteral("Found %1 %2");
inline const QString foundNote =
    QStringLiteral("Untick anything wrong. You can edit details and add a photo to each one afterwards.");
inline const QString noName = QStringLiteral("(no name)");
inline const QString add = QStringLiteral("Add ");
// Sits between a label and its value: "Price" and "9.50" give "Price: 9.50".
inline const QString labelValue = QStringLiteral(": ");
// The same two-marker rule as foundTitle applies; swapping the arguments still compiles but
// reverses the sentence.
inline const QString added = QStringLiteral("Added %1 to %2.");

// Change box.
inline const QString changeTitle = QStringLiteral("Change it by describing");
// States that existing data survives a change, which the code carrying out the change has to
// honour; the string itself enforces nothing.
inline const QString changeNote =
    QStringLiteral("Say what you want different — the look, a page, the data, or "
                   "something new. The AI changes only that part; your data stays.");
inline const QString changeBoxHint = QStringLiteral(
    "e.g. “Add a gallery page”, “make the buttons green”, “customers can choose pickup or delivery”");
inline const QString makeTheChange = QStringLiteral("Make the change");
inline const QString lookLikePicture = QStringLiteral("Look like a picture…");
// Unlike ideaList, the length is not part of the type, so entries can be added or dropped freely.
inline const QStringList suggestions{
    QStringLiteral("Make it dark and luxurious"), QStringLiteral("Add a page with our story and photos"),
    QStringLiteral("Orders need a phone number"), QStringLiteral("Add allergens to the menu"),
    QStringLiteral("Change the slogan to “Fresh every day”")};

// Staff assistant.
inline const QString staffTitle = QStringLiteral("Your team · management assistant");
inline const QString loading = QStringLiteral("Loading…");
// Begins with a space so that a number can stand directly before it: 1 gives "1 person", while 0
// and 3 need people, as in "3 people".
inline const QString person = QStringLiteral(" person");
inline const QString people = QStringLiteral(" people");
// Neighbouring literals are pasted together with nothing between them, so each break needs its
// space inside one of the pieces. The text also quotes a permission name and the Team page, and
// must follow if either is renamed.
inline const QString staffNote =
    QStringLiteral("Your staff ask Duz about this business by chat or voice, and see only what you allow "
                   "here. By voice they "
                   "can only ask; changes need them to confirm in chat. Owners and admins have everything. "
                   "Give someone “Chat "
                   "with the AI assistant” on the Team page to switch it on for them.");
inline const QString ownerEverything = QStringLiteral("Owner · everything");
inline const QString adminEverything = QStringLiteral("Admin · everything");
inline const QString nobodyElse =
    QStringLiteral("Nobody else is on the team yet. Invite people on the Team page.");
// Ends with a separator, so it only reads properly with something after it, for instance
// nothingYet.
inline const QString usual = QStringLiteral("their section’s usual · ");
inline const QString nothingYet = QStringLiteral("Nothing yet");
// Follows a name directly; together with listJoin a line can read "Orders (can change), Menu".
inline const QString canChangeMark = QStringLiteral(" (can change)");
inline const QString listJoin = QStringLiteral(", ");
// With canAsk and canChange this forms a rising scale: no access, reading, and reading with
// changes.
inline const QString no = QStringLiteral("No");
inline const QString canAsk = QStringLiteral("Can ask");
inline const QString canChange = QStringLiteral("Can change");
inline const QString backToUsual = QStringLiteral("Back to their section’s usual");

} // namespace harlune::ui::wizard_words
