/*
 * Holds the wording as constants and has no logic, so the callers decide which text shows and how
 * it is put together. The texts come in three forms: whole ones, ones with a %1 marker of the kind
 * QString::arg fills, and fragments whose space or colon at the edge joins them to a neighbour.
 * Changing a marker or an edge space therefore changes what callers build from it. As inline
 * variables they are one object each for the whole program, however many files include the header.
 */
#pragma once

#include <QString>

// Every text of the builder page, its cards and controls, the app detail and their dialogs. The engine's
// desktop pages are English only.
namespace harlune::ui::builder_words {

// Dialogs.
inline const QString cancel = QStringLiteral("Cancel");
inline const QString ok = QStringLiteral("OK");
inline const QString yes = QStringLiteral("Yes");
// The question mark is part of the text, so the marker takes the bare name:
// deleteTitle.arg("Corner Café") gives "Delete Corner Café?".
inline const QString deleteTitle = QStringLiteral("Delete %1?");
// The compiler joins adjacent literals with nothing between them, so the space that ends a piece
// is what separates "orders," from "bookings…". A reworded line needs that space too.
inline const QString deleteBody =
    QStringLiteral("This removes it completely: the website and manager page, all its records (orders, "
                   "bookings…), its uploaded pictures, and Duz’s tools for it. This can’t be undone.");
inline const QString deleteForGood = QStringLiteral("Delete for good");
// Starts with a space because it follows a name: "Corner Café" + wasDeleted reads "Corner Café was
// deleted."
inline const QString wasDeleted = QStringLiteral(" was deleted.");

// The page.
inline const QString titleSingle = QStringLiteral("Your business app");
inline const QString titleBuild = QStringLiteral("Build an app");
inline const QString subtitleFull = QStringLiteral(
    "Your website, your manager page, and the tools Duz uses on calls. Change anything with Modify.");
// Ends with a space, so that subtitleDescribe or subtitleReady can follow as the next sentence.
// subtitleFull has no such space and stands alone.
inline const QString subtitleOpen =
    QStringLiteral("A website for your customers, a manager page for you, and tools Duz can use on calls. ");
inline const QString subtitleDescribe =
    QStringLiteral("Start from a ready-made app, or describe your own and your AI builds it step by step.");
inline const QString subtitleReady = QStringLiteral("Start from a ready-made app.");
inline const QString describeMyOwn = QStringLiteral("Describe my own");
inline const QString yourBusiness = QStringLiteral("Your business");
inline const QString yourApps = QStringLiteral("Your apps");
// The marker takes the number of apps allowed; with 3 the first sentence ends in "your account
// allows (3)."
inline const QString limitMany =
    QStringLiteral("You have as many apps as your account allows (%1). Delete one to make another.");
// Has no marker, unlike limitMany: QString::arg on it would change nothing and log a warning, so
// the two need separate handling.
inline const QString limitOne = QStringLiteral(
    "One account is one business. To change what your app does or how it looks, open it and use Modify.");
inline const QString readyTitle = QStringLiteral("Start from a ready-made app");
inline const QString readyNote =
    QStringLiteral("Complete with pages, a manager dashboard, example data and photos. Change anything "
                   "afterwards — by hand or by telling the AI.");

// App cards.
inline const QString offNoRoom = QStringLiteral("Off: no room");
// Follows the name of a style: "Modern" + styleSuffix gives "Modern style".
inline const QString styleSuffix = QStringLiteral(" style");
inline const QString website = QStringLiteral("Website");
inline const QString modify = QStringLiteral("Modify");
// Names such as open, pause and remove also belong to C library or POSIX functions. Keep the
// builder_words prefix, as a using-directive for this namespace can make them ambiguous where
// those headers are included.
inline const QString open = QStringLiteral("Open");
inline const QString deleteThisApp = QStringLiteral("Delete this app");

// Run state and controls.
inline const QString running = QStringLiteral("Running");
inline const QString paused = QStringLiteral("Paused");
inline const QString stopped = QStringLiteral("Stopped");
// Commands from here on, against the states above: "Paused" tells how an app is, "Pause" is what a
// button does. Mixing them up still compiles, as all are QString.
inline const QString run = QStringLiteral("Run");
inline const QString resume = QStringLiteral("Resume");
inline const QString pause = QStringLiteral("Pause");
inline const QString stop = QStringLiteral("Stop");

// Start cards.
inline const QString useThis = QStringLiteral("Use this");
inline const QString describeYourOwn = QStringLiteral("Describe your own");
inline const QString describeText = QStringLiteral(
    "Tell the AI what you need, add a picture of a website you like, and it builds it step by step.");
inline const QString start = QStringLiteral("Start");

// Access.
inline const QString managerOnly = QStringLiteral("Manager only");
inline const QString customersSee = QStringLiteral("Customers can see");
inline const QString customersAdd = QStringLiteral("Customers can add");
inline const QString customersSeeAdd = QStringLiteral("Customers see and add");

// The template flow.
inline const QString problemStyle = QStringLiteral("The style: ");
// Like its two neighbours, ends in a colon and a space so that the reason can follow directly.
inline const QString problemMenu = QStringLiteral("Your menu: ");
inline const QString problemPhotos = QStringLiteral("Your photos: ");
// Its end lets a labelled problem follow, for example madeWithProblems + problemMenu + the reason.
// It says the website exists, whereas couldNotCreate says it does not.
inline const QString madeWithProblems =
    QStringLiteral("Your website is made, but not everything went on it: ");
// Goes after a name, so the leading space must stay.
inline const QString readyAndRunning = QStringLiteral(" is ready and running.");
inline const QString couldNotCreate = QStringLiteral("Could not create it: ");

// The app detail.
inline const QString appDeleted = QStringLiteral("This app was deleted.");
inline const QString allApps = QStringLiteral("All apps");
inline const QString modifyWithAi = QStringLiteral("Modify with AI");
inline const QString yourDetails = QStringLiteral("Your details");
inline const QString addYourMenu = QStringLiteral("Add your menu");
inline const QString openManagerPage = QStringLiteral("Open manager page");
inline const QString editTextsPhotos = QStringLiteral("Edit texts & photos");
inline const QString changesNotLive = QStringLiteral(
    "You have changes that aren’t live yet. Check them on the preview, then publish or throw them away.");
// The word continue is a C++ keyword and cannot name a variable, hence the longer name.
inline const QString continueLabel = QStringLiteral("Continue");
inline const QString aiTrouble = QStringLiteral("The AI had trouble: ");
inline const QString openIt = QStringLiteral("Open it");
inline const QString managerPage = QStringLiteral("Manager page");
inline const QString copy = QStringLiteral("Copy");
inline const QString managerPin = QStringLiteral("Manager PIN: ");
// A fixed row of six dots, not worked out from the PIN, so its length says nothing about the real
// one.
inline const QString hiddenPin = QStringLiteral("••••••");
inline const QString showPin = QStringLiteral("Show the PIN");
inline const QString hidePin = QStringLiteral("Hide the PIN");
inline const QString newPin = QStringLiteral("New PIN");
inline const QString newPinMade = QStringLiteral("New manager PIN made. Sign in again on the manager page.");
inline const QString runToOpen = QStringLiteral("Run the app to open it.");
inline const QString duzHead = QStringLiteral("Duz (chat and phone calls)");
inline const QString duzCanUse = QStringLiteral("Duz can use this app");
inline const QString customersTitle = QStringLiteral("For callers & customers");
inline const QString customersNote =
    QStringLiteral("Anyone who calls can ask and order or book — no approval needed.");
inline const QString managerTitle = QStringLiteral("Only you · manager");
inline const QString managerNote =
    QStringLiteral("PIN-protected. You manage everything by chat or voice; changes ask you first.");
inline const QString roleOff = QStringLiteral("Off");
inline const QString connecting = QStringLiteral("Connecting…");
// Follows a count: QString::number(4) + tools gives "4 tools".
inline const QString tools = QStringLiteral(" tools");
inline const QString data = QStringLiteral("Data");
// Appended to other text, from which the space and the middle dot set it apart: "Notes" +
// managerField gives "Notes · manager".
inline const QString managerField = QStringLiteral(" · manager");
inline const QString addFromPhoto = QStringLiteral("Add from a photo");
inline const QString change = QStringLiteral("Change");
inline const QString removeTable = QStringLiteral("Remove (deletes its data)");
// The curly quotes are in the text, so the marker takes the name without quotes. The same holds
// for the other quoted markers below.
inline const QString changeTableTitle = QStringLiteral("Change “%1”");
inline const QString changeTableHint =
    QStringLiteral("e.g. add a photo link and a “spicy” yes/no; remove “notes”");
inline const QString removeTableAsk = QStringLiteral("Remove “%1” and all its records?");
inline const QString pages = QStringLiteral("Pages");
inline const QString pagesNote = QStringLiteral("The manager page always shows all data");
inline const QString view = QStringLiteral("View");
inline const QString remove = QStringLiteral("Remove");
inline const QString changePageTitle = QStringLiteral("Change page “%1”");
inline const QString changePageHint =
    QStringLiteral("e.g. put the opening hours at the top; let people search the menu");
inline const QString removePageAsk = QStringLiteral("Remove the page “%1”?");
inline const QString websiteStyle = QStringLiteral("Website style");
inline const QString styleOwnColour = QStringLiteral("Use the style’s own colour");
// The arrow, like the curly quotes and dots elsewhere, is outside ASCII: save this header in the
// encoding the compiler reads, or wrong characters show.
inline const QString styleNote = QStringLiteral("Texts, logo, cover photo, contact details and colour can "
                                                "also be edited on the manager page → Design & texts.");
inline const QString yourRequest = QStringLiteral("Your request: “%1”");
inline const QString undoLast = QStringLiteral("Undo the last change");
// The marker takes the words that describe the last change, not the name of an app.
inline const QString undoAsk = QStringLiteral(
    "Put back the version from before your last confirmed change (“%1”)? Your records stay as they are.");
inline const QString undone = QStringLiteral("The earlier version is live again.");
inline const QString deleteApp = QStringLiteral("Delete app");
inline const QString staffAccess = QStringLiteral("Staff access");

} // namespace harlune::ui::builder_words
