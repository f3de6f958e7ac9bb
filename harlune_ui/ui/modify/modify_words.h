/*
 * Holds the page's fixed wording as inline constants, so each source file that includes the header
 * uses the same object for a text. Some constants are whole sentences; others are fragments that
 * get joined around a number, a name or a failure's sentence. The fragments carry their own spaces
 * and punctuation at the joining edge, so trimming one runs words together. The logic and page
 * tests spell several joined sentences out in full, so rewording a fragment means changing those
 * as well.
 */
#pragma once

#include <QString>

// Every text of the modify page, in one place so the view and its tests read the same words.
namespace harlune::ui::modify_words {

// Becomes the page's error when the apps service finds no app for the id; loading ends there,
// before any draft is started.
inline const QString deleted = QStringLiteral("This app was deleted.");
inline const QString photoPending = QStringLiteral("📷 A photo");
// The toast for a recording that yields only blanks: hearing "  " shows this and sends no change
// request.
inline const QString notCaught =
    QStringLiteral("I didn’t catch that. Try again a little closer to the microphone.");
inline const QString micRefused =
    QStringLiteral("Microphone access was refused. Allow it in your settings, then try again.");

// Goes with askPhotoUse. The title and sub pairs below match the answers "ai", "hero", "logo" and
// "gallery", which usePhoto takes as plain strings, so a title can be reworded without touching
// them.
inline const QString photoQuestion = QStringLiteral("What should I do with this photo?");
inline const QString useAiTitle = QStringLiteral("Let the AI look at it");
inline const QString useAiSub =
    QStringLiteral("Then tell it what to do: use it, match the colours to it, make a logo from it…");
inline const QString useHeroTitle = QStringLiteral("Cover photo");
inline const QString useHeroSub = QStringLiteral("The big picture at the top of the home page");
inline const QString useLogoTitle = QStringLiteral("Logo");
inline const QString useLogoSub = QStringLiteral("In the menu bar and on the manager page");
inline const QString useGalleryTitle = QStringLiteral("Photo gallery");
inline const QString useGallerySub = QStringLiteral("Added to the gallery (made if there isn’t one)");

inline const QString confirmTitle = QStringLiteral("Make these changes live?");
// The only summary line when no reply in the chat qualifies, so the publish question never shows
// an empty list.
inline const QString confirmFallback = QStringLiteral("The changes you asked for.");
inline const QString confirmText = QStringLiteral(
    "Everyone visiting the website sees them at once. All your records are kept, and you can put "
    "the earlier version back later (“Undo the last change”).");
inline const QString notYet = QStringLiteral("Not yet");
inline const QString makeLive = QStringLiteral("Make them live");
inline const QString updated = QStringLiteral("Your website is updated.");
// Ends in a colon and a space because the failure's own sentence follows: "Could not make them
// live: No model."
inline const QString couldNotPublish = QStringLiteral("Could not make them live: ");

inline const QString discardTitle = QStringLiteral("Throw these changes away?");
inline const QString discardText = QStringLiteral("Your live website stays exactly as it is.");
inline const QString keepThem = QStringLiteral("Keep them");
inline const QString throwAway = QStringLiteral("Throw away");

// Stands between what remains and the limit: 3 used of 20 reads "17 of 20 AI changes left this
// month".
inline const QString leftOf = QStringLiteral(" of ");
inline const QString leftThisMonth = QStringLiteral(" AI changes left this month");
// Used once the count reaches or passes the limit. The number put after it is the limit, so 5 used
// of 3 still says 3.
inline const QString usedUp = QStringLiteral("You’ve used this month’s ");
inline const QString usedUpChanges = QStringLiteral(" AI changes. ");
// Ends in a small "texts" because it follows a semicolon; the next constant starts a sentence
// instead. Both run on into byHand.
inline const QString biggerPlan = QStringLiteral("A bigger plan has more; texts");
inline const QString texts = QStringLiteral("Texts");
inline const QString byHand = QStringLiteral(" and photos can still be changed by hand.");

inline const QString backTip = QStringLiteral("Back (the changes stay saved as a draft)");
inline const QString titlePrefix = QStringLiteral("Modify ");
inline const QString noChanges = QStringLiteral("No changes yet");
inline const QString draftNotLive = QStringLiteral("Draft · not live yet");
inline const QString intro =
    QStringLiteral("Ask for changes by typing or speaking. Check them on the preview, then "
                   "make them live — or throw them away.");
// ModifyPageModel has methods named decline, openInBrowser and startApp too; inside its members
// the bare name finds the method, so these constants need their namespace there.
inline const QString decline = QStringLiteral("Decline");
inline const QString confirmPublish = QStringLiteral("Confirm & publish");
inline const QString askAi = QStringLiteral("Ask the AI");
inline const QString preview = QStringLiteral("Preview");
inline const QString greeting = QStringLiteral(
    "Hi! Tell me what to change on your website — the look, the texts, the pages, or what your forms ask "
    "for. "
    "Tap 📷 to add your own photos. I’ll change the preview, and nothing goes live until you confirm.");
inline const QString workingOnIt = QStringLiteral("Working on it…");
inline const QString forExample = QStringLiteral("For example:");
inline const QString hintListening = QStringLiteral("Listening… tap the microphone again to send");
inline const QString hintTranscribing = QStringLiteral("Writing down what you said…");
inline const QString hintDescribe = QStringLiteral("Describe a change…");
inline const QString photoTip = QStringLiteral("Add a photo (cover, logo or gallery)");
inline const QString micSendTip = QStringLiteral("Send what you said");
inline const QString micSpeakTip = QStringLiteral("Speak the change");
inline const QString sendTip = QStringLiteral("Send");
inline const QString previewNote = QStringLiteral("only you can see it · updates by itself");
inline const QString computer = QStringLiteral("Computer");
inline const QString phone = QStringLiteral("Phone");
inline const QString openInBrowser = QStringLiteral("Open in the browser");
inline const QString stopped = QStringLiteral("The app is stopped, so its website can’t be shown.");
inline const QString startApp = QStringLiteral("Start the app");

} // namespace harlune::ui::modify_words
