/*
 * Holds the user-visible text as constants that dialogs read by name, so a wording change happens
 * here and nowhere in the dialog code. Being inline, each constant is one object shared by every
 * source file that includes the header. Some entries are whole sentences; others are halves of a
 * sentence, which the code using them joins around a value known at run time.
 */
#pragma once

#include <QString>

// The agent editor's and the template pickers' wording, in one place.
namespace harlune::ui::agent_words {

inline const QString person = QStringLiteral("Person");
inline const QString answersCalls = QStringLiteral("Answers calls");
inline const QString aiAgent = QStringLiteral("AI agent");
// The trailing space is part of the text: whatever is appended follows it directly.
inline const QString on = QStringLiteral("On ");
inline const QString name = QStringLiteral("Name");
inline const QString when = QStringLiteral("Pass the call here when…");
inline const QString whenHintPerson =
    QStringLiteral("e.g. The caller asks for a manager, or has a complaint.");
inline const QString whenHintAgent = QStringLiteral("e.g. The caller wants to place a takeaway order.");
inline const QString who = QStringLiteral("Who");
inline const QString chooseSomeone = QStringLiteral("Choose someone on the team");
// The two halves enclose a name put in at run time. The opening bracket is in this half and the
// closing one in noRingEnd, so they have to be used as a pair.
inline const QString noRingStart = QStringLiteral(" (their phone can’t ring yet: open ");
inline const QString noRingEnd = QStringLiteral(" and turn on notifications)");
inline const QString whoHelpStart = QStringLiteral("Their ");
inline const QString whoHelpEnd =
    QStringLiteral(" app rings; they answer there and hear why the call was passed.");
// Joined as ringStart, a name, ringEnd. Both spaces around the name come from these constants, so
// the inserted name should bring none of its own.
inline const QString ringStart = QStringLiteral("Ring their ");
inline const QString ringEnd = QStringLiteral(" app");
inline const QString noApp = QStringLiteral("Don’t use the app");
inline const QString deviceHelp = QStringLiteral(
    "A phone paired with this computer. They answer in the app; if not, their number is rung.");
inline const QString phone = QStringLiteral("Their phone number");
inline const QString phoneHint = QStringLiteral("+44 7700 900123");
inline const QString phoneHelp =
    QStringLiteral("Duz rings this number, briefs them, then connects the caller.");
inline const QString greeting = QStringLiteral("First thing callers hear");
inline const QString voice = QStringLiteral("Voice");
inline const QString defaultVoice = QStringLiteral("Default for the language");
inline const QString instructions = QStringLiteral("Instructions");
inline const QString instructionsHelp =
    QStringLiteral("What this agent does, written like a brief to a person.");
inline const QString mayUse = QStringLiteral("What this agent may use");
inline const QString lessIsFaster =
    QStringLiteral("Less is faster: give each agent only what its job needs.");
inline const QString canDo = QStringLiteral("Can do on calls");
inline const QString takeMessages = QStringLiteral("Take messages");
inline const QString bookAppointments = QStringLiteral("Book appointments / tables");
inline const QString takeOrders = QStringLiteral("Take orders");
inline const QString website = QStringLiteral("Your website");
// Adjacent literals join with nothing between them, so the space that ends each piece but the last
// keeps the words apart.
inline const QString websiteHelp = QStringLiteral(
    "Tick Take orders or Everything for a restaurant that takes phone orders. Reception answers "
    "questions only. Nothing until you choose.");
inline const QString connected = QStringLiteral("Connected systems");
inline const QString skills = QStringLiteral("Skills");
inline const QString documents = QStringLiteral("Documents");
// Ends in a space so that a noun can follow it; shown alone, the space stays in the label.
inline const QString everything = QStringLiteral("Everything ");
inline const QString noneYet = QStringLiteral("None yet");
inline const QString deleteLabel = QStringLiteral("Delete");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString save = QStringLiteral("Save");
inline const QString fallbackName = QStringLiteral("Agent");
inline const QString manager = QStringLiteral("Manager");
inline const QString pastConversations = QStringLiteral("Past conversations");

inline const QString addAgentTitle = QStringLiteral("Add an AI agent");
inline const QString blankOption = QStringLiteral("Blank agent — I’ll write its job");
inline const QString businessTitle = QStringLiteral("What kind of business?");
inline const QString teamAdded =
    QStringLiteral("Team added. Tap a card to adjust it; add phone numbers for the people.");
// Carries its own space on both sides, so the parts it joins need no padding.
inline const QString joiner = QStringLiteral(" · ");

} // namespace harlune::ui::agent_words
