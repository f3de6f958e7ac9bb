/*
 * Drives QrDesignerState without a page on screen, against a fake extras front that records calls
 * and can hold back their answers. A test usually sets what `studio` or `cards` will answer, runs
 * `open()`, acts on the state, moves the timers with `quiet()` and waits for `settled()` before it
 * reads anything. The tests pin down when a preview is asked for, which answers may change what is
 * shown, and what a save, a close or a second action does to a call under way. The last one checks
 * the Persian wording of the same state.
 */
#include "brenvik_app/src/cloud/business/qr_designer/tests/qr_designer_fixture.h"

#include "brenvik_app/src/cloud/business/qr_designer/qr_designer_screen.h"

#include <QQuickItem>

using namespace brenvik;
using namespace brenvik::qr_testing;

namespace {

class QrDesignerFlow : public QrDesignerFixture {};

TEST_F(QrDesignerFlow, LoadsTheStudioThenPreviewsTheStoredDesignAtOnce) {
    open();
    // The preview sends the design that the studio answer brings, so the studio call has to come
    // first. Opening the page waits for no quiet time: both calls are made by the time `open()` is
    // done.
    ASSERT_EQ(extras->shared().calls.size(), 2u);
    EXPECT_EQ(extras->shared().calls[0].name, "qrStudio");
    EXPECT_EQ(extras->shared().calls[0].app, 7);
    // This is a copy, so the expectations below do not depend on the fake's call list staying as
    // it is.
    const ExtrasCall preview = extras->shared().calls[1];
    EXPECT_EQ(preview.name, "qrCards");
    EXPECT_EQ(preview.app, 7);
    EXPECT_EQ(preview.params["design"], studio["design"]);
    EXPECT_EQ(preview.params["format"], "tent_a6");
    EXPECT_EQ(preview.params["which"], "menu");
    EXPECT_EQ(preview.params["check"], true);
    EXPECT_EQ(state.cards().size(), 1u);
    EXPECT_TRUE(state.scanOk());
    EXPECT_EQ(state.error(), "");
    EXPECT_EQ(state.previewCards().size(), 1);
}

TEST_F(QrDesignerFlow, WithoutAnEngineLinkTheLoadSaysSoWithoutPrefix) {
    // No API is set on this state, so the load has to end by itself with its own message and leave
    // no studio behind.
    QrDesignerState lonely;
    lonely.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lonely.busy(); }));
    EXPECT_EQ(lonely.error(), "Your business is not connected.");
    EXPECT_FALSE(lonely.hasStudio());
}

TEST_F(QrDesignerFlow, TryAgainLoadsWithoutStudioAndPreviewsWithIt) {
    // With its answer removed, the fake fails the call with a text of its own, and the state shows
    // that text as the error.
    extras->shared().answers.erase(QStringLiteral("qrStudio"));
    state.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.busy(); }));
    EXPECT_EQ(state.error(), "No answer for qrStudio");
    // The answer reads `studio` when the call comes, not when it is set here.
    extras->shared().answers[QStringLiteral("qrStudio")] = [this](const Json&) { return studio; };
    // Retry goes by whether a studio is held. This one has none, so it loads again (studio calls 1
    // to 2) and the preview follows. The next one has it, so only the cards count moves, from 1 to
    // 2.
    state.retry();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(state.hasStudio());
    EXPECT_EQ(extras->count(QStringLiteral("qrStudio")), 2);
    EXPECT_EQ(extras->count(QStringLiteral("qrCards")), 1);
    state.retry();
    ASSERT_TRUE(settled());
    EXPECT_EQ(extras->count(QStringLiteral("qrStudio")), 2);
    EXPECT_EQ(extras->count(QStringLiteral("qrCards")), 2);
}

