/*
 * Drives the connector views through real QML: a test loads a panel, clicks items found by their
 * objectName, and checks what is shown and what reached the fixture's clipboard and opener. Clicks
 * go through the card models and the system actions, so the whole path from button to opened
 * address is covered. Texts are read from the items, messages from the surrounding snack bar host.
 * Some tests also save a picture of the view.
 */
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/connectors/ai_platforms.h"
#include "brenvik_app/src/cloud/connectors/connect_ai_sheet.h"
#include "brenvik_app/src/cloud/connectors/platform_card.h"
#include "brenvik_app/src/cloud/connectors/tests/connectors_fixture.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/signal_wait.h"

#include <QCoreApplication>

#include <functional>

namespace brenvik {
namespace {

using connectors_testing::ConnectorsTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::HttpPeer;

// The hosts come from macros that must be string literals, since they are joined with the path by
// literal concatenation.
const QString claudePage = QString::fromLatin1(BRENVIK_TEST_CLAUDE_WEB "/customize/connectors");
const QString chatgptPage = QString::fromLatin1(BRENVIK_TEST_CHATGPT_WEB "/plugins");

// Adds a QML harness to the fixture's clipboard and opener, with helpers that look items up by
// name. The names are built from the assistant's id, such as "connect-claude" or "step-claude-3".
class ConnectorViews : public ConnectorsTest {
protected:
    ViewHarness harness{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Cloud.Connectors")}};

    // The panel inside a snack bar host, `width` wide.
    void loadPanel(int width = 760, Look look = {}, const QString& extra = {}) {
        // A right-to-left look also switches the wording to Persian with Persian digits, so layout
        // and texts change together.
        const QString locale = look.rtl ? QStringLiteral("faDigits") : QStringLiteral("en");
        // `extra` is pasted in as further QML properties, for example "listed: true". Both places
        // are filled by one arg() call, so a percent sign inside `extra` is not taken for another
        // place.
        const QString body =
            QStringLiteral("SnackHost { objectName: \"host\"; width: parent.width; height: 1400\n"
                           " ConnectAiPanel { objectName: \"panel\"; width: parent.width; "
                           "wording: \"%1\"; %2 } }")
                .arg(locale, extra);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(harness.load(body, QSize(width, 1450), look), nullptr) << harness.errors().toStdString();
        harness.grab();
    }
    // Searched from the window's content, so that popups over the overlay are found too.
    QQuickItem* find(const QString& name) {
        harness.grab();
        return findIn(harness.window()->contentItem(), name);
    }
    // Searches depth first through the visual children and returns the first match, so a name used
    // twice yields the item that comes first.
    static QQuickItem* findIn(QQuickItem* item, const QString& name) {
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = findIn(child, name))
                return found;
        }
        return nullptr;
    }
    // An absent item gives an invalid QVariant, which reads as an empty string or false.
    QVariant property(const QString& name, const char* property) {
        QQuickItem* item = find(name);
        return item ? item->property(property) : QVariant();
    }
    bool shows(const QString& name) {
        QQuickItem* item = find(name);
        // isVisible() also takes the parents into account, so an item inside a closed part counts
        // as not shown, just like an absent one.
        return item && item->isVisible();
    }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        harness.click(item);
        // Lets work queued by the click run before the test looks at the result.
        QCoreApplication::processEvents();
    }
    // Climbs from the assistant's row to the nearest item that has a `card` property, so that a
    // test can call the model directly, past the state of its buttons.
    PlatformCardModel* card(const QString& id) {
        QQuickItem* connect = find(QStringLiteral("row-") + id);
        for (QQuickItem* item = connect; item; item = item->parentItem()) {
            if (auto* model = qvariant_cast<QObject*>(item->property("card")))
                return qobject_cast<PlatformCardModel*>(model);
        }
        return nullptr;
    }
    QString snack() { return property(QStringLiteral("host"), "text").toString(); }
    QString text(const QString& name) { return property(name, "text").toString(); }
};

