/*
 * Holds the wording of the setup pages, the count editor and the website sketch as QString
 * constants. Some are whole sentences; others are fragments to be joined around a value, so their
 * leading and trailing spaces and their punctuation are part of the result. Two are templates
 * whose numbered markers are filled with QString::arg. The sketch reads its words through a
 * namespace alias, which keeps short names such as all, next and other out of the surrounding
 * scope.
 */
#pragma once

#include <QString>

// Every text the business setup steps show, in one place (the engine's desktop pages are English only).
namespace harlune::ui::setup_words {

inline const QString setUpYour = QStringLiteral("Set up your ");
// QString::arg fills the lowest-numbered marker first, so the page goes in before the total: 2 and
// then 7 give "Step 2 of 7". SetupStepsModel::step() counts from 0, while this text counts pages
// from 1.
inline const QString stepOf = QStringLiteral("Step %1 of %2");

// Titles and lines come in pairs, in the order of SetupStep, one pair for each of its seven pages.
// A page added there needs a pair here.
inline const QString businessTitle = QStringLiteral("Your business");
inline const QString businessLine = QStringLiteral("Its name and how customers reach you.");
inline const QString placeTitle = QStringLiteral("Where you are");
inline const QString placeLine = QStringLiteral("Shown on your website so customers can find you.");
inline const QString menuTitle = QStringLiteral("Your menu");
inline const QString menuLine =
    QStringLiteral("Photos of its pages, a PDF or the text: the AI reads every dish and price, and you check "
                   "them before anything is saved.");
inline const QString lookTitle = QStringLiteral("How it looks");
inline const QString lookLine =
    QStringLiteral("A style, your colour, your logo and a cover photo. You can change them any time.");
inline const QString featuresTitle = QStringLiteral("What your website does");
inline const QString featuresLine = QStringLiteral("Turn on what you offer. Each one can be changed later.");
inline const QString workTitle = QStringLiteral("How you work");
inline const QString workLine =
    QStringLiteral("Your answers set up the website, the manager page and Duz. Leave "
                   "anything you\u2019re not sure about as it is.");
inline const QString finishTitle = QStringLiteral("Check and approve");
// A promise about behaviour: showSetupSteps returns the answers only after finished(), and none
// after a cancel or a closed view. Anything created or published before that point would make this
// line untrue.
inline const QString finishLine =
    QStringLiteral("Everything at a glance. Nothing is made or published until you approve it.");

inline const QString back = QStringLiteral("Back");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString skip = QStringLiteral("Skip");
inline const QString skipMenu = QStringLiteral("Skip: add it later");
inline const QString next = QStringLiteral("Next");
// Unlike the plain next, this and approveAll word the button as consent: this one to the dishes
// that were read, approveAll to creating the website.
inline const QString approveMenu = QStringLiteral("Approve this menu");
inline const QString approveAll = QStringLiteral("Approve and create my website");

inline const QString needName = QStringLiteral("Type the name of your business.");
inline const QString readFirst =
    QStringLiteral("Tap \u201cRead my menu\u201d first, or Skip to add your menu later.");

inline const QString nameLabel = QStringLiteral("Name of your business");
inline const QString phoneLabel = QStringLiteral("Phone (optional)");
inline const QString emailLabel = QStringLiteral("Email (optional)");
inline const QString example = QStringLiteral("e.g. ");
inline const QString addressLabel = QStringLiteral("Address (optional)");
inline const QString addressHelp =
    QStringLiteral("Pick your address from the list, type it yourself, or put the pin on your door: your "
                   "website then shows exactly where you are.");

inline const QString design = QStringLiteral("Design");
inline const QString designLine =
    QStringLiteral("Professional designs made for your kind of business: colours, fonts and layout that go "
                   "together and stay easy to read. You can change it any time.");
inline const QString yourColour = QStringLiteral("Your colour");
inline const QString colourLine = QStringLiteral("For buttons, links and highlights.");
inline const QString stylesOwn = QStringLiteral("The style\u2019s own");
// First part of one sentence built from the pieces down to staysReadable: this, the colour,
// aLittle, then darker or lighter, then the ending. For a darkened colour X it reads "With this
// design your colour shows as X: a little darker, so text and buttons stay easy to read."
inline const QString colourShowsAs = QStringLiteral("With this design your colour shows as ");
inline const QString aLittle = QStringLiteral(": a little ");
inline const QString darker = QStringLiteral("darker");
inline const QString lighter = QStringLiteral("lighter");
inline const QString staysReadable = QStringLiteral(", so text and buttons stay easy to read.");
inline const QString logoLabel = QStringLiteral("Logo (optional)");
inline const QString coverLabel = QStringLiteral("Cover photo (optional)");
inline const QString coverLine =
    QStringLiteral("The big photo at the top of your home page: the outside of your place, or your food.");
inline const QString addLogo = QStringLiteral("Add your logo");
inline const QString addCover = QStringLiteral("Add a cover photo");
inline const QString change = QStringLiteral("Change");
inline const QString takeOff = QStringLiteral("Take it off");

inline const QString radiusLabel = QStringLiteral("How far you deliver (km)");
// The 8 km is only words here and sets nothing, so it has to change together with the radius used
// for an empty field.
inline const QString radiusHint = QStringLiteral("e.g. 5 (empty: 8 km)");
inline const QString deliveryHeading = QStringLiteral("Delivery and collection");
inline const QString deliveryLine =
    QStringLiteral("Leave the delivery ones empty if you don\u2019t deliver.");
inline const QString setLater = QStringLiteral("Set later");
// Follows a label and brings its own colon: "Opening hours" becomes "Opening hours: you’ll set
// this later".
inline const QString setLaterRow = QStringLiteral(": you\u2019ll set this later");
inline const QString setNow = QStringLiteral("Set now");
inline const QString openingHours = QStringLiteral("Opening hours");

inline const QString rowName = QStringLiteral("Name");
inline const QString rowPhone = QStringLiteral("Phone");
inline const QString rowEmail = QStringLiteral("Email");
inline const QString rowAddress = QStringLiteral("Address");
inline const QString notGiven = QStringLiteral("Not given");
inline const QString onTheMap = QStringLiteral(" (on the map)");
inline const QString rowMenu = QStringLiteral("Menu");
inline const QString menuLater = QStringLiteral("You\u2019ll add it later");
inline const QString rowLook = QStringLiteral("Look");
// This and the next two endings each bring their own comma, so any selection of them reads well
// after a style's name: "X, your logo" or "X, your colour, your cover photo".
inline const QString withColour = QStringLiteral(", your colour");
inline const QString withLogo = QStringLiteral(", your logo");
inline const QString withCover = QStringLiteral(", your cover photo");
inline const QString rowHas = QStringLiteral("It will have");
inline const QString rowNotOn = QStringLiteral("Not on it");
inline const QString rowRadius = QStringLiteral("Delivers within");
inline const QString km = QStringLiteral(" km");
// Same wording as setLater, but this one labels a summary row while setLater names an action, so
// either can be reworded alone.
inline const QString rowLater = QStringLiteral("Set later");
inline const QString preview = QStringLiteral("Preview my website");
// The "All" texts speak of a sample menu and the "Some" texts leave it out, which suits an owner
// who already has a menu of their own. Keep each on-text with its off-text, or the switch would
// describe the wrong set of examples.
inline const QString examplesAll =
    QStringLiteral("Add example items to start from (a sample menu, services, photos and reviews)");
inline const QString examplesSome = QStringLiteral("Add example photos and reviews to start from");
inline const QString examplesOffAll = QStringLiteral(
    "Off: your app starts with only what you told us, and you add your own items (or read them "
    "from a photo of your menu or price list).");
inline const QString examplesOffSome = QStringLiteral("Your own menu goes on it either way.");
inline const QString previewNote =
    QStringLiteral("A sketch of your home page and menu. The website itself is made when you approve.");
inline const QString close = QStringLiteral("Close");

// The count-each editor.
inline const QString item = QStringLiteral("Item");
inline const QString your = QStringLiteral("Your ");
inline const QString howMany = QStringLiteral("How many ");
inline const QString all = QStringLiteral("All ");
inline const QString tapA = QStringLiteral("Tap a ");
// Sits between two inserted nouns after tapA, so it needs a space at both ends: "Tap a table to
// change its seats".
inline const QString toChangeIts = QStringLiteral(" to change its ");
inline const QString oneLess = QStringLiteral("One less");
inline const QString oneMore = QStringLiteral("One more");
inline const QString howManyOf = QStringLiteral(": how many ");
inline const QString more = QStringLiteral("More: ");
inline const QString done = QStringLiteral("Done");
inline const QString ok = QStringLiteral("OK");

// The sketch of the website.
inline const QString order = QStringLiteral("Order");
inline const QString menuHeading = QStringLiteral("Menu");
inline const QString noMenuYet = QStringLiteral("Your menu goes here once you add it.");
// Title of a sketch section whose dishes have a blank category.
inline const QString other = QStringLiteral("Other");
// The marker takes the number of categories left out, not the total: with six categories and four
// shown it reads "…and 2 more categories".
inline const QString moreCategories = QStringLiteral("\u2026and %1 more categories");

} // namespace harlune::ui::setup_words
