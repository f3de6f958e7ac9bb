/*
 * Pins the table of assistants and what is worked out from it: steps, copied text, page, notes and
 * picture help, in the English and Persian wordings. Expected values are mostly written out in
 * full, so a changed wording or address has to be changed here as well. The current region is
 * shared state that outlives a test, so tests that set it clear it again at their end.
 */
#include "brenvik_app/src/cloud/connectors/ai_platforms.h"
#include "brenvik_app/src/cloud/connectors/connect_ai_help.h"
#include "brenvik_app/src/cloud/connectors/platform_card.h"
#include "brenvik_environment/server_region.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// The last step of each connectable assistant. It carries no number here, because platformSteps()
// gives bare texts and the numbers are added later for display.
const QString signInStep = QStringLiteral(
    "Sign in with your Brenvik account (or Google, Apple or Microsoft) and choose “See and change”.");

// Rows are matched to the table by position, so reordering the assistants fails here. Copilot is
// the one without a connectUrl, and it must then have no steps either.
TEST(AiPlatforms, TheFourAssistantsInOrderWithWhatEachOffers) {
    struct Row {
        const char* id;
        const char* name;
        const char* maker;
        bool connectable;
        bool directory;
        bool description;
        int steps;
    };
    const Row rows[] = {
        {"chatgpt", "ChatGPT", "OpenAI", true, true, true, 3},
        {"claude", "Claude", "Anthropic", true, true, false, 4},
        {"gemini", "Gemini", "Google", true, false, false, 3},
        {"copilot", "Copilot", "Microsoft", false, false, false, 0},
    };
    const auto& all = aiPlatforms();
    // An assertion rather than an expectation, because the loop runs over the table's size and
    // indexes `rows` with it.
    ASSERT_EQ(all.size(), std::size(rows));
    const ConnectorWords english;
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(all[i].id, QString::fromLatin1(rows[i].id));
        EXPECT_EQ(all[i].name, QString::fromLatin1(rows[i].name));
        EXPECT_EQ(all[i].maker, QString::fromLatin1(rows[i].maker));
        EXPECT_EQ(all[i].connectUrl.has_value(), rows[i].connectable);
        EXPECT_EQ(all[i].directoryUrl.has_value(), rows[i].directory);
        EXPECT_EQ(all[i].copyDescription, rows[i].description);
        // With `listed` false these are the steps for adding the connector by its address, four of
        // them for Claude and three for ChatGPT.
        const QStringList steps = platformSteps(all[i], false, english);
        EXPECT_EQ(steps.size(), rows[i].steps);
        // last() needs a non-empty list, and Copilot's is empty.
        if (!steps.isEmpty()) {
            EXPECT_EQ(steps.last(), signInStep);
        }
        // Opening an address goes through SystemConnectorActions::open(), which refuses plain
        // http.
        if (all[i].connectUrl) {
            EXPECT_TRUE(all[i].connectUrl->startsWith(u"https://")) << all[i].connectUrl->toStdString();
        }
    }
    // PlatformCardModel relies on this null to show an empty card for an unknown id.
    EXPECT_EQ(aiPlatform(QStringLiteral("nobody")), nullptr);
}