// The whole path for an assistant that is not listed: the address is copied, the card opens and
// the assistant's page is asked for.
TEST_F(ConnectorViews, ConnectCopiesTheAddressOpensTheAssistantAndShowsTheSteps) {
    loadPanel();
    EXPECT_EQ(text(QStringLiteral("connect-ai-benefit")),
              QStringLiteral("Run your business by chatting in ChatGPT, Claude or Gemini."));
    EXPECT_EQ(text(QStringLiteral("connector-address")), connectorAddress());
    EXPECT_FALSE(shows(QStringLiteral("open-claude")));
    click(QStringLiteral("connect-claude"));
    EXPECT_EQ(clipboard->texts, QStringList{connectorAddress()});
    // One press gives two calls here: the app is tried first and does not open, then the browser
    // is asked for the same page.
    ASSERT_EQ(opener->calls.size(), 2u);
    EXPECT_TRUE(opener->calls[0].inApp);
    EXPECT_EQ(opener->calls[0].address, claudePage);
    EXPECT_FALSE(opener->calls[1].inApp);
    EXPECT_TRUE(shows(QStringLiteral("open-claude")));
    EXPECT_EQ(text(QStringLiteral("copied-claude")), QStringLiteral("Copied: ") + connectorAddress());
    EXPECT_EQ(text(QStringLiteral("step-claude-3")),
              QStringLiteral("3. Press Connect next to Brenvik Business."));
    // Claude takes no description, so its card has no button for copying one.
    EXPECT_FALSE(shows(QStringLiteral("description-claude")));
    // Connecting copies without a success message, because the open card already says what was
    // copied.
    EXPECT_EQ(snack(), QString());
    harness.savePng(QStringLiteral("connectors_panel_light"));
}

// ChatGPT and Claude have a directory to search by name. Gemini has none, so being listed changes
// neither its copied address nor its steps.
TEST_F(ConnectorViews, ListedCopiesTheNameAndOpensTheDirectoryExceptForGemini) {
    loadPanel(760, {}, QStringLiteral("listed: true"));
    click(QStringLiteral("connect-chatgpt"));
    click(QStringLiteral("connect-gemini"));
    EXPECT_EQ(clipboard->texts, (QStringList{QStringLiteral("Brenvik Business"), connectorAddress()}));
    EXPECT_EQ(text(QStringLiteral("step-chatgpt-1")),
              QStringLiteral("1. Search for “Brenvik Business” (copied) and open it."));
    EXPECT_EQ(text(QStringLiteral("step-gemini-2")),
              QStringLiteral("2. Paste the address in “MCP Server URL” and press Next."));
    // ChatGPT's directory page has the same address as its custom page, which is why the browser
    // test below expects it for an unlisted panel too.
    EXPECT_EQ(opener->calls[0].address, chatgptPage);
}

// A click on Copilot's row must leave the card closed, since toggle() returns early without a
// connectUrl.
TEST_F(ConnectorViews, CopilotIsComingSoonAndDoesNotReact) {
    loadPanel();
    EXPECT_TRUE(shows(QStringLiteral("soon-copilot")));
    EXPECT_FALSE(shows(QStringLiteral("connect-copilot")));
    EXPECT_FALSE(shows(QStringLiteral("help-copilot")));
    EXPECT_FALSE(shows(QStringLiteral("soon-claude")));
    click(QStringLiteral("row-copilot"));
    EXPECT_FALSE(shows(QStringLiteral("open-copilot")));
    // The same click on a connectable assistant does open the card, which shows that the row
    // reacts. It neither copies nor opens a page.
    click(QStringLiteral("row-gemini"));
    EXPECT_TRUE(shows(QStringLiteral("open-gemini")));
    EXPECT_TRUE(opener->calls.empty());
}

TEST_F(ConnectorViews, ASecondPressWhileConnectingDoesNothing) {
    loadPanel();
    // Keeps the copy unfinished, so the card stays busy until the gate is opened.
    clipboard->hold = true;
    click(QStringLiteral("connect-chatgpt"));
    // The button's wording is in `label`; `text` reads empty.
    EXPECT_EQ(text(QStringLiteral("connect-chatgpt")), QString());
    EXPECT_EQ(property(QStringLiteral("connect-chatgpt"), "label").toString(), QStringLiteral("Opening…"));
    EXPECT_FALSE(property(QStringLiteral("connect-chatgpt"), "enabled").toBool());
    // Called on the model because the button is disabled by now; this reaches the `_busy` check in
    // _connect() itself. Only the first copy has started, so the count stays at 1.
    card(QStringLiteral("chatgpt"))->connect();
    EXPECT_EQ(clipboard->started, 1);
    // The held copy can now finish, and the events that follow carry the connection to its end.
    clipboard->gate.open();
    QCoreApplication::processEvents();
    EXPECT_EQ(property(QStringLiteral("connect-chatgpt"), "label").toString(), QStringLiteral("Connect"));
    // An app attempt and a browser attempt, thus a single connection; a second one would have
    // added more.
    EXPECT_EQ(opener->calls.size(), 2u);
}

