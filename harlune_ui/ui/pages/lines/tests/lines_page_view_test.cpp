/*
 * Loads the real LinesPage QML over LinesFakeModel and checks what a user sees and clicks. Tests
 * set the fake's rows and states, call load(), then find items by object name, often inside one
 * line's tile. Clicks travel through the page to the fake, which records line changes in
 * lineCalls, or to stub dialogs that record their arguments. Later changes reach the screen
 * through model notifications, so those tests wait for the result.
 */
#include "harlune_ui/ui/pages/calls/rows.h"
#include "harlune_ui/ui/pages/lines/lines_page_model.h"

#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/lines/tests/lines_fake_model.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using testing::lineRow;
using testing::LinesFakeModel;
using testing::Look;
using testing::ViewHarness;

// Every kind of line the page knows, and two it does not.
QList<Json> mixedLines() {
    // The ids end up in object names such as "line-3" and "answer-1", which the tests look up. The
    // last row gathers awkward input: markup and a right-to-left override character in the label,
    // an empty number and a config that does not parse.
    return {
        lineRow(1, "sip", "Front desk", "+441632960001", Json{{"answerMode", "ring"}, {"ringSeconds", 25}}),
        lineRow(2, "twilio", "Twilio main", "+441632960002", Json{{"inbound", true}}, "verified"),
        lineRow(3, "fxo", "Shop landline", "01632 960003", Json{{"inbound", true}, {"sipUser", "gw"}}),
        lineRow(4, "telnyx", "Telnyx", "+441632960004",
                Json{{"landline", {{"number", "07700 900004"}, {"kind", "mobile"}}}}),
        lineRow(5, "pigeon", "<b>Odd</b> \u202Eline", "", Json("{not json")),
    };
}

// Replaces both dialogs with recorders, so a click on edit, add or forward can be checked without
// opening an overlay.
class LinesPageView : public ::testing::Test {
protected:
    // Declared before the view because members are destroyed in reverse order: the QML side holds
    // a plain pointer to the model, which therefore has to outlive it.
    LinesFakeModel model;
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Lines"}};
    // Null until load() has run, and page() dereferences it, so load() comes first in a test. Each
    // further load() replaces it.
    QQuickItem* root = nullptr;
    // An entry without a value stands for adding a line; an entry with a row stands for editing
    // that line.
    QList<std::optional<Json>> lineDialogs;
    // Holds the number of lines handed to the forwarding dialog at each opening.
    QList<int> landlineDialogs;

