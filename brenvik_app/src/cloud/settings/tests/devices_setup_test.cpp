#include "brenvik_app/src/cloud/settings/devices/device_dialogs.h"
#include "brenvik_app/src/cloud/settings/tests/devices_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::devices_testing {
namespace {

class DevicesSetupTest : public DevicesTest {
protected:
    // Null while no add form is on screen. The state is read from the form itself, so fetch it
    // again for each dialog opened.
    AddDeviceState* addState() {
        QQuickItem* form = item(QStringLiteral("device-add-form"));
        return form ? form->property("addState").value<AddDeviceState*>() : nullptr;
    }
    DeviceSetupState* setupState() {
        QQuickItem* form = item(QStringLiteral("device-setup-form"));
        return form ? form->property("setupState").value<DeviceSetupState*>() : nullptr;
    }
    // Opens the add dialog of the kind and waits for it.
    AddDeviceState* openAdd(const QString& kind) {
        // The kind completes the button's object name: "shared" presses "device-add-shared". The
        // panel must offer the form, so a business without a website cannot use this helper.
        EXPECT_TRUE(press(QStringLiteral("device-add-") + kind));
        EXPECT_TRUE(waitShown(QStringLiteral("device-add-form")));
        return addState();
    }
    bool waitSetup() { return waitShown(QStringLiteral("device-setup-form")); }
    // Returns nothing because the ASSERT macros need a void function. A failure here ends this
    // helper only; the calling test goes on.
    void closeSetup() {
        ASSERT_TRUE(press(QStringLiteral("device-setup-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("device-setup-form")));
    }
    // Presses a row's menu entry.
    void menu(const QString& row, const QString& entry) {
        // The row is its kind and index, and the entry's name goes before it: "device-rename" on
        // "shared-1" presses "device-rename-shared-1". The entry is waited for because it can be
        // pressed only once the menu is open.
        ASSERT_TRUE(press(QStringLiteral("device-menu-") + row));
        ASSERT_TRUE(waitShown(entry + u'-' + row));
        ASSERT_TRUE(press(entry + u'-' + row));
    }
};

TEST_F(DevicesSetupTest, AddsAKioskOnTheChosenWebsiteAndShowsItsSetupOnce) {
    openBakery();
    DeviceAccountsPanelState* state = showPanel();
    ASSERT_TRUE(state && state->loaded());

    AddDeviceState* add = openAdd(QStringLiteral("self_service"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->title(), QStringLiteral("Add a self-service kiosk"));
    // The bakery has two websites: the first is chosen, the other may be.
    EXPECT_TRUE(shownNow(QStringLiteral("device-add-site")));
    EXPECT_EQ(add->appId(), 7);
    // 999 is none of the bakery's websites, so the choice stays at 7. 12 is the other one, and it
    // must turn up as app_id in the body sent below.
    add->setAppId(999);
    EXPECT_EQ(add->appId(), 7);
    add->setAppId(12);
    savePicture(QStringLiteral("devices-add-light"));

    // Spaces only: nothing is sent and the dialog stays.
    type(QStringLiteral("device-add-name"), QStringLiteral("   "));
    ASSERT_TRUE(press(QStringLiteral("device-add-submit")));
    // Leaves time for a request sent by mistake to arrive; without it the check for no posts would
    // prove little.
    QTest::qWait(50);
    EXPECT_TRUE(shownNow(QStringLiteral("device-add-form")));
    EXPECT_TRUE(postedBodies().empty());

    // 80 characters are taken, the 81st is not.
    const QString eighty(80, u'k');
    // Empties the field first, so that the three spaces typed before do not take up room in the 80
    // characters.
    item(QStringLiteral("device-add-name"))->setProperty("text", QString());
    type(QStringLiteral("device-add-name"), eighty + QStringLiteral("x"));
    EXPECT_EQ(add->name(), eighty);
    EXPECT_EQ(textOf(QStringLiteral("device-add-counter")), QStringLiteral("80/80"));
    item(QStringLiteral("device-add-name"))->setProperty("text", QString());
    // The spaces around the name must be gone from the body, and an email of spaces only must go
    // out as null, not as empty text.
    type(QStringLiteral("device-add-name"), QStringLiteral(" Table kiosk "));
    type(QStringLiteral("device-add-email"), QStringLiteral("   "));
    ASSERT_TRUE(press(QStringLiteral("device-add-submit")));
    ASSERT_TRUE(waitSetup());
    ASSERT_EQ(postedBodies().size(), 1u);
    // Compared as text, so the order of the keys and the explicit null are checked as well as the
    // values.
    EXPECT_EQ(
        postedBodies()[0],
        R"({"action":"create","name":"Table kiosk","device_type":"self_service","app_id":12,"email":null})");
    // The list was reloaded before the dialog came.
    EXPECT_EQ(state->sections()[1].toMap()["rows"].toList().size(), 1);

    DeviceSetupState* setup = setupState();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->title(), QStringLiteral("Set up Table kiosk"));
    EXPECT_FALSE(shownNow(QStringLiteral("device-setup-note")));
    // Copied now because both are needed after the dialog has closed, when its state can no longer
    // be asked.
    const QString link = setup->setupUrl();
    const QString code = setup->setupCode();
    ASSERT_TRUE(link.contains(QStringLiteral("/device?token=")));
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(textOf(QStringLiteral("device-setup-url")), link);
    EXPECT_EQ(textOf(QStringLiteral("device-setup-code")), code);
    // The QR the dialog draws is the link.
    QQuickItem* qr = item(QStringLiteral("device-setup-qr"));
    ASSERT_NE(qr, nullptr);
    const QImage shown = harness->grab();
    // The crop uses the item's place in the scene as pixels of the grabbed picture, which holds as
    // long as the picture has one pixel for each scene unit. The QR is then read from what is
    // really drawn and not from the state.
    const QPointF corner = qr->mapToScene(QPointF(0, 0));
    EXPECT_EQ(readQr(shown.copy(QRect(corner.toPoint(), QSize(int(qr->width()), int(qr->height()))))), link);
    savePicture(QStringLiteral("devices-setup-light"));

    // A tap outside does not close it; "Download or print QR" hands the PNG to the share sheet.
    QTest::mouseClick(harness->window(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(50);
    EXPECT_TRUE(shownNow(QStringLiteral("device-setup-form")));
    ASSERT_TRUE(press(QStringLiteral("device-setup-download")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shareTarget->files.empty(); }, 10'000));
    EXPECT_EQ(shareTarget->files[0].name, QStringLiteral("brenvik-device-setup.png"));
    EXPECT_EQ(shareTarget->files[0].type, QStringLiteral("image/png"));
    // The shared file is decoded on its own: a right QR on screen does not show that the exported
    // PNG carries the same link.
    const QImage png = QImage::fromData(shareTarget->files[0].bytes, "PNG");
    EXPECT_EQ(png.size(), QSize(816, 816));
    EXPECT_EQ(readQr(png), link);

    closeSetup();
    // Lets what the closing dialog left for later turns of the event loop finish before the
    // search. The search also looks for the token alone, as it would give the link away even with
    // the rest of the address gone.
    runFrames();
    QTest::qWait(20);
    // The link and code are nowhere once the dialog is gone: not in the record, the logs or any property.
    expectNowhere({link, code, QUrlQuery(QUrl(link)).queryItemValue(QStringLiteral("token"))});
    // The link works on the website once.
    EXPECT_EQ(openLink(Json{{"setup_url", link.toStdString()}}), 200);
    // 410 is HTTP's "Gone": the first visit has used the link up.
    EXPECT_EQ(openLink(Json{{"setup_url", link.toStdString()}}), 410);
}

TEST_F(DevicesSetupTest, TheInvitationNoteTellsWhetherTheEmailWentOut) {
    // This business has a single website, 21, so the dialog offers no choice and the id must still
    // be sent.
    openAs(QStringLiteral("acct_owner"), QStringLiteral("biz_cafe"));
    DeviceAccountsPanelState* state = showPanel();
    ASSERT_TRUE(state && state->loaded());
    struct Case {
        const char* email;
        const char* note;
    };
    int made = 0;
    // Both rounds make a device; only the note differs. The second address ends in .invalid, a
    // name reserved so that it does not resolve.
    for (const Case& c :
         {Case{"till@cafe.example.test", "Invitation sent."},
          Case{"till@mail.invalid", "Email could not be sent. Use the link or code above."}}) {
        SCOPED_TRACE(c.email);
        AddDeviceState* add = openAdd(QStringLiteral("shared"));
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->title(), QStringLiteral("Add a shared device"));
        // One website: no choice, and the device is made for it.
        EXPECT_FALSE(shownNow(QStringLiteral("device-add-site")));
        type(QStringLiteral("device-add-name"), QStringLiteral("Till"));
        type(QStringLiteral("device-add-email"), QString::fromLatin1(c.email));
        ASSERT_TRUE(press(QStringLiteral("device-add-submit")));
        // The setup dialog must come in the second round too: an email that fails does not undo
        // the device, whose link and code still work by hand.
        ASSERT_TRUE(waitSetup());
        ++made;
        // Asks for the café's own path, since postedBodies() reads the bakery's only. The list
        // grows over the rounds, 1 and then 2, so the newest is at the back.
        const std::vector<Json> posts = sent("POST", QStringLiteral("/api/t/biz_cafe/device-accounts"));
        ASSERT_EQ(int(posts.size()), made);
        EXPECT_EQ(posts.back()["body"]["app_id"], 21);
        EXPECT_EQ(posts.back()["body"]["email"], c.email);
        EXPECT_EQ(textOf(QStringLiteral("device-setup-note")), QString::fromUtf8(c.note));
        if (made == 2)
            savePicture(QStringLiteral("devices-setup-note-failed"));
        // The add button is pressed again in the next round, so the dialog has to be gone by then.
        closeSetup();
    }
    // Cancelling sends nothing.
    openAdd(QStringLiteral("shared"));
    // The count below stays at the 2 posts of the loop.
    ASSERT_TRUE(press(QStringLiteral("device-add-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("device-add-form")));
    EXPECT_EQ(sent("POST", QStringLiteral("/api/t/biz_cafe/device-accounts")).size(), 2u);
}

TEST_F(DevicesSetupTest, ABusinessWithoutAWebsiteIsToldToSetOneUpFirst) {
    openAs(QStringLiteral("acct_stepup"), QStringLiteral("biz_steps"));
    DeviceAccountsPanelState* state = showPanel();
    ASSERT_TRUE(state && state->loaded());
    // Pressed directly and not through openAdd(), which would fail here by waiting for the form
    // that must not come.
    ASSERT_TRUE(press(QStringLiteral("device-add-shared")));
    ASSERT_TRUE(waitOn(*state, [&] { return !state->errorText().isEmpty(); }));
    EXPECT_EQ(state->errorText(), QStringLiteral("Set up a business website first."));
    EXPECT_FALSE(shownNow(QStringLiteral("device-add-form")));
    EXPECT_TRUE(sent("POST", QStringLiteral("/api/t/biz_steps/device-accounts")).empty());
}

TEST_F(DevicesSetupTest, RowMenusShowTheCodeAgainRenameSignOutAndRemove) {
    openBakery();
    const Json till = makeDevice(QStringLiteral("Front till"), QStringLiteral("shared"));
    // Signing the till in gives the two rows different menus: the till can be signed out, the
    // spare cannot.
    ASSERT_EQ(openLink(till), 200);
    makeDevice(QStringLiteral("Spare"), QStringLiteral("shared"));
    cloud->clearRequests();
    DeviceAccountsPanelState* state = showPanel();
    ASSERT_TRUE(state && state->loaded());
    // Taken before anything changes, as the list is loaded anew after actions and the till is gone
    // from it at the end.
    const Json tillId = state->devices()->at(0)["id"];
    const Json spareId = state->devices()->at(1)["id"];

    // The device that never signed in has no "Sign out device".
    ASSERT_TRUE(press(QStringLiteral("device-menu-shared-1")));
    // An entry that is there for every device shows that the menu is open; only then does the
    // missing "Sign out device" mean something.
    ASSERT_TRUE(waitShown(QStringLiteral("device-remove-shared-1")));
    EXPECT_FALSE(shownNow(QStringLiteral("device-sign-out-shared-1")));
    // Closes the menu without choosing, so that the next step starts from a closed one.
    QTest::keyClick(harness->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("device-remove-shared-1")));

    // Showing the code again: a new setup, the first one's link no longer works.
    menu(QStringLiteral("shared-1"), QStringLiteral("device-setup-code"));
    ASSERT_TRUE(waitSetup());
    EXPECT_EQ(postedBodies().back(), Json({{"action", "setup_code"}, {"id", spareId}}).dump());
    EXPECT_EQ(setupState()->title(), QStringLiteral("Set up Spare"));
    EXPECT_FALSE(shownNow(QStringLiteral("device-setup-note")));
    closeSetup();

    // Rename: spaces send nothing; a name is sent trimmed.
    menu(QStringLiteral("shared-1"), QStringLiteral("device-rename"));
    ASSERT_TRUE(waitShown(QStringLiteral("device-rename-field")));
    EXPECT_EQ(textOf(QStringLiteral("device-rename-field")), QStringLiteral("Spare"));
    item(QStringLiteral("device-rename-field"))->setProperty("text", QStringLiteral("   "));
    ASSERT_TRUE(press(QStringLiteral("device-rename-save")));
    // Unlike the add dialog, which stays open on a blank name, this one closes and leaves the name
    // as it was.
    ASSERT_TRUE(waitGone(QStringLiteral("device-rename-field")));
    QTest::qWait(50);
    // The one post is the setup code request from before. The counts go on from it: 2 after the
    // rename, 3 after the sign-out.
    EXPECT_EQ(postedBodies().size(), 1u);
    menu(QStringLiteral("shared-1"), QStringLiteral("device-rename"));
    ASSERT_TRUE(waitShown(QStringLiteral("device-rename-field")));
    item(QStringLiteral("device-rename-field"))->setProperty("text", QStringLiteral("  Back till "));
    ASSERT_TRUE(press(QStringLiteral("device-rename-save")));
    // Both conditions are needed: the post is counted when it arrives, while the panel is busy
    // until the answer has been dealt with.
    ASSERT_TRUE(waitOn(*state, [&] { return postedBodies().size() == 2u && !state->busy(); }));
    EXPECT_EQ(postedBodies().back(),
              Json({{"action", "rename"}, {"id", spareId}, {"name", "Back till"}}).dump());
    EXPECT_EQ(state->sections()[0].toMap()["rows"].toList()[1].toMap()["name"], QStringLiteral("Back till"));

    // Sign out, after its question.
    menu(QStringLiteral("shared-0"), QStringLiteral("device-sign-out"));
    // Nothing may be sent before this question is answered, so the wait below looks for the third
    // post only after "yes".
    ASSERT_TRUE(waitShown(QStringLiteral("device-sign-out-yes")));
    savePicture(QStringLiteral("devices-sign-out-question"));
    ASSERT_TRUE(press(QStringLiteral("device-sign-out-yes")));
    ASSERT_TRUE(waitOn(*state, [&] { return postedBodies().size() == 3u && !state->busy(); }));
    EXPECT_EQ(postedBodies().back(), Json({{"action", "sign_out"}, {"id", tillId}}).dump());
    EXPECT_EQ(state->sections()[0].toMap()["rows"].toList()[0].toMap()["signedIn"], false);

    // Remove: a refusal shows its message and changes nothing; then it goes.
    CloudStandin::Fault refusal;
    refusal.method = "POST";
    refusal.path = devicesPath;
    refusal.kind = CloudStandin::FaultKind::answer;
    refusal.status = 409;
    refusal.body = R"({"error":{"code":"busy","message":"That device is busy."}})";
    refusal.count = 1;
    cloud->fault(refusal);
    menu(QStringLiteral("shared-0"), QStringLiteral("device-remove"));
    ASSERT_TRUE(press(QStringLiteral("device-remove-yes")));
    ASSERT_TRUE(waitOn(*state, [&] { return state->errorText() == QStringLiteral("That device is busy."); }));
    EXPECT_FALSE(state->busy());
    // The refused device must still be listed, or the second try would have no row to open a menu
    // on.
    EXPECT_EQ(state->devices()->size(), 2u);
    menu(QStringLiteral("shared-0"), QStringLiteral("device-remove"));
    ASSERT_TRUE(press(QStringLiteral("device-remove-yes")));
    // Waits for the shorter list and not for a number of posts, as the refused removal was
    // recorded as a post too.
    ASSERT_TRUE(waitOn(*state, [&] { return state->devices()->size() == 1u && !state->busy(); }));
    EXPECT_EQ(postedBodies().back(), Json({{"action", "remove"}, {"id", tillId}}).dump());
    // The message of the refused try must not outlive the one that worked.
    EXPECT_EQ(state->errorText(), QString());
}

TEST_F(DevicesSetupTest, DialogsInDarkAndInPersianRightToLeft) {
    openBakery();
    DeviceAccountsPanelState* state = showPanel(QStringLiteral("en"), Look{true, false});
    ASSERT_TRUE(state && state->loaded());
    openAdd(QStringLiteral("shared"));
    savePicture(QStringLiteral("devices-add-dark"));
    type(QStringLiteral("device-add-name"), QStringLiteral("Front till"));
    type(QStringLiteral("device-add-email"), QStringLiteral("till@bakery.example.test"));
    ASSERT_TRUE(press(QStringLiteral("device-add-submit")));
    ASSERT_TRUE(waitSetup());
    savePicture(QStringLiteral("devices-setup-dark"));
    closeSetup();

    freshHarness();
    // The old state went with its window, so the pointer is set anew before it is used.
    state = showPanel(QStringLiteral("fa"), Look{false, true});
    ASSERT_TRUE(state && state->loaded());
    AddDeviceState* add = openAdd(QStringLiteral("self_service"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->title(), QStringLiteral("افزودن کیوسک سفارش خودکار"));
    // Five letters, a space and the digit make 7 characters, which the counter must show as ۷ of
    // ۸۰.
    type(QStringLiteral("device-add-name"), QStringLiteral("کیوسک 2"));
    // The Persian counter in Persian digits.
    EXPECT_EQ(textOf(QStringLiteral("device-add-counter")), QStringLiteral("۷/۸۰"));
    savePicture(QStringLiteral("devices-add-fa"));
    // No website is chosen here, so the device is made with the one the dialog starts on.
    ASSERT_TRUE(press(QStringLiteral("device-add-submit")));
    ASSERT_TRUE(waitSetup());
    // The name keeps its Latin 2 inside the Persian title, although the counter writes its own
    // numbers in Persian digits.
    EXPECT_EQ(setupState()->title(), QStringLiteral("راه\u200cاندازی کیوسک 2"));
    savePicture(QStringLiteral("devices-setup-fa"));
    savePicture(QStringLiteral("devices-panel-with-setup-fa"));
    closeSetup();
    // Shows both devices of this test, the shared one made in the dark window and the kiosk made
    // in this one.
    savePicture(QStringLiteral("devices-panel-two-fa"));
}

} // namespace
} // namespace brenvik::devices_testing