// Without the text on the clipboard the steps would be of no use, so a refused copy ends the
// connection before the card or the page is opened. The label is checked to show that the card is
// no longer busy.
TEST_F(ConnectorViews, ARefusedCopyLeavesTheCardClosedAndOpensNothing) {
    loadPanel();
    clipboard->refuse = true;
    click(QStringLiteral("connect-claude"));
    EXPECT_EQ(snack(), QStringLiteral("Could not copy. Please try again."));
    EXPECT_FALSE(shows(QStringLiteral("open-claude")));
    EXPECT_TRUE(opener->calls.empty());
    EXPECT_EQ(property(QStringLiteral("connect-claude"), "label").toString(), QStringLiteral("Connect"));
}

TEST_F(ConnectorViews, WhenNothingOpensTheAssistantTheBrowserIsSuggested) {
    loadPanel();
    // The app does not open by default in this fixture, so with the browser refusing as well both
    // attempts fail.
    opener->browserOpens = false;
    click(QStringLiteral("connect-gemini"));
    EXPECT_EQ(snack(), QStringLiteral("Could not open the assistant. Try “Open in the browser” below."));
    // The message points to a button on the open card, so the card must be open although nothing
    // else was.
    EXPECT_TRUE(shows(QStringLiteral("open-gemini")));
}

// ChatGPT is used because it is the one assistant that takes a description. Its card is opened by
// the row, so no connection has touched the clipboard or the opener beforehand.
TEST_F(ConnectorViews, TheCardsButtonsCopyAndOpenInTheBrowser) {
    loadPanel();
    click(QStringLiteral("row-chatgpt"));
    click(QStringLiteral("description-chatgpt"));
    EXPECT_EQ(clipboard->texts.value(0), connectorDescription(ConnectorWords()));
    EXPECT_EQ(snack(), QStringLiteral("Description copied"));
    click(QStringLiteral("browser-chatgpt"));
    // Just one call: the browser button skips the attempt with the app.
    ASSERT_EQ(opener->calls.size(), 1u);
    EXPECT_FALSE(opener->calls[0].inApp);
    EXPECT_EQ(opener->calls[0].address, chatgptPage);
    click(QStringLiteral("copy-connector-address"));
    EXPECT_EQ(clipboard->texts.value(1), connectorAddress());
    EXPECT_EQ(snack(), QStringLiteral("Address copied"));
}

TEST_F(ConnectorViews, OnANarrowCardConnectStandsOnItsOwnLine) {
    // A width of 560 is below the card's limit of 600, so connectBelow() is true and the button
    // beside the name gives way to the one below it.
    loadPanel(560);
    EXPECT_TRUE(shows(QStringLiteral("connect-below-claude")));
    EXPECT_FALSE(shows(QStringLiteral("connect-claude")));
    EXPECT_TRUE(shows(QStringLiteral("help-claude")));
    click(QStringLiteral("connect-below-claude"));
    EXPECT_EQ(clipboard->texts, QStringList{connectorAddress()});
}

// At 560 the panel offers the phone's video and at 760 the desktop's, falling back to the other
// when only one is given. In the last row neither address is https, so no video is offered at all.
TEST_F(ConnectorViews, TheVideoForThisKindOfDeviceOpensOnlyWhenHttps) {
    struct Row {
        int width;
        QString videos;
        QString offered;
    };
    const Row rows[] = {
        {560, QStringLiteral("{phone: 'https://v.example/p', desktop: 'https://v.example/d'}"),
         QStringLiteral("https://v.example/p")},
        {760, QStringLiteral("{phone: 'https://v.example/p', desktop: 'https://v.example/d'}"),
         QStringLiteral("https://v.example/d")},
        {560, QStringLiteral("{desktop: 'https://v.example/d'}"), QStringLiteral("https://v.example/d")},
        {760, QStringLiteral("{desktop: 'http://v.example/d', phone: 'javascript:alert(1)'}"), QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.videos.toStdString());
        // The opener outlives the reloaded panel, and the check below looks at the first call.
        opener->calls.clear();
        // The parentheses make QML read the braces as an object; without them they would start a
        // block of statements.
        loadPanel(row.width, {}, QStringLiteral("videos: (") + row.videos + u')');
        EXPECT_EQ(shows(QStringLiteral("connect-ai-video")), !row.offered.isEmpty());
        if (row.offered.isEmpty())
            continue;
        click(QStringLiteral("connect-ai-video-tap"));
        ASSERT_FALSE(opener->calls.empty());
        // A video is opened like an assistant's page, with the app tried first.
        EXPECT_TRUE(opener->calls[0].inApp);
        EXPECT_EQ(opener->calls[0].address, row.offered);
    }
}

