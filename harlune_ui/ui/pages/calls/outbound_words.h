/*
 * Keeps the English wording of the outbound call page in one place, together with the prompt that
 * turns a free-form request into call details. The constants are inline, so every file that
 * includes this header shares one object for each text, and QStringLiteral lays the characters out
 * at compile time. Most are complete labels, hints or messages. A few are fragments whose leading
 * or trailing space counts, because they read correctly only when joined to other text.
 */
#pragma once

#include <QString>

// What the outbound calls page says, word for word.
namespace harlune::ui::outbound_words {

inline const QString title = QStringLiteral("Make a call");
inline const QString subtitle =
    QStringLiteral("Tell Duz who to call and what to achieve. She calls from your number, says she is your "
                   "AI assistant, and reports back.");
inline const QString justAsk = QStringLiteral("Just ask");
inline const QString askHint =
    QStringLiteral("e.g. Call Riverside Dental on 020 7946 0011 and move my check-up to next week");
inline const QString draftCall = QStringLiteral("Draft call");
// The ellipsis is a single character outside ASCII, like the curly quotes further down, so this
// source has to be saved and compiled as UTF-8.
inline const QString drafting = QStringLiteral("Drafting…");
// Quotes the label of the start button by hand. If startCall is reworded, this sentence has to
// change with it.
inline const QString orFillIn =
    QStringLiteral("Or fill in the details. Nothing is dialled until you press Start call.");
inline const QString callDetails = QStringLiteral("Call details");
inline const QString draft = QStringLiteral("Draft");
inline const QString who = QStringLiteral("Who to call");
inline const QString whoHint = QStringLiteral("Name or business");
inline const QString number = QStringLiteral("Phone number");
inline const QString numberHint = QStringLiteral("+44 20 7946 0011");
inline const QString goal = QStringLiteral("Goal");
inline const QString goalHint = QStringLiteral("What should Duz achieve on this call?");
inline const QString moreOptions = QStringLiteral("More options");
inline const QString mustFind = QStringLiteral("Must find out");
inline const QString mustFindHint = QStringLiteral("New time, any fee");
// Tells the user which separator to type, so it has to agree with however the entered text is
// split.
inline const QString mustFindNote = QStringLiteral("Comma separated");
inline const QString mayShare = QStringLiteral("Allowed to share");
inline const QString mayShareHint = QStringLiteral("My full name, date of birth");
inline const QString mayShareNote = QStringLiteral("Anything not listed stays private.");
inline const QString ifNoAnswer = QStringLiteral("If no answer");
inline const QString when = QStringLiteral("When");
// Stops at the point where the owner's name would be spoken; the ellipsis stands for that name.
inline const QString opening =
    QStringLiteral("Duz opens with “Hi, I’m an AI assistant calling on behalf of …”.");
inline const QString saveForLater = QStringLiteral("Save for later");
inline const QString startCall = QStringLiteral("Start call");
inline const QString callQueue = QStringLiteral("Call queue");
inline const QString noCalls = QStringLiteral("No calls waiting");
inline const QString noCallsText = QStringLiteral("Calls you start or save appear here.");
inline const QString removeTask = QStringLiteral("Remove call");

// Names the two required entries, number and goal. Who to call is not among them.
inline const QString incomplete = QStringLiteral("Add a phone number and a goal.");
inline const QString calling = QStringLiteral("Calling…");
inline const QString setUpAi = QStringLiteral("Set up the AI first (Settings).");
// Fits a draft that gave a goal but neither a name nor a number, so it asks for just those two.
inline const QString goalOnly = QStringLiteral("Filled in the goal. Add who to call and their number.");

inline const QString lineTitle = QStringLiteral("Connect a phone line to call");
inline const QString lineText = QStringLiteral(
    "Duz calls from your own number. Add a phone line first. Your call will wait in the queue until then.");
inline const QString keepInQueue = QStringLiteral("Keep in queue");
inline const QString connectLine = QStringLiteral("Connect a line");

// The trailing space is part of the label. Without it the text would run together as "Find out:New
// time".
inline const QString findOut = QStringLiteral("Find out: ");
inline const QString allowedToShare = QStringLiteral("Allowed to share: ");
inline const QString queued = QStringLiteral("Queued");
inline const QString saved = QStringLiteral("Saved");
// The spaces on both sides let it sit between a state and a name: "Queued", this text and
// "Riverside Dental" read as "Queued a call to Riverside Dental".
inline const QString aCallTo = QStringLiteral(" a call to ");

// The keys to, number and goal are a contract with the code that reads the reply, so renaming one
// here means renaming it there. Asking for JSON only keeps chatter out of the text to be parsed,
// and an empty number is requested so that a missing one is not invented. The request in askHint
// should give "Riverside Dental", "020 7946 0011" and a goal about moving the check-up.
inline const QString draftPrompt =
    QStringLiteral("Extract a phone call task from the user request. Reply with JSON only: "
                   "{\"to\": \"<who to call>\", \"number\": \"<phone number if given, else empty>\", "
                   "\"goal\": \"<what to achieve, written as an instruction to the caller agent>\"}");

} // namespace harlune::ui::outbound_words