// Being listed changes the outcome only for an assistant that has a directory. ChatGPT then gets
// the product name to search for and its directory page; Gemini has none, so even when listed it
// keeps the address, the custom steps and its connectUrl.
TEST(AiPlatforms, ListedUsesTheDirectoryOnlyWhereThereIsOne) {
    // Set before anything is compared, since the copied address depends on the current region.
    setCurrentRegion(ServerRegion::uk);
    const QString address =
        regionUrl(ServerRegion::uk, QStringLiteral("mcp-business")) + QStringLiteral("/mcp");
    const ConnectorWords english;
    struct Row {
        const char* id;
        bool listed;
        QString copied;
        QString firstStep;
        bool directoryPage;
    };
    const Row rows[] = {
        {"chatgpt", true, QStringLiteral("Brenvik Business"),
         QStringLiteral("Search for “Brenvik Business” (copied) and open it."), true},
        {"claude", true, QStringLiteral("Brenvik Business"),
         QStringLiteral("Press Browse connectors and search for “Brenvik Business” (copied)."), true},
        {"gemini", true, address,
         QStringLiteral("On Customize → Connectors press + Custom (on a phone: the + at the top right)."),
         false},
        {"chatgpt", false, address,
         QStringLiteral("On the Plugins page press Add, then Add custom MCP server."), false},
        {"claude", false, address,
         QStringLiteral("On Customize → Connectors press + Add, then Add custom connector."), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.id) + (row.listed ? " listed" : ""));
        const AiPlatform& platform = *aiPlatform(QString::fromLatin1(row.id));
        EXPECT_EQ(copiedText(platform, row.listed), row.copied);
        // value(0) gives an empty string when there are no steps, so a missing step shows up as a
        // mismatch instead of an index failure.
        EXPECT_EQ(platformSteps(platform, row.listed, english).value(0), row.firstStep);
        EXPECT_EQ(platformPage(platform, row.listed),
                  row.directoryPage ? platform.directoryUrl : platform.connectUrl);
    }
    // An assistant that cannot be connected has neither steps nor a page, even when listed. The
    // card's canConnect() check therefore has to come before it dereferences the page.
    EXPECT_EQ(platformSteps(*aiPlatform(QStringLiteral("copilot")), true, english), QStringList());
    EXPECT_EQ(platformPage(*aiPlatform(QStringLiteral("copilot")), true), std::nullopt);
    clearCurrentRegionForTesting();
}

// The address is worked out on each call, so a change of region shows at once without anything
// being reloaded.
TEST(AiPlatforms, TheConnectorAddressFollowsTheRegionHost) {
    clearCurrentRegionForTesting();
    // With no region set, the address falls back to the `ir` host.
    EXPECT_EQ(connectorAddress(),
              regionUrl(ServerRegion::ir, QStringLiteral("mcp-business")) + QStringLiteral("/mcp"));
    setCurrentRegion(ServerRegion::uk);
    EXPECT_EQ(connectorAddress(),
              regionUrl(ServerRegion::uk, QStringLiteral("mcp-business")) + QStringLiteral("/mcp"));
    // The comparisons above build both sides with regionUrl(); this one pins the scheme and the
    // start of the host literally.
    EXPECT_TRUE(connectorAddress().startsWith(QStringLiteral("https://mcp-business.")));
    clearCurrentRegionForTesting();
}

// Runs through the wordings, the assistants and both listed states, so a step added to the table
// is covered without a change here. Neither the {name} placeholder nor the private-use character
// U+E000 may be left in a finished step.
TEST(AiPlatforms, TheProductNameStandsInEveryStepOfEveryWording) {
    for (const char* locale : {"en", "fa", "faDigits"}) {
        const ConnectorWords words = ConnectorWords::forLocale(QString::fromLatin1(locale));
        for (const AiPlatform& platform : aiPlatforms()) {
            for (const bool listed : {false, true}) {
                for (const QString& step : platformSteps(platform, listed, words)) {
                    EXPECT_FALSE(step.contains(u"{name}")) << locale << " " << step.toStdString();
                    EXPECT_FALSE(step.contains(QChar(u'\uE000'))) << locale << " " << step.toStdString();
                }
            }
        }
    }
    // Claude's third step names the product. In Persian the Latin name sits between U+2066 and
    // U+2069, which keep it from disturbing the order of the right-to-left text around it.
    const QString persian = platformSteps(*aiPlatform(QStringLiteral("claude")), false,
                                          ConnectorWords::forLocale(QStringLiteral("fa")))[2];
    EXPECT_TRUE(persian.contains(QStringLiteral("\u2066Brenvik Business\u2069"))) << persian.toStdString();
}

// The detail is a second sentence, joined with a full stop only where there is one. Gemini has
// none, so asking for it gives the short note without a trailing stop.
TEST(AiPlatforms, NoteLinesWithAndWithoutDetail) {
    const ConnectorWords english;
    EXPECT_EQ(noteLine(*aiPlatform(QStringLiteral("chatgpt")), false, english),
              QStringLiteral("Paid plans, on the web"));
    EXPECT_EQ(
        noteLine(*aiPlatform(QStringLiteral("chatgpt")), true, english),
        QStringLiteral("Paid plans, on the web. If the ChatGPT app has no Add there, use the browser."));
    EXPECT_EQ(noteLine(*aiPlatform(QStringLiteral("gemini")), true, english),
              QStringLiteral("Personal Google accounts, on the web"));
}

