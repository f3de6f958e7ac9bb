#include "brenvik_app/src/cloud/pages/phone/tests/numbers_fixture.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

namespace brenvik::numbers_testing {
namespace {

// 32 hexadecimal digits, the length a Twilio SID has after its two-letter prefix. The letters are
// upper case so that lower-casing them is visible in the request.
const QString kSidDigits = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
// Distinct enough not to turn up by chance, as expectNowhere looks for it after connecting and
// again after disconnecting.
const QString kToken = QStringLiteral("twilio-auth-token-7f3a9c");

class NumberMove : public NumbersTest {
protected:
    void SetUp() override {
        signInToWorkspace(QStringLiteral("acct_owner"), kBakery);
        // Laid before any page exists. Tests that lay more, such as handovers, leave these numbers
        // in place.
        lay(Json{
            {"numbers", Json::array({number("num_a", "+442071234567"), number("num_b", "+442071234568")})}});
    }
    // Setting the text property from code does not emit textEdited, which Qt Quick sends for user
    // edits only, so the signal is invoked by hand to run the page's handler. The whole text is
    // replaced, so a wrong value from an earlier step does not linger. The assertion ends this
    // helper only, not the calling test.
    void setField(const QString& name, const QString& text) {
        QQuickItem* field = item(name);
        ASSERT_TRUE(field) << name.toStdString();
        field->setProperty("text", text);
        QMetaObject::invokeMethod(field, "textEdited");
    }
    // Searches by id because the row order is not what the tests are about. A missing row gives an
    // empty string, which equals none of the expected chips.
    QString rowChip(const char* id) {
        for (const QVariant& shown : view().value(QStringLiteral("rows")).toList()) {
            const QVariantMap row = shown.toMap();
            if (row.value(QStringLiteral("id")) == QString::fromLatin1(id))
                return row.value(QStringLiteral("chip")).toString();
        }
        return {};
    }
    // Counts refused requests too, since it looks at what was sent and not at the outcome.
    std::vector<Json> moves(const char* id) {
        return sent("POST", kNumbers + u'/' + QString::fromLatin1(id) + QStringLiteral("/move"));
    }
};

TEST_F(NumberMove, APortShowsItsDetailsAndTheRowOffersOnlyWithdraw) {
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(press(QStringLiteral("move-num_a")));
    ASSERT_TRUE(waitShown(QStringLiteral("move-number-dialog")));
    // The dialog opens with the port choice, which needs no account, so the account field stays
    // hidden until Twilio is picked.
    EXPECT_FALSE(shownNow(QStringLiteral("move-account")));
    savePicture(QStringLiteral("numbers-move-dialog"));
    ASSERT_TRUE(press(QStringLiteral("move-go")));
    ASSERT_TRUE(waitShown(QStringLiteral("port-details")));
    ASSERT_TRUE(settled());
    ASSERT_EQ(moves("num_a").size(), 1u);
    // Compares the whole body, so an account sent along with a port would fail here.
    EXPECT_EQ(moves("num_a")[0]["body"], (Json{{"how", "port"}}));
    // Port items are keyed by the phone number, unlike the row's buttons, which use the id.
    EXPECT_TRUE(textOf(QStringLiteral("port-account-+442071234567")).startsWith(QStringLiteral("BRV-")));
    savePicture(QStringLiteral("numbers-port-details"));
    ASSERT_TRUE(press(QStringLiteral("port-done")));
    ASSERT_TRUE(waitGone(QStringLiteral("port-details")));
    // The row changed without a reload.
    EXPECT_EQ(sent("GET", kNumbers).size(), 1u);
    EXPECT_EQ(rowChip("num_a"), QStringLiteral("Moving away"));
    EXPECT_TRUE(shownNow(QStringLiteral("move-details-+442071234567")));
    EXPECT_TRUE(shownNow(QStringLiteral("withdraw-num_a")));
    EXPECT_FALSE(shownNow(QStringLiteral("release-num_a")));
    EXPECT_FALSE(shownNow(QStringLiteral("move-num_a")));
    // The other number keeps its move button, so the change is confined to the row that was moved.
    EXPECT_TRUE(shownNow(QStringLiteral("move-num_b")));

    // Withdrawing asks, sends and reloads; a withdrawn move leaves no stopped note.
    ASSERT_TRUE(press(QStringLiteral("withdraw-num_a")));
    ASSERT_TRUE(waitShown(QStringLiteral("withdraw-yes")));
    ASSERT_TRUE(press(QStringLiteral("withdraw-yes")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Withdrawn. Nothing changes.")));
    // The reload starts after the snack, so the second list read is awaited before settled() can
    // mean anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("GET", kNumbers).size() == 2u; }, 10'000));
    ASSERT_TRUE(settled());
    EXPECT_EQ(rowChip("num_a"), QStringLiteral("Active"));
    EXPECT_TRUE(shownNow(QStringLiteral("move-num_a")));
    EXPECT_FALSE(shownNow(QStringLiteral("number-stopped-number-num_a")));
    // The handover is still known after the withdrawal, with the status "cancelled". That is the
    // same status the stopped move carries below, where a note comes with it.
    EXPECT_EQ(page()->handovers().value(QStringLiteral("num_a")).status, QStringLiteral("cancelled"));
}

TEST_F(NumberMove, ATwilioMoveNeedsAWellFormedSidAndSendsItsDigitsInLowerCase) {
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(press(QStringLiteral("move-num_a")));
    ASSERT_TRUE(press(QStringLiteral("move-how-twilio")));
    ASSERT_TRUE(waitShown(QStringLiteral("move-account")));
    // Each value breaks one rule: the first has all 32 digits behind a lower-case prefix, the
    // second has the right prefix with only 31 digits.
    for (const QString& wrong :
         {QStringLiteral("ac") + kSidDigits, QStringLiteral("AC") + kSidDigits.left(31)}) {
        setField(QStringLiteral("move-account"), wrong);
        ASSERT_TRUE(press(QStringLiteral("move-go")));
        ASSERT_TRUE(waitShown(QStringLiteral("move-error")));
        EXPECT_TRUE(
            textOf(QStringLiteral("move-error")).startsWith(QStringLiteral("Write your Twilio Account SID")));
    }
    savePicture(QStringLiteral("numbers-move-sid-error"));
    // Another choice clears the error; "port" never reads the field.
    ASSERT_TRUE(press(QStringLiteral("move-how-port")));
    ASSERT_TRUE(waitGone(QStringLiteral("move-error")));
    ASSERT_TRUE(press(QStringLiteral("move-how-twilio")));
    // Coming back to Twilio must not bring the old error back with it.
    EXPECT_FALSE(shownNow(QStringLiteral("move-error")));
    // Spaces around the SID are forgiven, while the prefix and the length are not.
    setField(QStringLiteral("move-account"), QStringLiteral("  AC") + kSidDigits + QStringLiteral(" "));
    ASSERT_TRUE(press(QStringLiteral("move-go")));
    ASSERT_TRUE(
        waitSnack(QStringLiteral("Asked. We’ll ask Twilio to move +44 20 7123 4567 to your account; this "
                                 "usually takes a few working days.")));
    ASSERT_TRUE(settled());
    // The two malformed attempts were stopped on the page, so this is the only request sent.
    ASSERT_EQ(moves("num_a").size(), 1u);
    // The prefix stays in upper case and just the digits are lowered: AC0123…ABCDEF goes out as
    // AC0123…abcdef.
    EXPECT_EQ(moves("num_a")[0]["body"],
              (Json{{"how", "twilio"}, {"account", ("AC" + kSidDigits.toLower()).toStdString()}}));
    EXPECT_FALSE(shownNow(QStringLiteral("move-number-dialog")));
    EXPECT_FALSE(shownNow(QStringLiteral("port-details")));
    const QVariantMap details = view()
                                    .value(QStringLiteral("rows"))
                                    .toList()
                                    .first()
                                    .toMap()
                                    .value(QStringLiteral("details"))
                                    .toMap();
    // The account is shortened to its prefix and last four characters, so the lowered digits
    // ending in cdef give AC…cdef. The comparison stops at "Asked on " because the date after it
    // depends on the day.
    EXPECT_TRUE(
        details.value(QStringLiteral("sentence"))
            .toString()
            .startsWith(QStringLiteral("We’re asking Twilio to move it to your own Twilio account (AC…cdef). "
                                       "This usually takes a few working days. Asked on ")));
}

TEST_F(NumberMove, ARefusedMoveShowsWhyAndChangesNothing) {
    // The service's refusal is laid before the press, and its message is what the snack has to
    // repeat.
    fault(
        Json{{"method", "POST"},
             {"path", "/api/t/{tenant}/phone/numbers/{id}/move"},
             {"kind", "answer"},
             {"status", 409},
             {"body", R"({"error": {"code": "not_movable", "message": "This number can't be moved now."}})"},
             {"count", 1}});
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(press(QStringLiteral("move-num_a")));
    ASSERT_TRUE(press(QStringLiteral("move-go")));
    ASSERT_TRUE(waitSnack(QStringLiteral("This number can't be moved now.")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(rowChip("num_a"), QStringLiteral("Active"));
    // The button is back to its usual wording and enabled, so the move can be asked for again
    // after a refusal.
    EXPECT_EQ(textOf(QStringLiteral("move-num_a")), QStringLiteral("Take elsewhere"));
    EXPECT_TRUE(item(QStringLiteral("move-num_a"))->isEnabled());
    EXPECT_FALSE(shownNow(QStringLiteral("port-details")));
}

TEST_F(NumberMove, AStoppedMoveShowsTheServicesNote) {
    // Two states side by side: a cancelled handover with a note is over and explains itself under
    // the number, while one that is "ready" still counts as moving and can be withdrawn.
    lay(Json{{"handovers", Json{{"num_b", Json{{"id", "ho_x"},
                                               {"how", "port"},
                                               {"status", "cancelled"},
                                               {"note", "The new provider gave up."}}},
                                {"num_a", Json{{"id", "ho_y"},
                                               {"how", "twilio"},
                                               {"status", "ready"},
                                               {"gainingAccount", "AC12345"}}}}}});
    ASSERT_TRUE(showPage());
    EXPECT_EQ(textOf(QStringLiteral("number-stopped-number-num_b")),
              QStringLiteral("Your last request to move it was stopped: The new provider gave up."));
    EXPECT_EQ(rowChip("num_a"), QStringLiteral("Moving away"));
    EXPECT_TRUE(shownNow(QStringLiteral("withdraw-num_a")));
    savePicture(QStringLiteral("numbers-moving"));
    ASSERT_TRUE(showPage(QStringLiteral("faDigits"), Look{false, true}));
    savePicture(QStringLiteral("numbers-moving-fa"));
}

TEST_F(NumberMove, TheOwnTwilioAccountConnectsAddsAndDisconnects) {
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(press(QStringLiteral("twilio-open")));
    ASSERT_TRUE(waitShown(QStringLiteral("twilio-sid")));
    // Empty fields never reach the service.
    ASSERT_TRUE(press(QStringLiteral("twilio-connect")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Enter your Twilio account SID and auth token.")));
    ASSERT_TRUE(press(QStringLiteral("own-number-add")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Enter the number from your Twilio account, like +14155550123.")));
    // Checks the connect path alone. That the empty add sent nothing follows further down, where
    // the requests for numbers add up to exactly two.
    EXPECT_TRUE(sent("POST", QStringLiteral("/api/t/biz_bakery/phone/twilio")).empty());

    const QString sid = QStringLiteral("AC") + kSidDigits;
    setField(QStringLiteral("twilio-sid"), QStringLiteral(" ") + sid + QStringLiteral(" "));
    setField(QStringLiteral("twilio-token"), kToken + QStringLiteral("  "));
    savePicture(QStringLiteral("numbers-twilio"));
    ASSERT_TRUE(press(QStringLiteral("twilio-connect")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Your Twilio account is connected. Add one of its numbers below.")));
    ASSERT_TRUE(settled());
    // The token is wiped from both the controller and the shown field once it has been used, while
    // the SID stays as typed, spaces included.
    EXPECT_EQ(page()->tokenController()->text(), QString());
    EXPECT_EQ(textOf(QStringLiteral("twilio-token")), QString());
    EXPECT_EQ(page()->sidController()->text(), QStringLiteral(" ") + sid + QStringLiteral(" "));
    const std::vector<Json> connects = sent("POST", QStringLiteral("/api/t/biz_bakery/phone/twilio"));
    ASSERT_EQ(connects.size(), 1u);
    // Trimmed, but with its letters as typed; unlike a move, connecting does not lower-case the
    // digits.
    EXPECT_EQ(connects[0]["body"]["accountSid"], sid.toStdString());
    // Connecting alone adds no number, so the list is not read again.
    EXPECT_EQ(sent("GET", kNumbers).size(), 1u);
    expectNowhere({kToken});

    // A number not in the account is refused; a second press while the add runs sends nothing more.
    setField(QStringLiteral("own-number"), QStringLiteral("+15005550006"));
    ASSERT_TRUE(press(QStringLiteral("own-number-add")));
    ASSERT_TRUE(waitSnack(QStringLiteral("That number isn't in your Twilio account.")));
    ASSERT_TRUE(settled());
    // The delay keeps the first add under way long enough for the second call to meet it.
    fault(Json{{"method", "POST"},
               {"path", "/api/t/{tenant}/phone/twilio/numbers"},
               {"kind", "delay"},
               {"ms", 800},
               {"count", 1}});
    setField(QStringLiteral("own-number"), QStringLiteral(" +14155550123 "));
    // Called directly, because the button is disabled while the add runs and a press could not
    // reach the check inside addOwn.
    page()->addOwn();
    EXPECT_FALSE(item(QStringLiteral("own-number-add"))->isEnabled());
    page()->addOwn();
    ASSERT_TRUE(waitSnack(QStringLiteral("+14155550123 is connected.")));
    // Adding a number does reload the list, and that makes the second read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("GET", kNumbers).size() == 2u; }, 10'000));
    ASSERT_TRUE(settled());
    // The refused number and the accepted one; a third would mean that the repeated call had got
    // through.
    EXPECT_EQ(sent("POST", QStringLiteral("/api/t/biz_bakery/phone/twilio/numbers")).size(), 2u);
    EXPECT_EQ(page()->ownNumberController()->text(), QString());
    // The two numbers from SetUp and the one just added.
    EXPECT_EQ(view().value(QStringLiteral("rows")).toList().size(), 3);

    ASSERT_TRUE(press(QStringLiteral("twilio-disconnect")));
    ASSERT_TRUE(waitShown(QStringLiteral("confirm")));
    // Disabled while the confirmation is open, so a second one cannot be started behind it.
    EXPECT_FALSE(item(QStringLiteral("twilio-disconnect"))->isEnabled());
    ASSERT_TRUE(press(QStringLiteral("confirm")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Your Twilio account is disconnected.")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent("DELETE", QStringLiteral("/api/t/biz_bakery/phone/twilio")).size(), 1u);
    // Enabled again once the request has ended; it does not stay locked after its one use.
    EXPECT_TRUE(item(QStringLiteral("twilio-disconnect"))->isEnabled());
    expectNowhere({kToken});
}

TEST_F(NumberMove, TheOwnAccountFieldsAreLabelledAndFollowEachOtherInFocus) {
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(press(QStringLiteral("twilio-open")));
    ASSERT_TRUE(waitShown(QStringLiteral("twilio-sid")));
    // The order in which the controls are to be reached with the tab key; the labels below are
    // listed in the same order.
    const QStringList order{QStringLiteral("twilio-sid"),     QStringLiteral("twilio-token"),
                            QStringLiteral("twilio-connect"), QStringLiteral("own-number"),
                            QStringLiteral("own-number-add"), QStringLiteral("twilio-disconnect")};
    QStringList labels;
    for (const QString& name : order) {
        QQuickItem* control = item(name);
        ASSERT_TRUE(control) << name.toStdString();
        // A property that does not exist reads as an invalid QVariant, so controls without a label
        // are checked by their placeholder text instead.
        const QString label = control->property("label").isValid()
                                  ? control->property("label").toString()
                                  : control->property("placeholderText").toString();
        labels << label;
    }
    EXPECT_EQ(labels, (QStringList{"Account SID", "Auth token", "Connect", "Number from that account",
                                   "Add number", "Disconnect Twilio"}));
    // Each keyed control comes after the one before it in the tab chain.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QQuickItem* at = item(order[i]);
        QQuickItem* next = at;
        bool reached = false;
        // Up to four steps allow for focusable items without a key between two controls. The limit
        // is needed because the focus chain wraps around: without it, a missing control would loop
        // forever and a wrongly placed one would still be found in the end.
        for (int step = 0; step < 4 && !reached; ++step) {
            next = next->nextItemInFocusChain(true);
            reached = next == item(order[i + 1]);
        }
        EXPECT_TRUE(reached) << order[i].toStdString() << " -> " << order[i + 1].toStdString();
    }
}

} // namespace
} // namespace brenvik::numbers_testing