TEST_F(QrDesignerFlow, EditsWithinTheQuietTimeMakeOneCardsCall) {
    open();
    state.openField(QStringLiteral("cta"));
    state.editField(QStringLiteral("cta"), QStringLiteral("S"));
    // The edit marks the preview as out of date at once, before any call is made: the check that
    // passed belonged to the design before this letter.
    EXPECT_TRUE(state.updating());
    EXPECT_FALSE(state.scanOk());
    quiet(std::chrono::milliseconds(300));
    state.editField(QStringLiteral("cta"), QStringLiteral("Sc"));
    // Each edit starts the quiet time again. By now 300 + 449 = 749 ms have passed since the first
    // edit but only 449 since the second, so the call is still due.
    quiet(std::chrono::milliseconds(449));
    EXPECT_EQ(extras->count(QStringLiteral("qrCards")), 1);
    EXPECT_TRUE(state.previewPending());
    // This completes 450 ms after the last edit. The one call that follows carries the text of the
    // second edit, "Sc".
    quiet(std::chrono::milliseconds(1));
    ASSERT_TRUE(settled());
    EXPECT_EQ(extras->count(QStringLiteral("qrCards")), 2);
    EXPECT_EQ(extras->last(QStringLiteral("qrCards")).params["design"]["cta"], "Sc");
    EXPECT_TRUE(state.scanOk());
    // Nothing more comes later.
    quiet(std::chrono::seconds(5));
    // Moving the timers is not enough to show that nothing comes: a late call may also need the
    // event loop, so that gets some real time too.
    QTest::qWait(20);
    EXPECT_EQ(extras->count(QStringLiteral("qrCards")), 2);
}

TEST_F(QrDesignerFlow, TheScanCheckDecidesWhetherDownloadsAreOn) {
    struct Case {
        const char* name;
        Json check;
        bool ok;
    };
    // Only a boolean true turns the downloads on. A missing check, a false one and the text "true"
    // all count as not passed, so an answer of the wrong type cannot enable them.
    const std::vector<Case> cases{{"absent", Json(), false},
                                  {"not ok", Json{{"ok", false}}, false},
                                  {"ok as text", Json{{"ok", "true"}}, false},
                                  {"ok", Json{{"ok", true}}, true}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is built without a check. A null in the case table means it stays that way;
        // otherwise the case's own check is put in.
        cards = cardsAnswer({cardDoc(148, 105)}, std::nullopt);
        if (!c.check.is_null())
            cards["check"] = c.check;
        state.refresh();
        ASSERT_TRUE(settled());
        EXPECT_EQ(state.cards().size(), 1u);
        EXPECT_EQ(state.scanOk(), c.ok);
        EXPECT_EQ(state.previewPanel()["downloadsEnabled"].toBool(), c.ok);
        // Refresh is offered exactly when the check did not pass, as the way to ask again. Saving
        // does not depend on the check and stays on in all four cases.
        EXPECT_EQ(state.previewPanel()["refreshShown"].toBool(), !c.ok);
        EXPECT_EQ(state.previewPanel()["saveEnabled"].toBool(), true);
    }
}

TEST_F(QrDesignerFlow, AnAdjustedLayoutIsToldOncePerPreview) {
    // The third argument marks the layout as adjusted.
    cards = cardsAnswer({cardDoc(148, 105)}, true, true);
    open();
    EXPECT_EQ(snacks, QStringList{"The layout was adjusted so the code scans reliably."});
    cards = cardsAnswer({cardDoc(148, 105)}, true, false);
    state.refresh();
    ASSERT_TRUE(settled());
    // An answer without the mark adds no message, so the count stays at 1. The next marked answer
    // tells it again and brings the count to 2, though the words are the same as before.
    EXPECT_EQ(snacks.size(), 1);
    cards = cardsAnswer({cardDoc(148, 105)}, true, true);
    state.refresh();
    ASSERT_TRUE(settled());
    EXPECT_EQ(snacks.size(), 2);
}