TEST_F(ConnectorViews, ThePictureHelpIsADialogOnADesktopWithTheCustomSteps) {
    // The panel is listed, yet the picture help must still show the steps for adding the connector
    // by its address.
    loadPanel(900, {}, QStringLiteral("listed: true"));
    click(QStringLiteral("help-claude"));
    ASSERT_TRUE(shows(QStringLiteral("help-claude"))) << "no picture help";
    // The handle belongs to the bottom sheet, so its absence tells that a dialog was opened.
    EXPECT_FALSE(find(QStringLiteral("bottom-sheet-handle")));
    EXPECT_EQ(
        text(QStringLiteral("help-note-claude")),
        QStringLiteral("All plans. Free: one custom connector. Team and Enterprise: an owner adds it."));
    EXPECT_EQ(text(QStringLiteral("help-step-claude-1")),
              QStringLiteral("1. On Customize → Connectors press + Add, then Add custom connector."));
    // The pictures are not shipped yet: an absent picture takes no room.
    EXPECT_FALSE(shows(QStringLiteral("help-picture-claude-1")));
    // The source is set even though the picture is hidden, so its name can be checked without the
    // image.
    EXPECT_EQ(property(QStringLiteral("help-picture-claude-1"), "source").toString(),
              QStringLiteral("qrc:/brenvik_app/assets/ai_help/claude-1-desktop.jpg"));
    harness.savePng(QStringLiteral("connectors_help_dialog"));
}

TEST_F(ConnectorViews, ThePictureHelpIsABottomSheetOnAPhone) {
    loadPanel(560);
    // The pictures button is among those of an open card, so the card is opened first by
    // connecting.
    click(QStringLiteral("connect-below-gemini"));
    click(QStringLiteral("pictures-gemini"));
    EXPECT_TRUE(find(QStringLiteral("bottom-sheet-handle")));
    // At this width the help asks for the phone's picture; Gemini has one for its second step.
    EXPECT_EQ(property(QStringLiteral("help-picture-gemini-2"), "source").toString(),
              QStringLiteral("qrc:/brenvik_app/assets/ai_help/gemini-2-phone.jpg"));
}

TEST_F(ConnectorViews, PersianRightToLeftWithPersianDigitsAndIsolatedValues) {
    // The second value of the look is `rtl`, which makes loadPanel() choose the Persian wording.
    loadPanel(760, {false, true});
    click(QStringLiteral("connect-claude"));
    const QString copied = text(QStringLiteral("copied-claude"));
    // Isolates keep the Latin address whole and readable from left to right inside the Persian
    // line.
    EXPECT_TRUE(copied.endsWith(QStringLiteral("\u2066") + connectorAddress() + QStringLiteral("\u2069")))
        << copied.toStdString();
    EXPECT_TRUE(text(QStringLiteral("step-claude-2")).startsWith(QStringLiteral("\u200F\u06F2. ")));
    EXPECT_TRUE(text(QStringLiteral("subtitle-claude")).contains(QStringLiteral(" \u060C ")));
    harness.savePng(QStringLiteral("connectors_panel_fa"));
    // Loaded again only to save a picture in the dark look; nothing is checked on it.
    loadPanel(760, {true, false});
    harness.savePng(QStringLiteral("connectors_panel_dark"));
}

