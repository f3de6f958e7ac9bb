/*
 * Pins down the wording of the still-needed line, the rule that offers the install, and the
 * trimming of the log box. Each test walks a table of named cases and calls the text functions
 * directly with plain lists, so no engine or window has to run.
 */
#include "harlune/ui/desktop/live_talk/voice_engine_panel_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace harlune::desk {
namespace {

TEST(VoiceEnginePanelText, StillNeededNamesEachMissingItemAndOnlyTheEngineItselfOffersTheInstall) {
    const QString agent = QStringLiteral("the voice engine (Install below)");
    const QString livekit = QStringLiteral(
        "LiveKit server (put livekit-server from github.com/livekit/livekit/releases on your PATH)");
    struct Case {
        const char* name;
        // An unset list (no look yet) and an empty list (nothing missing) are different inputs
        // that must both give an empty line and no install.
        std::optional<QStringList> missing;
        QString line;
        bool install;
    };
    const Case cases[] = {
        {"not looked up yet", std::nullopt, QString(), false},
        {"nothing missing", QStringList{}, QString(), false},
        {"a tool of the person's", QStringList{livekit}, "Still needed: " + livekit, false},
        {"the engine with a tool", QStringList{livekit, agent},
         "Still needed: " + livekit + QString::fromUtf16(u" \u00b7 ") + agent, true},
        // The install is offered by the item's beginning, whatever follows it.
        {"the engine's item worded otherwise", QStringList{QStringLiteral("the voice engine")},
         QStringLiteral("Still needed: the voice engine"), true},
        {"an item that only mentions the engine", QStringList{QStringLiteral("not the voice engine")},
         QStringLiteral("Still needed: not the voice engine"), false},
    };
    for (const Case& c : cases) {
        // The checks sit on the same lines for every case, so the trace is what tells which case
        // failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stillNeededLine(c.missing), c.line);
        EXPECT_EQ(needsVoiceInstall(c.missing), c.install);
    }
}

TEST(VoiceEnginePanelText, TheLogBoxKeepsTheNewestLinesOldestFirstAndCutsHugeOnes) {
    QStringList many;
    for (int i = 1; i <= 41; ++i)
        many.append(QStringLiteral("line %1").arg(i));
    QStringList newest40 = many.mid(1);
    struct Case {
        const char* name;
        QStringList log;
        QString text;
    };
    // The huge line has 1 << 20 = 1,048,576 characters and must come out as 400 plus an ellipsis;
    // a line of exactly 400 stays as it is.
    const Case cases[] = {
        {"no lines", {}, QString()},
        {"fewer than 40", many.mid(0, 3), QStringLiteral("line 1\nline 2\nline 3")},
        {"exactly 40", many.mid(0, 40), many.mid(0, 40).join(u'\n')},
        {"41 lines", many, newest40.join(u'\n')},
        {"a huge line",
         {QString(1 << 20, u'x'), QStringLiteral("short")},
         QString(400, u'x') + QChar(0x2026) + QStringLiteral("\nshort")},
        {"a line at the limit", {QString(400, u'y')}, QString(400, u'y')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logBoxText(c.log), c.text);
    }
}

} // namespace
} // namespace harlune::desk