TEST_F(QrDesignerFlow, AMalformedPreviewAnswerFailsAndKeepsTheCardsShown) {
    struct Case {
        const char* name;
        Json answer;
    };
    // The check says ok in each of these answers, so the failure can come only from the cards. An
    // answer with one bad part has to be refused whole, its passing check included.
    const std::vector<Case> cases{
        {"no cards", Json{{"check", Json{{"ok", true}}}}},
        {"cards a map", Json{{"cards", Json{{"doc", cardDoc(10, 10)}}}, {"check", Json{{"ok", true}}}}},
        {"a card not a map", Json{{"cards", Json::array({1})}, {"check", Json{{"ok", true}}}}},
        {"doc not a map", Json{{"cards", Json::array({Json{{"doc", "x"}}})}, {"check", Json{{"ok", true}}}}},
        {"no doc", Json{{"cards", Json::array({Json{{"url", "x"}}})}, {"check", Json{{"ok", true}}}}},
    };
    open();
    // Kept to compare the pointer itself: the same object afterwards shows that a refused answer
    // did not even rebuild the pictures.
    const std::shared_ptr<const QrCardImages> shownPictures = state.pictures();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cards = c.answer;
        state.refresh();
        ASSERT_TRUE(settled());
        EXPECT_FALSE(state.error().isEmpty());
        EXPECT_FALSE(state.scanOk());
        // No good answer comes between the cases, so the one card from `open()` has to outlast all
        // five failures.
        EXPECT_EQ(state.cards().size(), 1u);
        EXPECT_EQ(state.pictures(), shownPictures);
        EXPECT_FALSE(state.previewPanel()["downloadsEnabled"].toBool());
    }
}

TEST_F(QrDesignerFlow, ANewerPreviewFreesThePicturesOfTheOneBefore) {
    const QString first = dataUrl(pictureBytes(40, 20));
    cards = cardsAnswer(
        {cardDoc(148, 105, Json::array({Json{{"t", "img"}, {"src", platform::toStdString(first)}}}))});
    open();
    ASSERT_EQ(state.pictures()->size(), 1u);
    // Pictures are looked up by the same `src` text that the card's drawing names, here a data URL
    // of a 40 by 20 picture.
    EXPECT_EQ(state.pictures()->at(first).size(), QSize(40, 20));
    // A weak pointer watches the pictures without keeping them alive. A shared one held here would
    // itself stop `expired()` from turning true.
    const std::weak_ptr<const QrCardImages> before = state.pictures();
    cards = cardsAnswer({cardDoc(148, 105)});
    state.refresh();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(before.expired());
    // A preview without pictures still leaves an empty set to read, not a null pointer.
    EXPECT_TRUE(state.pictures()->empty());
}

TEST_F(QrDesignerFlow, AnAnswerOvertakenByAnEditIsIgnored) {
    open();
    // While a method is held, its calls wait at a gate until `release()` lets them go. That lets
    // the test place an edit between a call and its answer.
    extras->shared().holding[QStringLiteral("qrCards")] = true;
    // Two cards in the new answer tell it apart from the one card already shown.
    cards = cardsAnswer({cardDoc(100, 100), cardDoc(100, 100)});
    state.refresh();
    ASSERT_EQ(extras->shared().gates.size(), 1u);
    // This edit makes the preview that is still waiting at the gate out of date.
    state.toggle(QStringLiteral("photos"), false);
    extras->release(0);
    // The expected result is that nothing changes, so there is no condition to wait for. The late
    // answer gets a fixed time to arrive instead.
    QTest::qWait(50);
    EXPECT_EQ(state.cards().size(), 1u);
    // The ignored answer must not end the updating state either: the edit's own preview is still
    // to come.
    EXPECT_TRUE(state.updating());
    // The gate has to be open before the quiet time ends, or the edit's preview would be held as
    // well and the state would not settle.
    extras->shared().holding[QStringLiteral("qrCards")] = false;
    quiet();
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.cards().size(), 2u);
    EXPECT_EQ(extras->last(QStringLiteral("qrCards")).params["design"]["photos"], false);
}