// A choice without an action, here `changeShow: null`, still shows its value but cannot be
// switched.
TEST_F(ConnectorViews, ChoicesShowTheirValuesAndDisableASwitchWithoutAction) {
    QVariantList changes;
    const QString body =
        QStringLiteral("ConnectorChoices { width: parent.width; showInAssistants: true; teamUse: false\n"
                       " changeShow: null; changeTeam: v => root.changes.push(v) }");
    // The handler is redirected to `seen`, a list handed to the harness as a property, so the
    // values it receives can be read back from the root item.
    ASSERT_NE(harness.load(QString(body).replace(QStringLiteral("root.changes"), QStringLiteral("seen")),
                           QSize(560, 260), {}, {{QStringLiteral("seen"), QVariantList()}}),
              nullptr)
        << harness.errors().toStdString();
    QQuickItem* show = harness.find(QStringLiteral("choice-show-in-assistants"));
    QQuickItem* team = harness.find(QStringLiteral("choice-team-assistants"));
    ASSERT_TRUE(show && team);
    // Both rows call their switch "switch", so the search starts from the row. The std::function
    // gives the lambda a name by which it can call itself.
    const auto switchOf = [&](QQuickItem* row) {
        std::function<QQuickItem*(QQuickItem*)> walk = [&](QQuickItem* item) -> QQuickItem* {
            if (item->objectName() == u"switch")
                return item;
            for (QQuickItem* child : item->childItems()) {
                if (QQuickItem* found = walk(child))
                    return found;
            }
            return nullptr;
        };
        return walk(row);
    };
    EXPECT_TRUE(switchOf(show)->property("checked").toBool());
    EXPECT_FALSE(switchOf(show)->isEnabled());
    EXPECT_TRUE(switchOf(team)->isEnabled());
    harness.click(switchOf(team));
    // The team switch started at false, so one click reports a single true.
    EXPECT_EQ(harness.root()->property("seen").toList(), QVariantList{true});
    harness.savePng(QStringLiteral("connectors_choices"));
}

// Follows the cloud's answer through the sheet into the panel: the video appears, and `listed`
// makes Claude's button copy the product name instead of the address.
TEST_F(ConnectorViews, TheSheetPassesTheLoadedHelpToThePanel) {
    HttpPeer peer;
    peer.then(HttpPeer::json(Json{{"listed", true}, {"videos", {{"desktop", "https://v.example/d"}}}}));
    ControlApi api{QUrl(peer.url())};
    ASSERT_NE(harness.load(QStringLiteral("SnackHost { width: parent.width; height: 1400\n"
                                          " ConnectAiSheet { objectName: \"sheet\"; width: parent.width; "
                                          "height: parent.height } }"),
                           QSize(760, 1400)),
              nullptr)
        << harness.errors().toStdString();
    auto* sheet = qobject_cast<ConnectAiSheetModel*>(
        qvariant_cast<QObject*>(property(QStringLiteral("sheet"), "sheet")));
    ASSERT_NE(sheet, nullptr);
    // Nothing has been loaded before the sheet gets its api, so there is no video yet.
    EXPECT_FALSE(shows(QStringLiteral("connect-ai-video")));
    // The spy is in place before setApi() starts the loading, so the signal cannot be missed.
    QSignalSpy changed(sheet, &ConnectorViewModel::changed);
    sheet->setApi(&api);
    ASSERT_TRUE(platform::testing::waitForSignals(changed, 1));
    EXPECT_EQ(text(QStringLiteral("connect-ai-title")), QStringLiteral("Connect Brenvik to your AI"));
    EXPECT_TRUE(shows(QStringLiteral("connect-ai-video")));
    click(QStringLiteral("connect-claude"));
    EXPECT_EQ(clipboard->texts, QStringList{QStringLiteral("Brenvik Business")});
    // The one request is the help itself; connecting asks the cloud for nothing.
    EXPECT_EQ(peer.seen().size(), 1u);
    harness.savePng(QStringLiteral("connectors_sheet"));
}

TEST_F(ConnectorViews, ASheetWhoseHelpCannotLoadShowsNoVideoAndTheCustomSteps) {
    HttpPeer peer;
    // Answers whatever is asked with 503, however often the sheet asks.
    peer.otherwise(HttpPeer::raw("down", 503));
    ControlApi api{QUrl(peer.url())};
    ConnectAiSheetModel sheet;
    QSignalSpy changed(&sheet, &ConnectorViewModel::changed);
    sheet.setApi(&api);
    // `changed` comes after a failed load as well, so a view waiting for it is not left hanging.
    ASSERT_TRUE(platform::testing::waitForSignals(changed, 1));
    // Loaded means that the attempt is over, not that it succeeded: the help equals the default,
    // unlisted and without videos.
    EXPECT_TRUE(sheet.loaded());
    EXPECT_EQ(sheet.help(), ConnectorHelp{});
}

} // namespace
} // namespace brenvik