TEST(ConnectorWords, EveryTextHasItsPersianTwinAndDigitsFollowTheWording) {
    PlatformCardModel card;
    // Claude is used because value(3) below needs an assistant with four steps.
    card.setPlatformId(QStringLiteral("claude"));
    EXPECT_EQ(card.subtitle(), QStringLiteral("Anthropic · All plans"));
    EXPECT_EQ(card.steps().value(1).left(3), QStringLiteral("2. "));
    card.setLocale(QStringLiteral("fa"));
    // The right-to-left mark keeps a line that starts with a Latin name reading right to left.
    EXPECT_TRUE(card.subtitle().startsWith(QStringLiteral("\u200FAnthropic \u060C ")));
    // Index 1 is the second step, so its number is U+06F2, the Persian digit 2; index 3 further
    // down gives U+06F4, the digit 4.
    EXPECT_TRUE(card.steps().value(1).startsWith(QStringLiteral("\u200F\u06F2. ")))
        << card.steps().value(1).toStdString();
    card.setLocale(QStringLiteral("faDigits"));
    EXPECT_TRUE(card.steps().value(3).startsWith(QStringLiteral("\u200F\u06F4. ")));

    // The English text is the key by which known() looks up a translation. Notes are taken from
    // the table, whereas the texts below are listed by hand, so a new one is checked only once it
    // is added there.
    for (const AiPlatform& platform : aiPlatforms()) {
        const ConnectorWords english;
        EXPECT_TRUE(ConnectorWords::known(platform.note(english))) << platform.note(english).toStdString();
    }
    for (const char* text :
         {"Connect", "Opening…", "Coming soon", "Copy the description", "Open in the browser",
          "Could not copy. Please try again.", "Address copied", "Description copied",
          "Could not open the assistant. Try “Open in the browser” below."}) {
        EXPECT_TRUE(ConnectorWords::known(QString::fromUtf8(text))) << text;
    }
}

// Pictures belong to single steps: for Claude the first has its own, the sign-in step uses one
// named `signin`, and the two between have an empty source.
TEST(PlatformHelp, ShowsTheCustomStepsWithTheirPicturesForTheDevice) {
    PlatformHelpModel help;
    help.setPlatformId(QStringLiteral("claude"));
    help.setScreenWidth(1200);
    const QVariantList steps = help.steps();
    // The lines below index the list directly, so a wrong count must stop the test.
    ASSERT_EQ(steps.size(), 4);
    const auto picture = [&](int i) { return steps[i].toMap().value(QStringLiteral("picture")).toString(); };
    EXPECT_EQ(picture(0), QStringLiteral("qrc:/brenvik_app/assets/ai_help/claude-1-desktop.jpg"));
    EXPECT_EQ(picture(1), QString());
    EXPECT_EQ(picture(2), QString());
    EXPECT_EQ(picture(3), QStringLiteral("qrc:/brenvik_app/assets/ai_help/signin-desktop.jpg"));
    EXPECT_EQ(steps[0].toMap().value(QStringLiteral("text")).toString(),
              QStringLiteral("1. On Customize → Connectors press + Add, then Add custom connector."));
    EXPECT_FALSE(help.phone());
    // Changing only the width turns the same help into the phone's: the picture's name now ends in
    // -phone instead of -desktop.
    help.setScreenWidth(699);
    EXPECT_TRUE(help.phone());
    EXPECT_EQ(help.steps()[0].toMap().value(QStringLiteral("picture")).toString(),
              QStringLiteral("qrc:/brenvik_app/assets/ai_help/claude-1-phone.jpg"));
    EXPECT_EQ(help.title(), QStringLiteral("Add Brenvik Business to Claude"));
    // The address is isolated here in the English wording too, unlike in the card's "Copied:"
    // line.
    EXPECT_EQ(help.intro(), QStringLiteral("Press Connect first: it copies the address (\u2066") +
                                connectorAddress() + QStringLiteral("\u2069) and opens Claude."));
    EXPECT_EQ(
        help.note(),
        QStringLiteral("All plans. Free: one custom connector. Team and Enterprise: an owner adds it."));
    EXPECT_EQ(
        help.outro(),
        QStringLiteral("The pictures show Claude’s own pages, which can change; the steps stay the same."));
}

} // namespace
} // namespace brenvik