TEST_F(QrDesignerFlow, SavingDropsThePendingPreviewStoresAndPreviewsTheSavedDesign) {
    open();
    // The save is answered with another accent than the one sent, so the test can tell whether the
    // page takes over the stored design or keeps its own.
    Json saved = studio["design"];
    saved["accent"] = "#ABCDEF";
    extras->shared().answers[QStringLiteral("saveQrDesign")] = [&saved](const Json&) {
        return Json{{"design", saved}};
    };
    state.openField(QStringLiteral("accent"));
    // The last letter is no hex digit. The text is still sent as typed, and the answer decides
    // what the field shows afterwards.
    state.editField(QStringLiteral("accent"), QStringLiteral("#abcdeg"));
    ASSERT_TRUE(state.previewPending());
    extras->shared().holding[QStringLiteral("saveQrDesign")] = true;
    state.save();
    // Saving cancels the preview that the edit had put on the timer. With nothing left to wait
    // for, updating ends while busy begins.
    EXPECT_FALSE(state.previewPending());
    EXPECT_TRUE(state.busy());
    EXPECT_FALSE(state.updating());
    // A whole quiet time passes during the save. Had the timer survived, the cards count would now
    // be 2.
    quiet();
    EXPECT_EQ(extras->count(QStringLiteral("qrCards")), 1);
    // The newest gate belongs to the save, the call made last.
    extras->release(extras->shared().gates.size() - 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.busy(); }));
    EXPECT_EQ(extras->last(QStringLiteral("saveQrDesign")).params["design"]["accent"], "#abcdeg");
    EXPECT_EQ(state.controllers()["accent"], "#ABCDEF");
    EXPECT_EQ(state.design()["accent"], "#ABCDEF");
    EXPECT_EQ(snacks, QStringList{"QR design saved for your cards."});
    EXPECT_EQ(extras->count(QStringLiteral("qrCards")), 1);
    // The saved design gets its preview through the quiet time, not at once. Until that is
    // answered the downloads stay off, since the cards shown were made from the design before.
    EXPECT_TRUE(state.previewPending());
    EXPECT_FALSE(state.previewPanel()["downloadsEnabled"].toBool());
    quiet();
    ASSERT_TRUE(settled());
    EXPECT_EQ(extras->count(QStringLiteral("qrCards")), 2);
    EXPECT_EQ(extras->last(QStringLiteral("qrCards")).params["design"]["accent"], "#ABCDEF");
}

TEST_F(QrDesignerFlow, SavingWorksAfterAFailedCheckAndAMalformedAnswerFails) {
    cards = cardsAnswer({cardDoc(148, 105)}, false);
    open();
    ASSERT_FALSE(state.scanOk());
    ASSERT_TRUE(state.previewPanel()["saveEnabled"].toBool());
    // The design in this answer is a text, not an object. The save then counts as failed: an
    // error, no message of success and no new preview.
    extras->shared().answers[QStringLiteral("saveQrDesign")] = [](const Json&) {
        return Json{{"design", "x"}};
    };
    state.save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.busy(); }));
    EXPECT_FALSE(state.error().isEmpty());
    EXPECT_TRUE(snacks.isEmpty());
    EXPECT_FALSE(state.previewPending());
    // This answers with the design that was sent, as a save that changes nothing would. Its
    // success also has to clear the error left by the failed one.
    extras->shared().answers[QStringLiteral("saveQrDesign")] = [](const Json& params) {
        return Json{{"design", params["design"]}};
    };
    state.save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.busy(); }));
    EXPECT_EQ(state.error(), "");
    EXPECT_EQ(snacks.size(), 1);
    EXPECT_EQ(extras->count(QStringLiteral("saveQrDesign")), 2);
}

