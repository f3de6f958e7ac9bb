/*
 * Holds the page's texts as constants; inline gives the program one object per text however many
 * files include it. Some are whole sentences, others are pieces to be joined around a name or a
 * number, so the blanks at their ends are part of the wording. They are built at start-up, so a
 * global in another file must not read one while it is itself being built.
 */
#pragma once

#include <QString>

// The call flow page's wording, in one place.
namespace harlune::ui::flow_words {

inline const QString title = QStringLiteral("Call flow");
// Names "Tidy up" in quotes, the same words the tidy text below starts with: change both together.
inline const QString subtitle = QStringLiteral(
    "Who answers each line, and who a call can be passed to. Drag a card to move it. Drag from an orange + "
    "dot onto another card to connect them. Tap a line between cards to remove it. Zoom with the buttons, a "
    "pinch or the mouse wheel; \"Tidy up\" sets everything out neatly.");
inline const QString setupTeam = QStringLiteral("Set up a team");
inline const QString addAgent = QStringLiteral("Add AI agent");
inline const QString addPerson = QStringLiteral("Add person");
inline const QString callsTitle = QStringLiteral("Calls at the same time");
// Blanks on both sides keep it apart from its neighbours: 2, this and "suggested 3" read "2 in
// progress · suggested 3".
inline const QString inProgress = QStringLiteral(" in progress · ");
inline const QString suggested = QStringLiteral("suggested ");
inline const QString planAllows = QStringLiteral("your plan allows up to ");
// Goes before the number and capTipEnd after it: with 3, "Your plan allows up to 3 at once: a
// bigger plan takes more".
inline const QString capTipStart = QStringLiteral("Your plan allows up to ");
inline const QString capTipEnd = QStringLiteral(" at once: a bigger plan takes more");
inline const QString closing = QStringLiteral(
    "Each agent only uses the tools, skills and documents you give it (tap a card), so it stays fast and "
    "focused. People are rung on their phone; the agent briefs them, then leaves the call to them.");
inline const QString zoomOut = QStringLiteral("Zoom out");
inline const QString zoomIn = QStringLiteral("Zoom in");
inline const QString fit = QStringLiteral("Fit everything on screen");
inline const QString tidy = QStringLiteral("Tidy up: set the cards out neatly");
inline const QString find = QStringLiteral("Go to an agent");
inline const QString taller = QStringLiteral("Taller canvas");
inline const QString smaller = QStringLiteral("Smaller canvas");
inline const QString hint = QStringLiteral("Pinch or scroll to zoom · drag the background to move around");
inline const QString callComesIn = QStringLiteral("A call comes in");
inline const QString off = QStringLiteral("Off");
inline const QString answersEvery = QStringLiteral("Answers every call");
inline const QString whenPrefix = QStringLiteral("When: ");
inline const QString tapToSay = QStringLiteral("Tap to say when calls come here");
inline const QString ringsApp = QStringLiteral("Rings their app");
// Ends in a blank because a name or number follows; ringsApp above is complete as it stands.
inline const QString rings = QStringLiteral("Rings ");
inline const QString chooseRing = QStringLiteral("Choose who it rings");
inline const QString joiner = QStringLiteral(" · ");
inline const QString dragToConnect = QStringLiteral("Drag to connect");
inline const QString removeTitle = QStringLiteral("Remove this link?");
// Stands between two names, with anyMore closing the sentence: "A won’t pass calls to B any more."
// The apostrophe is the curly one, so a comparison with a straight one fails.
inline const QString wontPass = QStringLiteral(" won’t pass calls to ");
inline const QString anyMore = QStringLiteral(" any more.");
inline const QString keep = QStringLiteral("Keep");
inline const QString remove = QStringLiteral("Remove");
// Joined with answeredBy around the line and its agent: "Calls to A now answered by B".
inline const QString callsTo = QStringLiteral("Calls to ");
inline const QString answeredBy = QStringLiteral(" now answered by ");

} // namespace harlune::ui::flow_words
