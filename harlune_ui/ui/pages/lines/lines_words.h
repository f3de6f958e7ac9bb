/*
 * Keeps the texts of the phone lines page in one place as inline constants, so all files that
 * include it share one object for each text. linePill picks the pill words, and LinesPageModel
 * hands page texts to QML through words(), headText() and emptyText(). The constants are set up at
 * program start, so initialisers of globals in other files must not rely on them.
 */
#pragma once

#include <QString>

// The fixed words of the phone lines page and its per-line controls.
namespace harlune::ui::lines_words {

inline const QString pageTitle = QStringLiteral("Phone line");
// The pieces are joined without a separator, so each needs its own space at the break, as in "one
// " before "of them".
inline const QString headHosted = QStringLiteral("Your numbers, and your landline or mobile forwarded to one "
                                                 "of them. You choose who takes the calls on each "
                                                 "line.");
// Also shown while the page has no model yet.
inline const QString headOwn = QStringLiteral("Connect your own number through your phone provider, a Twilio "
                                              "number, or a landline. You choose who takes "
                                              "the calls on each line.");
inline const QString forwardButton = QStringLiteral("Forward my landline or mobile");
inline const QString addButton = QStringLiteral("Add phone line");
inline const QString yourLines = QStringLiteral("Your lines");
inline const QString emptyTitle = QStringLiteral("No phone line yet");
inline const QString emptyHosted =
    QStringLiteral("Get a number below, then forward your landline or mobile to it.");
inline const QString emptyOwn =
    QStringLiteral("Add your own number through your phone provider, a Twilio number, or a landline box.");
inline const QString worksToday = QStringLiteral("What works today");
// The quoted name at the end must match the label lineProviderLabel gives for "sip"; change both
// together.
inline const QString worksTodayText = QStringLiteral(
    "Your own number (signed in to your phone provider), Twilio numbers and landlines (through a gateway box "
    "on "
    "your network) answer and make calls through this computer. For each line, choose who takes the calls: "
    "the "
    "AI, you first, or nobody here. Telnyx API lines are saved now; connect a Telnyx number with “My number, "
    "through my provider”.");

inline const QString pillConnected = QStringLiteral("Connected");
inline const QString pillSigningIn = QStringLiteral("Signing in…");
inline const QString pillSignInFailed = QStringLiteral("Sign-in failed");
inline const QString pillOff = QStringLiteral("Off");
// Stands for a stopped line, a line without a known status and any state linePill does not name.
inline const QString pillNotConnected = QStringLiteral("Not connected");
inline const QString pillVerified = QStringLiteral("Account verified");
inline const QString pillSaved = QStringLiteral("Saved");
inline const QString pillLandlineHere = QStringLiteral("Landline · answered here");
inline const QString pillLandline = QStringLiteral("Landline");
// For providers without a branch of their own in linePill, such as "telnyx".
inline const QString pillOther = QStringLiteral("Saved · connecting it comes next");

// Belongs to the gateway rows, which lineView fills only for an "fxo" line with inbound on.
inline const QString gatewayHeading =
    QStringLiteral("Set up the gateway box (in its web page, under its FXO port)");
inline const QString gatewayNote = QStringLiteral("The box's address must stay the same: give it a fixed IP "
                                                  "in your router. Only that box, with this login, can "
                                                  "ring in.");

// This group, like the last two texts below, is not in the words() map, so QML cannot get it from
// there.
inline const QString whoTakesCalls = QStringLiteral("Who takes calls");
inline const QString ringFor = QStringLiteral("Ring for");
inline const QString aiAnswersAfter = QStringLiteral("The AI answers after");
inline const QString seconds = QStringLiteral("seconds");
inline const QString ringTime = QStringLiteral("Ring time in seconds");
// The example has to stay inside the range secondsRange names, as 20 does between 5 and 120.
inline const QString enterSeconds = QStringLiteral("Enter the number of seconds, e.g. 20.");
// The limits are plain text here and check nothing, so a change to the accepted range must be
// repeated in this sentence.
inline const QString secondsRange = QStringLiteral("Choose between 5 and 120 seconds.");

inline const QString editLine = QStringLiteral("Change this line");
inline const QString removeLine = QStringLiteral("Remove this line");

inline const QString answerHere = QStringLiteral("Answer calls here");
inline const QString settingUp = QStringLiteral("Setting up…");

} // namespace harlune::ui::lines_words