TEST_F(QrDesignerFlow, ClosingDuringACallLeavesNoErrorAndNoSnack) {
    // Each round stops the page while one of the three calls is under way. The answers below are
    // picked so that each would leave a trace if it were still taken in: the preview a message
    // about the layout, the other two an error.
    for (const char* method : {"qrCards", "saveQrDesign", "designQrArt"}) {
        SCOPED_TRACE(method);
        auto fresh = std::make_shared<FakeExtras>();
        fresh->shared().answers[QStringLiteral("qrStudio")] = [this](const Json&) { return studio; };
        fresh->shared().answers[QStringLiteral("qrCards")] = [](const Json&) {
            return cardsAnswer({cardDoc(10, 10)}, true, true);
        };
        fresh->shared().answers[QStringLiteral("saveQrDesign")] = [](const Json&) {
            return Json{{"design", 1}};
        };
        fresh->shared().answers[QStringLiteral("designQrArt")] = [](const Json&) -> Json {
            throw platform::UserError(QStringLiteral("Too late"));
        };
        auto page = std::make_unique<QrDesignerState>();
        QStringList told;
        QObject::connect(page.get(), &QrDesignerState::snack,
                         [&told](const QString& text) { told.append(text); });
        page->setApi(fresh);
        page->useTimers(timers);
        // The question before the backgrounds is answered with yes at once, so that round gets as
        // far as its call.
        page->setConfirm([](QString, QString, QString, QString) -> QCoro::Task<bool> { co_return true; });
        // The first preview is held in all rounds. In the "qrCards" round it is the call that the
        // close interrupts.
        fresh->shared().holding[QStringLiteral("qrCards")] = true;
        page->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fresh->shared().gates.size() == 1; }));
        // For the other two methods the opening preview has to finish first. It tells of an
        // adjusted layout, so the list is cleared before the part that counts.
        if (QLatin1String(method) != QLatin1String("qrCards")) {
            fresh->shared().holding[QStringLiteral("qrCards")] = false;
            fresh->release(0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !page->updating(); }));
            told.clear();
            fresh->shared().holding[QString::fromLatin1(method)] = true;
            if (QLatin1String(method) == QLatin1String("saveQrDesign"))
                page->save();
            else
                page->createBackgrounds();
            // A released gate stays in the list, so the second held call makes the size 2, not 1.
            ASSERT_TRUE(QTest::qWaitFor([&] { return fresh->shared().gates.size() == 2; }));
        }
        const Json designBefore = page->design();
        page->close();
        // The answer arrives after the close while the page object still exists, so it is the
        // close, not the object's end, that has to keep it out.
        fresh->release(fresh->shared().gates.size() - 1);
        QTest::qWait(50);
        EXPECT_TRUE(told.isEmpty());
        EXPECT_EQ(page->error(), "");
        EXPECT_EQ(page->design(), designBefore);
    }
}

TEST_F(QrDesignerFlow, TheCodeToPrintEntriesFollowTheStudio) {
    struct Case {
        const char* name;
        Json tables;
        Json collection;
        std::vector<std::pair<QString, QString>> entries;
    };
    // Table numbers may come as text or as a number: 12 gives the value "12" and the label "Table
    // 12". "All tables" needs at least one table. The collection entry goes by null alone, so even
    // a false brings it up.
    const std::vector<Case> cases{
        {"tables, no collection",
         Json::array({Json{{"number", "1"}}, Json{{"number", 12}}, Json{{"number", "Patio"}}}),
         nullptr,
         {{"menu", "Menu"},
          {"all", "All tables"},
          {"1", "Table 1"},
          {"12", "Table 12"},
          {"Patio", "Table Patio"}}},
        {"no tables", Json::array(), nullptr, {{"menu", "Menu"}}},
        {"collection", Json::array(), Json{{"url", "x"}}, {{"menu", "Menu"}, {"collection", "Collection"}}},
        {"collection false counts", Json::array(), false, {{"menu", "Menu"}, {"collection", "Collection"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QrDesignerState page;
        page.setApi(extras);
        page.useTimers(timers);
        // Set before `start()`, because the studio answer reads this member when the call comes.
        studio = studioAnswer(c.tables, c.collection);
        page.start();
        // Waiting for the preview as well leaves no call open when this round's page goes out of
        // scope.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.hasStudio() && !page.updating(); }));
        const QVariantList items = page.whichItems();
        ASSERT_EQ(items.size(), qsizetype(c.entries.size()));
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(items[qsizetype(i)].toMap()["value"], c.entries[i].first);
            EXPECT_EQ(items[qsizetype(i)].toMap()["label"], c.entries[i].second);
        }
    }
}

TEST_F(QrDesignerFlow, ChoosingACodePreviewsThatCodeOnlyAndNeverSavesIt) {
    studio = studioAnswer(Json::array({Json{{"number", "1"}}, Json{{"number", "2"}}}));
    open();
    // The choice travels beside the design in the preview call, not inside it. That is why the
    // saved design further down has no "which" and a new state starts on "menu" again.
    state.chooseWhich(QStringLiteral("2"));
    EXPECT_EQ(state.which(), "2");
    quiet();
    ASSERT_TRUE(settled());
    EXPECT_EQ(extras->last(QStringLiteral("qrCards")).params["which"], "2");
    extras->shared().answers[QStringLiteral("saveQrDesign")] = [](const Json& params) {
        return Json{{"design", params["design"]}};
    };
    state.save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.busy(); }));
    EXPECT_FALSE(extras->last(QStringLiteral("saveQrDesign")).params["design"].contains("which"));
    QrDesignerState again;
    EXPECT_EQ(again.which(), "menu");
}

