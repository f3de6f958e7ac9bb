/*
 * Holds the wording of the menu import as shared constants, so that models and views take each
 * text from one place. Models use the constants directly and fill the "%1" markers with arg(),
 * while views get a map of name to text from viewWords(), which both models hand out through their
 * words() methods. A text in that map goes out with its markers unfilled, so whoever shows it puts
 * the number or name in. A new text for a view needs both a constant and an entry in the map.
 */
#pragma once

#include <QString>
#include <QVariantMap>

// Every text of the menu import: the chooser, the reading, the review with its rows and dialogs, the page
// around them, and the sentences the models show. The engine's desktop pages are English only. "%1" marks
// where a number or a name goes.
namespace harlune::ui::menu_import_words {

// The page.
inline const QString pageTitle = QStringLiteral("Add your menu");
// Names such as close and remove are also C library functions, so use these through the namespace
// or an alias of it; a using-directive could make the plain name ambiguous.
inline const QString close = QStringLiteral("Close");
// The ellipsis, curly quotes and dashes in these texts are not ASCII, so the file has to stay
// UTF-8 and be compiled as such.
inline const QString saving = QStringLiteral("Saving…");
// %1 is the number of ticked dishes: with 12 ticked the button reads "Approve and save 12".
inline const QString approveAndSave = QStringLiteral("Approve and save %1");
// Used when looking at the current menu failed, so it says "may"; hasDishesTitle is for a menu
// known to have dishes.
inline const QString mayHaveDishesTitle = QStringLiteral("Your menu may have dishes already");
// %1 is a whole error sentence with its own full stop and %2 the number of ticked dishes. Fill
// both in one arg() call, since a "%" inside the error would otherwise be taken for a marker.
inline const QString mayHaveDishesText = QStringLiteral(
    "Couldn’t look at your menu: %1 Add these %2 to the dishes there, or put them in place of them?");
inline const QString hasDishesTitle = QStringLiteral("Your menu has dishes already");
inline const QString hasDishesText =
    QStringLiteral("It has %1 now. Add these %2 to them, or put them in place of the ones there?");
// This text and the next two match the three answers of MenuImportPageModel::Answer: Add, Replace
// and Cancel.
inline const QString addToMenu = QStringLiteral("Add to the menu");
inline const QString replaceMenu = QStringLiteral("Replace the menu");
inline const QString cancel = QStringLiteral("Cancel");
// Shown after a replace, while the next text is shown after an add. Both take the number that the
// save call returned, not the number of ticked dishes.
inline const QString nowHas = QStringLiteral("Your menu now has %1 dishes.");
inline const QString added = QStringLiteral("Added %1 dishes to your menu.");
// Ends in a colon and a space because the error's sentence is appended to it; it has no marker for
// arg().
inline const QString saveFailed = QStringLiteral("Couldn’t save the menu: ");

// Choosing what to read.
inline const QString soFar = QStringLiteral("You have %1 so far. Add more pages, or go back to them.");
inline const QString backToDishes = QStringLiteral("Back to my dishes");
inline const QString choosePhotos = QStringLiteral("Choose photos");
inline const QString pdfMenu = QStringLiteral("A PDF menu");
// The 12 is written out here and again in pagesFull, so a change of the page limit has to reach
// both texts.
inline const QString photoAdvice =
    QStringLiteral("Up to 12 pages: one photo per page, straight on, the whole page in the picture.");
inline const QString takePageOff = QStringLiteral("Take this page off");
inline const QString pasteMenu = QStringLiteral("Or paste your menu here");
// One string with line breaks inside, showing headings, a single price, and two sizes with a price
// for each. The \" keeps the inch marks from ending the literal.
inline const QString pasteHint = QStringLiteral(
    "e.g.\nSTARTERS\nGarlic bread – £4.50\nPIZZAS (12\" / 16\")\nMargherita – 9.00 / 12.50 (V)");
inline const QString readMenu = QStringLiteral("Read my menu");
// This is a promise to the user that MenuImportPageModel::save() has to keep: it sends only the
// picked dishes.
inline const QString readPromise =
    QStringLiteral("The AI copies every dish, its description and price. Nothing "
                   "is saved until you’ve checked them and said they’re right.");
inline const QString pagesFull = QStringLiteral("That’s 12 pages already: read these first, then add more.");
inline const QString fileUnreadable = QStringLiteral("That file couldn’t be read.");
inline const QString pdfEmpty = QStringLiteral("Nothing could be found in that PDF.");
inline const QString notAPdf = QStringLiteral("That file is no PDF that can be read.");
inline const QString pdfLocked = QStringLiteral("That PDF is locked with a password.");
// The name comes first and may itself hold a "%2", so fill both markers in one arg() call, as in
// "menu.pdf, page 3".
inline const QString pdfPageName = QStringLiteral("%1, page %2");

// Reading.
inline const QString onePage = QStringLiteral("page %1");
// Takes the first and the last page, so pages 3 to 5 read "pages 3–5".
inline const QString somePages = QStringLiteral("pages %1–%2");
inline const QString readingPages = QStringLiteral("Reading %1 of %2…");
inline const QString readingText = QStringLiteral("Reading the text of your menu…");
inline const QString readingTime =
    QStringLiteral("A page takes about half a minute. You can stop and come back to it.");
inline const QString stopReading = QStringLiteral("Stop reading");
inline const QString noVision =
    QStringLiteral("The AI here can’t read photos. Paste your menu as text instead.");
// Ends in a space so that text can follow it directly.
inline const QString yourText = QStringLiteral("Your text: ");
inline const QString nothingFound = QStringLiteral("No dishes were found in what you gave. Take the photos "
                                                   "straight on and closer, or paste the menu as text.");
// Starts in lower case, so it reads on after a lead-in such as saveFailed and not as a sentence of
// its own.
inline const QString connectionDropped =
    QStringLiteral("the connection dropped. Check the internet and try again.");

// Reviewing.
inline const QString approved = QStringLiteral("Approved.");
inline const QString checkEach =
    QStringLiteral("Check each one: correct anything wrong, untick what shouldn’t be on your website.");
inline const QString readMorePages = QStringLiteral("Read more pages");
inline const QString addCategory = QStringLiteral("Add a category");
inline const QString onlyUnpriced = QStringLiteral("Only the %1 without a price");
// The column headings and the hints of the fields are separate constants even where the words
// agree: changing headDish leaves dishHint as it was.
inline const QString headDish = QStringLiteral("Dish");
inline const QString headDescription = QStringLiteral("Description");
inline const QString headPrice = QStringLiteral("Price");
inline const QString headLarge = QStringLiteral("Large");
inline const QString headDiet = QStringLiteral("Diet");
inline const QString headAllergens = QStringLiteral("Allergens");
inline const QString newCategoryTitle = QStringLiteral("A new category");
inline const QString newCategoryHint = QStringLiteral("e.g. Desserts");
inline const QString add = QStringLiteral("Add");
inline const QString tickOne = QStringLiteral("Tick at least one dish.");
// The singular has its number written in and no marker, so arg() must not be called on it. The
// plural after it takes the count: 3 gives "3 ticked dishes have no name".
inline const QString oneNameless = QStringLiteral("1 ticked dish has no name: type it, or untick it.");
inline const QString someNameless = QStringLiteral("%1 ticked dishes have no name: type it, or untick them.");
// The same split as for names: this one for exactly 1 dish, someUnpriced with the count for more.
inline const QString oneUnpriced = QStringLiteral("1 dish has no price: add it, or untick it.");
inline const QString someUnpriced = QStringLiteral("%1 dishes have no price: add them, or untick them.");

// A category's heading and a dish's row.
inline const QString noCategory = QStringLiteral("No category");
inline const QString addDish = QStringLiteral("Add a dish");
inline const QString photo = QStringLiteral("Photo");
inline const QString addPhoto = QStringLiteral("Add photo");
inline const QString remove = QStringLiteral("Remove");
inline const QString dishHint = QStringLiteral("Dish");
inline const QString descriptionHint = QStringLiteral("Description");
inline const QString sizesAsPrinted = QStringLiteral("Sizes as printed: %1");
inline const QString priceHint = QStringLiteral("Price");
inline const QString noPrice = QStringLiteral("No price");
inline const QString largeHint = QStringLiteral("Large");
inline const QString allergensHint = QStringLiteral("Allergens");
inline const QString more = QStringLiteral("More");
inline const QString moveTo = QStringLiteral("Move to %1");
// A text of its own, as a dish without a category leaves moveTo no name to fill in.
inline const QString moveToNone = QStringLiteral("Move to no category");
inline const QString deleteDish = QStringLiteral("Delete this dish");
// These four are labels for people. MenuReviewModel::toggleFlag() takes the short marks "V", "VG",
// "GF" and "🌶", and ignores a label passed in their place.
inline const QString vegetarian = QStringLiteral("Vegetarian");
inline const QString vegan = QStringLiteral("Vegan");
inline const QString glutenFree = QStringLiteral("Gluten free");
inline const QString spicy = QStringLiteral("Spicy");

// The texts the views show, by the names above.
inline QVariantMap viewWords() {
    // Built once, on the first call, and then shared; returning it copies no text, as Qt's maps
    // are implicitly shared. Don't call this while global objects are still being set up, because
    // the map could take in constants not yet filled and would keep them. A name that is not
    // listed reads as undefined in QML.
    static const QVariantMap words{
        {QStringLiteral("pageTitle"), pageTitle},
        {QStringLiteral("close"), close},
        {QStringLiteral("addToMenu"), addToMenu},
        {QStringLiteral("replaceMenu"), replaceMenu},
        {QStringLiteral("cancel"), cancel},
        {QStringLiteral("soFar"), soFar},
        {QStringLiteral("backToDishes"), backToDishes},
        {QStringLiteral("choosePhotos"), choosePhotos},
        {QStringLiteral("pdfMenu"), pdfMenu},
        {QStringLiteral("photoAdvice"), photoAdvice},
        {QStringLiteral("takePageOff"), takePageOff},
        {QStringLiteral("pasteMenu"), pasteMenu},
        {QStringLiteral("pasteHint"), pasteHint},
        {QStringLiteral("readMenu"), readMenu},
        {QStringLiteral("readPromise"), readPromise},
        {QStringLiteral("readingTime"), readingTime},
        {QStringLiteral("stopReading"), stopReading},
        {QStringLiteral("approved"), approved},
        {QStringLiteral("checkEach"), checkEach},
        {QStringLiteral("readMorePages"), readMorePages},
        {QStringLiteral("addCategory"), addCategory},
        {QStringLiteral("onlyUnpriced"), onlyUnpriced},
        {QStringLiteral("headDish"), headDish},
        {QStringLiteral("headDescription"), headDescription},
        {QStringLiteral("headPrice"), headPrice},
        {QStringLiteral("headLarge"), headLarge},
        {QStringLiteral("headDiet"), headDiet},
        {QStringLiteral("headAllergens"), headAllergens},
        {QStringLiteral("newCategoryTitle"), newCategoryTitle},
        {QStringLiteral("newCategoryHint"), newCategoryHint},
        {QStringLiteral("add"), add},
        {QStringLiteral("noCategory"), noCategory},
        {QStringLiteral("addDish"), addDish},
        {QStringLiteral("photo"), photo},
        {QStringLiteral("addPhoto"), addPhoto},
        {QStringLiteral("remove"), remove},
        {QStringLiteral("dishHint"), dishHint},
        {QStringLiteral("descriptionHint"), descriptionHint},
        {QStringLiteral("sizesAsPrinted"), sizesAsPrinted},
        {QStringLiteral("priceHint"), priceHint},
        {QStringLiteral("noPrice"), noPrice},
        {QStringLiteral("largeHint"), largeHint},
        {QStringLiteral("allergensHint"), allergensHint},
        {QStringLiteral("more"), more},
        {QStringLiteral("moveTo"), moveTo},
        {QStringLiteral("moveToNone"), moveToNone},
        {QStringLiteral("deleteDish"), deleteDish},
        {QStringLiteral("vegetarian"), vegetarian},
        {QStringLiteral("vegan"), vegan},
        {QStringLiteral("glutenFree"), glutenFree},
        {QStringLiteral("spicy"), spicy},
    };
    return words;
}

} // namespace harlune::ui::menu_import_words
