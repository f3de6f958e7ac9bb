/*
 * Holds the visible sentences and labels of one page as namespace-scope QString constants, with no
 * logic of their own. Many are complete texts, while others are fragments whose edge spaces and
 * punctuation let a value be placed between them. Being inline, a constant is one object for the
 * whole program however many sources include the header. BusinessDetailsModel has members with
 * some of the same names, such as name, intro and photos, so inside its methods these constants
 * need the namespace in front.
 */
#pragma once

#include <QString>
#include <QStringList>

namespace harlune::ui::details_words {

// The texts of the business details page, in one place so tests read them as the page shows them.
inline const QString title = QStringLiteral("Your business details");
inline const QString later = QStringLiteral("Later");
// The trailing space is part of the text: it keeps this sentence apart from whatever is appended
// to it.
inline const QString introMade = QStringLiteral("Your website is made. ");
// Adjacent literals are joined with nothing between them, so the space that ends the first piece
// has to stay, or "what" and "you" would run together.
inline const QString intro = QStringLiteral(
    "Everything on it should be true: give your real details, menu and photos here. Nothing is made up: what "
    "you leave empty stays off the website. You can change it all later on the manager page.");
// Opens a sentence that examplesAfter closes: with "a menu" between them it reads "Your website
// still shows example data: a menu. Add your own below."
inline const QString examplesBefore = QStringLiteral("Your website still shows example data: ");
inline const QString examplesAfter = QStringLiteral(". Add your own below.");

inline const QString contact = QStringLiteral("Contact");
inline const QString name = QStringLiteral("Business name");
inline const QString phone = QStringLiteral("Phone");
inline const QString email = QStringLiteral("Email");
inline const QString address = QStringLiteral("Address");
inline const QString addressHint = QStringLiteral("Street, town, postcode");
inline const QString chooseOnMap = QStringLiteral("Choose on the map");
inline const QString movePin = QStringLiteral("Move the pin on the map");
inline const QString checkOnMap = QStringLiteral("Check it on the map");
inline const QString hours = QStringLiteral("Opening hours");
inline const QString hoursHint = QStringLiteral("e.g. Tuesday – Sunday 12:00 – 22:30");
inline const QString about = QStringLiteral("About your business (in your own words)");
inline const QString aboutHint = QStringLiteral("What you do, what makes you special…");

inline const QString socialMedia = QStringLiteral("Social media");

// Carries its own space, so appending "menu" gives "Your menu"; listTitleFallback is a whole title
// and needs no prefix.
inline const QString listTitleBefore = QStringLiteral("Your ");
inline const QString listTitleFallback = QStringLiteral("Menu or price list");
// With "12 items" between this and listHasAfter the text reads "It has 12 items now. ", ready for
// another sentence.
inline const QString listHasBefore = QStringLiteral("It has ");
inline const QString listHasAfter = QStringLiteral(" now. ");
inline const QString listIntro = QStringLiteral("Add it the easiest way: photos of it, a file, typing or "
                                                "pasting it, or saying it. The AI reads every item "
                                                "and its price.");
inline const QString listField = QStringLiteral("Type or paste it (or say it)");
// The \n is a real line break, so the hint shows two items, one per line.
inline const QString listHint = QStringLiteral("e.g. Chelo kebab – £14\nGhormeh sabzi – £12");
inline const QString listPhotos = QStringLiteral("Photos of it");
inline const QString listFile = QStringLiteral("A text file");

inline const QString photos = QStringLiteral("Photos");
inline const QString photosIntro = QStringLiteral(
    "Your own photos make the website: the outside, inside, tables, food or products, your team, your logo.");
inline const QString improve = QStringLiteral("Let the AI make them look their best");
inline const QString improveLine = QStringLiteral("Better light, colour and sharpness. Nothing real is "
                                                  "changed or added. Each photo uses a few AI changes.");
inline const QString replaceExamples = QStringLiteral("Take the example data off");
inline const QString replaceExamplesLine = QStringLiteral(
    "The sample menu, reviews and texts the website started with. What you added yourself stays.");

inline const QString save = QStringLiteral("Put it on my website");
inline const QString saving = QStringLiteral("Putting it on your website…");
inline const QString savingNote = QStringLiteral("Reading your menu and photos can take a minute.");

inline const QString dictate = QStringLiteral("Say it instead of typing");
inline const QString stopDictation = QStringLiteral("Stop and write it down");
// The apostrophe is the typographic one, so text compared with this must use the same character.
inline const QString notCaught =
    QStringLiteral("I didn’t catch that. Try again a little closer to the microphone.");

inline const QString doneTitle = QStringLiteral("Your website is updated");
inline const QString doneBullet = QStringLiteral("• ");
inline const QString doneLine =
    QStringLiteral("You can change all of this any time on the manager page, or here.");
inline const QString done = QStringLiteral("Done");

inline const QString remove = QStringLiteral("Remove");
inline const QString somethingWrong = QStringLiteral("Something went wrong. Please try again.");

} // namespace harlune::ui::details_words