TEST_F(QrDesignerFlow, BackgroundsAreMadeOnlyAfterAYesAndReplaceTheList) {
    std::vector<std::pair<QString, QString>> asked;
    bool yes = false;
    // Both variables are taken by reference: the test reads the questions as they come and changes
    // the answer later by setting `yes`.
    state.setConfirm([&](QString title, QString body, QString, QString) -> QCoro::Task<bool> {
        asked.emplace_back(title, body);
        co_return yes;
    });
    extras->shared().answers[QStringLiteral("designQrArt")] = [](const Json&) {
        return Json{
            {"variations", Json::array({Json{{"art", "/files/a1.png"}}, Json{{"art", "/files/a2.png"}}})}};
    };
    open();
    state.createBackgrounds();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 1; }));
    EXPECT_EQ(asked[0].first, "Create background designs?");
    EXPECT_EQ(asked[0].second, "This creates 3 designs and costs £2.50. Your QR codes stay the same.");
    // After a no there is nothing to wait for, so a short wait gives a wrong call the chance to
    // show itself.
    QTest::qWait(20);
    EXPECT_EQ(extras->count(QStringLiteral("designQrArt")), 0);
    EXPECT_FALSE(state.busy());

    yes = true;
    state.createBackgrounds();
    // Both conditions are needed: the state is also not busy in the moment before the call starts.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return extras->count(QStringLiteral("designQrArt")) == 1 && !state.busy(); }));
    EXPECT_EQ(extras->last(QStringLiteral("designQrArt")).params["wish"], "");
    EXPECT_EQ(extras->last(QStringLiteral("designQrArt")).params["format"], "tent_a6");
    EXPECT_EQ(state.backgrounds().size(), 2);
    // New backgrounds change only the list to choose from. The design stays the same until one is
    // chosen, so no preview is due.
    EXPECT_EQ(extras->count(QStringLiteral("qrCards")), 1);
    EXPECT_FALSE(state.previewPending());

    // A failed run leaves the list as it was.
    extras->shared().answers[QStringLiteral("designQrArt")] = [](const Json&) -> Json {
        throw platform::UserError(QStringLiteral("The AI is busy."));
    };
    state.openField(QStringLiteral("wish"));
    state.editField(QStringLiteral("wish"), QStringLiteral("Blue waves"));
    state.createBackgrounds();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return extras->count(QStringLiteral("designQrArt")) == 2 && !state.busy(); }));
    EXPECT_EQ(extras->last(QStringLiteral("designQrArt")).params["wish"], "Blue waves");
    EXPECT_EQ(state.error(), "The AI is busy.");
    EXPECT_EQ(state.backgrounds().size(), 2);

    // The index counts from zero, so 1 is the second picture, a2.png.
    state.chooseBackground(1);
    EXPECT_EQ(state.design()["art"], "/files/a2.png");
    EXPECT_TRUE(state.backgrounds()[1].toMap()["selected"].toBool());
    state.removeBackground();
    // Removing keeps the key and sets it to null. The design then says outright that it has no
    // background, which a missing key would not.
    EXPECT_TRUE(state.design().contains("art"));
    EXPECT_TRUE(state.design()["art"].is_null());
}

