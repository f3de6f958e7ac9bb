/*
 * Checks the wording functions of the Talk page as plain lookups: each call gets a language tag
 * and a few strings or flags and gives back a text, with no window or session involved. The first
 * three tests walk tables whose rows show which input wins when several apply, and a failing row
 * prints its input. Their English texts are mostly written out in full, so a change of wording has
 * to be made here as well. The last test covers the role list and the Persian side.
 */
#include "brenvik_app/src/cloud/pages/talk/talk_texts.h"

#include <gtest/gtest.h>

namespace brenvik::talk_texts {
namespace {

const QString en = QStringLiteral("en");

TEST(TalkTexts, MicrophoneFailuresAreToldByTheFirstMatchingRow) {
    // Taken from word() itself, so the table below checks which text is chosen; the opening words
    // are pinned separately after the loop.
    const QString denied = word(en, QStringLiteral("micDenied"));
    const QString missing =
        QStringLiteral("No microphone was found. Connect one (or use your phone) and tap again.");
    const QString busy = QStringLiteral("The microphone is busy: another app (a call, or another tab) is "
                                        "using it. Close that and tap again.");
    // Some inputs fit more than one row. "device denied, DevicesNotFound" names both a refusal and
    // a missing device and must give the refusal, so the refusal has to be looked for first. An
    // error that fits no row is appended to a general sentence, and an empty one leaves that
    // sentence ending in its colon and space.
    const struct {
        const char* error;
        QString shown;
    } cases[] = {
        {"NotAllowedError: refused", denied},
        {"Permission dismissed", denied},
        {"device denied, DevicesNotFound", denied},
        {"NotFoundError", missing},
        {"DevicesNotFoundError", missing},
        {"NotReadableError: busy", busy},
        {"TrackStartError", busy},
        {"Could not start audio source",
         QStringLiteral("Couldn’t open the microphone: Could not start audio source")},
        {"", QStringLiteral("Couldn’t open the microphone: ")},
    };
    for (const auto& one : cases)
        EXPECT_EQ(microphoneErrorText(en, QString::fromUtf8(one.error)), one.shown) << one.error;
    EXPECT_TRUE(denied.startsWith(QStringLiteral("Your browser didn’t let Brenvik use the microphone.")));
    // The error carries a %1 of its own, which must come out untouched. Filling in a further
    // argument after the error has been inserted would replace it.
    EXPECT_TRUE(microphoneErrorText(QStringLiteral("fa"), QStringLiteral("x %1 y"))
                    .endsWith(QStringLiteral("x %1 y")));
}

TEST(TalkTexts, TheStatusLine) {
    // The rows fix the order of precedence. An empty or connecting status wins over whatever the
    // agent does. Once live, speaking, thinking and joining win over the muted flag, so
    // "Microphone off" appears only when the agent is listening. An empty agent state counts as
    // still joining, and an unknown one as listening.
    const struct {
        const char* status;
        const char* agent;
        bool muted;
        const char* shown;
    } cases[] = {
        {"", "speaking", false, "Tap to start a live conversation"},
        {"connecting", "speaking", true, "Connecting…"},
        {"live", "speaking", true, "Your assistant is speaking — just talk to cut in"},
        {"live", "thinking", true, "Your assistant is thinking…"},
        {"live", "initializing", true, "Your assistant is joining…"},
        {"live", "", true, "Your assistant is joining…"},
        {"live", "listening", true, "Microphone off"},
        {"live", "listening", false, "Listening — go ahead"},
        {"live", "anything", false, "Listening — go ahead"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(statusText(en, QLatin1String(one.status), QLatin1String(one.agent), one.muted),
                  QString::fromUtf8(one.shown))
            << one.status << ' ' << one.agent;
}

TEST(TalkTexts, TheExplanationOfEachMode) {
    // The caller text ignores the role and gains its paragraph about the number only for an admin.
    // The team text depends on the role, with "an accountant" where the others say "your". The
    // owner text has one version for admins and one for everybody else.
    const struct {
        const char* mode;
        const char* role;
        bool admin;
        const char* shown;
    } cases[] = {
        {"caller", "kitchen", true,
         "It answers exactly as a real caller would hear: only what callers may use.\n\nGive a number to "
         "call from "
         "it: bookings made on it are found again, as for a real caller."},
        {"caller", "kitchen", false,
         "It answers exactly as a real caller would hear: only what callers may use."},
        {"team", "accountant", true,
         "Duz answers as she would an accountant, with only what that role can see."},
        {"team", "kitchen", true, "Duz answers as she would your chef, with only what that role can see."},
        {"team", "driver", true, "Duz answers as she would your driver, with only what that role can see."},
        {"owner", "kitchen", true,
         "Everything you have: your connected tools, skills and documents. Ask anything, or ask it to make a "
         "call."},
        {"owner", "kitchen", false,
         "Ask about what you have access to, like today’s bookings or orders. By voice you can ask; to "
         "change "
         "something, use Chat."},
    };
    for (const auto& one : cases)
        EXPECT_EQ(explanation(en, QLatin1String(one.mode), QLatin1String(one.role), one.admin),
                  QString::fromUtf8(one.shown))
            << one.mode << ' ' << one.role;
}

TEST(TalkTexts, RolesAndPersianWording) {
    // The list comparison is sensitive to order, so moving a role fails here too.
    EXPECT_EQ(roles(),
              (QStringList{QStringLiteral("kitchen"), QStringLiteral("counter"), QStringLiteral("waiter"),
                           QStringLiteral("driver"), QStringLiteral("accountant")}));
    EXPECT_EQ(roleLabel(en, QStringLiteral("kitchen")), QStringLiteral("Chef"));
    EXPECT_EQ(roleLabel(QStringLiteral("fa"), QStringLiteral("kitchen")), QStringLiteral("آشپز"));
    EXPECT_EQ(word(QStringLiteral("fa"), QStringLiteral("heading")),
              QStringLiteral("با دستیارتان صحبت کنید"));
    // Every text has its Persian twin.
    for (const char* name :
         {"heading",  "intro",   "modeTeam",  "modeCaller", "callingFrom", "start",      "end",
          "mute",     "unmute",  "interrupt", "endShort",   "idle",        "connecting", "speaking",
          "thinking", "joining", "micOff",    "listening",  "micDenied",   "micMissing", "micBusy"}) {
        // The two checks catch different gaps: Persian that falls back to the English text, and a
        // lookup that hands back the key because it found no text.
        const QString persian = word(QStringLiteral("fa"), QLatin1String(name));
        EXPECT_NE(persian, word(en, QLatin1String(name))) << name;
        EXPECT_NE(persian, QLatin1String(name)) << name;
    }
    // The tag "faDigits" also gives the Persian sentence, while the inserted detail keeps its own
    // digits: "code 42" stays as it was passed.
    EXPECT_EQ(fill(QStringLiteral("faDigits"), QStringLiteral("startFailed"), QStringLiteral("code 42")),
              QStringLiteral("گفت‌وگو شروع نشد: code 42"));
}

} // namespace
} // namespace brenvik::talk_texts