    void load(Look look = {}, QSize size = {1000, 1500}) {
        root = view.load(QStringLiteral("LinesPage { width: parent.width; model: app }"), size, look,
                         {{"app", QVariant::fromValue<QObject*>(&model)}});
        ASSERT_TRUE(root) << view.errors().toStdString();
        // The stubs note their argument and finish at once, so the page sees a dialog that closes
        // immediately.
        page()->setDialogs({[this](QQuickItem*, AppModel*, std::optional<Json> line) -> QCoro::Task<void> {
                                lineDialogs.append(std::move(line));
                                co_return;
                            },
                            [this](QQuickItem*, AppModel*, QList<Json> lines) -> QCoro::Task<void> {
                                landlineDialogs.append(int(lines.size()));
                                co_return;
                            }});
        // The lines appear only after their Rows objects have loaded, so lookups made earlier
        // could miss them.
        ASSERT_TRUE(QTest::qWaitFor([this] { return allLoaded(); }, 5000));
        view.grab();
    }
    LinesPageModel* page() const { return root->findChild<LinesPageModel*>(); }
    // The empty check matters: all_of is true for an empty list, so a page without any Rows yet
    // would otherwise count as loaded.
    bool allLoaded() const {
        const auto rows = root->findChildren<Rows*>();
        return !rows.isEmpty() && std::all_of(rows.begin(), rows.end(), [](Rows* r) { return r->loaded(); });
    }
    bool visible(const QString& name) const {
        QQuickItem* item = view.find(name);
        return item && item->isVisible();
    }
    // Names such as "pill-label" repeat in every tile, so the search starts at the outer item and
    // not at the window.
    QQuickItem* in(const QString& outer, const QString& inner) const {
        QQuickItem* item = view.find(outer);
        return item ? testing::findItem(item, inner) : nullptr;
    }
    // The placeholder keeps a missing item apart from one whose text is empty.
    QString textIn(const QString& outer, const QString& inner) const {
        QQuickItem* item = in(outer, inner);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    // False both for a hidden item and for one that was never created, so a negative check accepts
    // either.
    bool visibleIn(const QString& outer, const QString& inner) const {
        QQuickItem* item = in(outer, inner);
        return item && item->isVisible();
    }
};

TEST_F(LinesPageView, anEmptyTableShowsTheEmptyStateWithItsOwnAddButton) {
    model.putLines({});
    load();
    EXPECT_TRUE(visible("lines-empty"));
    EXPECT_TRUE(visible("empty-add-line"));
    EXPECT_TRUE(visible("add-line"));
    EXPECT_TRUE(visible("forward-landline"));
    EXPECT_TRUE(visibleIn("lines-empty", "empty-add-line"));
    // The empty state's button and the one in the page head must both open the add dialog, which
    // gives two recorded entries.
    view.click("empty-add-line");
    view.click("add-line");
    ASSERT_EQ(lineDialogs.size(), 2);
    EXPECT_FALSE(lineDialogs[0].has_value());
    view.savePng("lines-empty");
}

TEST_F(LinesPageView, headAndEmptyTextsFollowWhereTheEngineRuns) {
    for (bool hosted : {false, true}) {
        SCOPED_TRACE(hosted);
        // Set before load(), so each pass builds the page with its own value of hosted.
        model.hosted = hosted;
        model.putLines({});
        load();
        EXPECT_EQ(
            page()->headText(),
            hosted
                ? "Your numbers, and your landline or mobile forwarded to one of them. You choose who takes "
                  "the calls on each line."
                : "Connect your own number through your phone provider, a Twilio number, or a landline. You "
                  "choose who takes the calls on each line.");
        QStringList icons, words;
        // Gathers the texts and icon names under the empty state, so the check does not depend on
        // which item holds which sentence.
        testing::iconsAndWordsUnder(view.find("lines-empty"), icons, words);
        EXPECT_TRUE(words.contains(hosted
                                       ? "Get a number below, then forward your landline or mobile to it."
                                       : "Add your own number through your phone provider, a Twilio number, "
                                         "or a landline box."))
            << words.join(" | ").toStdString();
        EXPECT_TRUE(words.contains("No phone line yet"));
        EXPECT_TRUE(icons.contains("dns"));
    }
}

TEST_F(LinesPageView, eachLineShowsWhatItsProviderNeeds) {
    // States and gateway rows are plain members of the fake, so they are filled in before
    // putLines() notifies and the page is loaded.
    model.sip[1] = SipLineStatus(QStringLiteral("failed"), QStringLiteral("403 Forbidden"));
    model.gateway = {{QStringLiteral("SIP server"), QStringLiteral("192.168.1.10:5060")},
                     {QStringLiteral("Username"), QStringLiteral("gw")}};
    model.putLines(mixedLines());
    load();
    EXPECT_FALSE(visible("lines-empty"));

    EXPECT_EQ(textIn("line-1", "pill-label"), "Sign-in failed");
    EXPECT_EQ(textIn("line-1", "sip-status"), "Couldn’t sign in: 403 Forbidden");
    EXPECT_TRUE(visibleIn("line-1", "answer-1"));
    // Comes from ringSeconds in the row's config and differs from the 20 seconds used when none is
    // stored.
    EXPECT_EQ(textIn("line-1", "ring-seconds"), "25");
    EXPECT_FALSE(visibleIn("line-1", "inbound-1"));

    EXPECT_EQ(textIn("line-2", "pill-label"), "Account verified");
    EXPECT_TRUE(visibleIn("line-2", "inbound-2"));
    EXPECT_TRUE(visibleIn("line-2", "answer-2"));
    EXPECT_FALSE(visibleIn("line-2", "gateway-settings"));

    EXPECT_EQ(textIn("line-3", "pill-label"), "Landline · answered here");
    EXPECT_TRUE(visibleIn("line-3", "gateway-settings"));
    // The number at the end of the name is the position in model.gateway, so the SIP server is 0
    // and the username is 1.
    EXPECT_EQ(textIn("line-3", "gateway-value-0"), "192.168.1.10:5060");
    EXPECT_EQ(textIn("line-3", "gateway-value-1"), "gw");

    // Telnyx has no inbound switch or answer picker, but the forwarding sentence still shows
    // because the config has a landline object.
    EXPECT_EQ(textIn("line-4", "line-landline"), "Your mobile 07700 900004 forwards its calls here");
    EXPECT_FALSE(visibleIn("line-4", "answer-4"));
    EXPECT_FALSE(visibleIn("line-4", "inbound-4"));

    // With an empty number and an unknown provider only the separator is left.
    EXPECT_EQ(textIn("line-5", "line-number"), " · ");
    EXPECT_EQ(textIn("line-5", "pill-label"), "Saved · connecting it comes next");
    QQuickItem* odd = in("line-5", "line-title");
    ASSERT_TRUE(odd);
    // Plain text makes the label's <b> appear as typed instead of being read as formatting.
    EXPECT_EQ(odd->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_FALSE(visibleIn("line-5", "line-landline"));

    // Searches the whole window and not just the tiles; a failure lists the buttons that lack a
    // name.
    EXPECT_EQ(testing::unnamedIconButtons(view.window()->contentItem()), QStringList());
    view.savePng("lines-mixed");
}

TEST_F(LinesPageView, theSignInStateRedrawsWhenTheModelNotifies) {
    model.putLines({lineRow(1, "sip", "Front desk", "+44", {})});
    load();
    EXPECT_EQ(textIn("line-1", "pill-label"), "Not connected");
    // Writing into the map tells the page nothing. The pill changes only after the notification on
    // the next line.
    model.sip[1] = SipLineStatus(QStringLiteral("registered"), QString());
    model.notifyListeners();
    ASSERT_TRUE(QTest::qWaitFor([&] { return textIn("line-1", "pill-label") == "Connected"; }, 5000));
}

TEST_F(LinesPageView, removingALineAsksNothingAndTakesEffectAtOnce) {
    model.putLines(mixedLines());
    load();
    view.click(in("line-2", "line-remove-2"));
    // The call is recorded right after the click, with no confirmation in between. The fake then
    // drops the row and notifies, and the tile goes once the page has caught up.
    EXPECT_EQ(model.lineCalls, QStringList{"remove 2"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.find("line-2") == nullptr; }, 5000));
    EXPECT_TRUE(view.find("line-1"));
}

TEST_F(LinesPageView, editAndForwardOpenTheirDialogsWithTheRows) {
    model.putLines(mixedLines());
    load();
    view.click(in("line-3", "line-edit-3"));
    ASSERT_EQ(lineDialogs.size(), 1);
    ASSERT_TRUE(lineDialogs[0].has_value());
    // Edit passes the clicked line's row, and the label shows that it is the right one.
    EXPECT_EQ(lineDialogs[0]->value("label", ""), "Shop landline");
    view.click("forward-landline");
    // Forwarding gets all five lines, including the one with the unknown provider.
    EXPECT_EQ(landlineDialogs, QList<int>{5});
}

TEST_F(LinesPageView, choosingAModeOnALineAppliesItAtOnce) {
    model.putLines(mixedLines());
    load();
    view.click(in("answer-1", QStringLiteral("segment-") + answerModeName(AnswerMode::off)));
    // The ring time of 25 from the line's config is sent along even when the mode is off, so
    // switching off does not lose it.
    EXPECT_EQ(model.lineCalls, QStringList{"answer 1 off 25"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleIn("line-1", "answer-reply"); }, 5000));
    // This is the fake's default answer, shown in the tile of the line that was changed.
    EXPECT_EQ(textIn("line-1", "answer-reply"), "Done.");
}

TEST_F(LinesPageView, picturesInLightDarkAndRightToLeft) {
    model.sip[1] = SipLineStatus(QStringLiteral("registered"), QString());
    model.gateway = {{QStringLiteral("SIP server"), QStringLiteral("192.168.1.10:5060")}};
    model.putLines(mixedLines());
    // The first flag of Look selects dark, the second right-to-left.
    const std::pair<const char*, Look> looks[] = {{"lines-light", Look{false, false}},
                                                  {"lines-dark", Look{true, false}},
                                                  {"lines-rtl", Look{false, true}}};
    for (const auto& [name, look] : looks) {
        // Every look needs a fresh load, because it is passed in when the view is built. The
        // pictures are saved but not compared; the test only requires a non-empty image and a
        // visible third line.
        load(look);
        const QImage shot = view.grab();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(visible("line-3"));
        view.savePng(QString::fromLatin1(name));
    }
}

} // namespace
} // namespace harlune::ui