TEST_F(QrDesignerFlow, WhileBusyTheOwnersActionsDoNothing) {
    open();
    // The held save keeps the state busy for as long as the test needs.
    extras->shared().holding[QStringLiteral("saveQrDesign")] = true;
    extras->shared().answers[QStringLiteral("saveQrDesign")] = [](const Json& p) {
        return Json{{"design", p["design"]}};
    };
    state.save();
    ASSERT_TRUE(state.busy());
    const Json before = state.design();
    // Each of these calls has to return without a trace: the design stays equal, no preview is put
    // on the timer and the second save adds no call.
    state.chooseStyle(QStringLiteral("cafe"));
    state.pickColour(QStringLiteral("#24558A"));
    state.toggle(QStringLiteral("photos"), false);
    state.editField(QStringLiteral("cta"), QStringLiteral("x"));
    state.refresh();
    state.save();
    EXPECT_EQ(state.design(), before);
    EXPECT_EQ(extras->count(QStringLiteral("saveQrDesign")), 1);
    EXPECT_FALSE(state.previewPending());
    for (const QVariant& chip : state.styleChips())
        EXPECT_FALSE(chip.toMap()["enabled"].toBool());
    EXPECT_FALSE(state.customise()["cta"].toMap()["enabled"].toBool());
    // The save is let go and finished here, so no call is left waiting when the fixture is taken
    // down.
    extras->release(extras->shared().gates.size() - 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.busy(); }));
}

} // namespace

namespace {

// Every text the page shows has its Persian: a missing row of the word table would show English.
TEST_F(QrDesignerFlow, EveryTextHasItsPersianWording) {
    // Tables, a collection, a background and four cards are all given, so that the entries which
    // depend on them are among the texts compared.
    studio = studioAnswer(Json::array({Json{{"number", "1"}}}), Json{{"url", "x"}});
    studio["variations"] = Json::array({Json{{"art", "/files/a1.png"}}});
    cards = cardsAnswer({cardDoc(10, 10), cardDoc(10, 10), cardDoc(10, 10), cardDoc(10, 10)});
    open();
    // Gathers the texts from the state each time it runs and in the same order, so the two lists
    // can be compared place by place.
    const auto texts = [this] {
        QStringList all;
        for (const QVariant& word : state.words())
            all << word.toString();
        for (const QVariant& row : state.customise()) {
            all << row.toMap()["label"].toString();
            for (const QVariant& item : row.toMap()["items"].toList()) {
                // Only the font row has its item labels compared; the other rows give just their
                // own label.
                if (row.toMap()["designKey"] == "font")
                    all << item.toMap()["label"].toString();
            }
        }
        all << state.customise()["qr_mm"].toMap()["help"].toString();
        for (const QVariant& swatch : state.swatches())
            all << swatch.toMap()["name"].toString();
        for (const QVariant& chip : state.styleChips())
            all << chip.toMap()["name"].toString();
        for (const QVariant& item : state.whichItems())
            all << item.toMap()["label"].toString();
        for (const QVariant& entry : state.backgrounds())
            all << entry.toMap()["title"].toString();
        all << state.previewPanel()["statusText"].toString()
            << state.previewPanel()["showingLine"].toString();
        return all;
    };
    const QStringList english = texts();
    state.setWording(QStringLiteral("fa"));
    const QStringList persian = texts();
    // The loop below indexes both lists with one counter, so a difference in length has to stop
    // the test here.
    ASSERT_EQ(english.size(), persian.size());
    for (qsizetype i = 0; i < english.size(); ++i)
        EXPECT_NE(english[i], persian[i]) << english[i].toStdString();
    state.setWording(QStringLiteral("faDigits"));
    // This wording changes the digits too: "Table 1" ends in a Persian one. The last entry is the
    // table, so the collection entry has to stand before the tables.
    EXPECT_EQ(state.whichItems().last().toMap()["label"], "میز ۱");
}

} // namespace
