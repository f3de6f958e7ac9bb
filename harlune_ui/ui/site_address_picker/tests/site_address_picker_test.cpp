/*
 * Exercises the picker's state object without a window, together with the site name rule and the
 * JSON form of a check's answer. Text set on the name field starts a delay on a manual clock, the
 * delay ends in a call to a fake apps service, and the answer comes back as a message, an address,
 * suggestions and a call to the change handler. Saving asks the service about the current text
 * once more before it sets the name. The fake can hold its answers, which lets a test overtake,
 * refuse or outlive a running coroutine at a chosen point.
 */
#include "harlune_ui/ui/site_address_picker/site_address_picker_state.h"

#include "harlune_apps/app_server/site_domains.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/site_address_picker/site_name_rule.h"
#include "harlune_ui/ui/site_address_picker/tests/fake_site_apps.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::ui {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;
using testing::FakeAppModel;
using testing::FakeSiteApps;

// These sentences are compared word for word with what the state shows, so a change of wording
// there has to be made here too, and in the view test's own copy of the rule.
const QString siteRuleSentence =
    QStringLiteral("Use 3 to 30 letters, digits or single hyphens, with no hyphen at either end.");
const QString siteCheckFailed = QStringLiteral("Could not check your address. Please try again.");
const QString siteSaveFailed = QStringLiteral("Could not save your address. Please try again.");

AddressCheck freeSite(const QString& name) {
    return {.available = true,
            .name = name,
            .url = "https://" + name + ".brenvik.site",
            .suggestion = {},
            .suggestions = {},
            .reason = std::nullopt};
}

// For "bella" the single suggestion is "bella-2" and the list is "bella-shop", "bella-2", "",
// "bella-shop". The state is expected to put the single one first and to drop blanks and repeats,
// which leaves "bella-2", "bella-shop".
AddressCheck takenSite(const QString& name, const QString& reason) {
    return {.available = false,
            .name = name,
            .url = "https://" + name + ".brenvik.site",
            .suggestion = name + "-2",
            .suggestions = {name + "-shop", name + "-2", "", name + "-shop"},
            .reason = reason};
}

// Lets the event loop run the coroutines woken by released calls.
void settleSite() {
    runTask([]() -> QCoro::Task<void> { co_return; }());
    QCoreApplication::processEvents();
}

// The engine model with its apps service, and a picker over them for app 7 whose typing delay runs on a
// manual clock. Every change handler call is recorded as the check's name or "none".
struct SitePicker {
    // Members are destroyed in reverse order, so the state goes before the timers, clock, model
    // and service it was given pointers to. `timers` also needs `clock` to be built first. Keep
    // `state` below them.
    FakeSiteApps apps;
    FakeAppModel model;
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    // Held by pointer so that a test can destroy the picker with `reset()` while a check or save
    // is still suspended, and go on using the service and `told` afterwards.
    std::unique_ptr<SiteAddressPickerState> state = std::make_unique<SiteAddressPickerState>();
    QStringList told;

    SitePicker() {
        model.appsService = &apps;
        state->setModel(&model);
        state->setAppId(7);
        state->setTimers(&timers);
        // The handler captures `this`, so a SitePicker has to stay where it was built. An empty
        // optional is recorded as "none", which keeps a withdrawn name visible in `told` beside
        // the accepted ones.
        state->setOnChange([this](const std::optional<AddressCheck>& check) {
            told << (check ? check->name : QStringLiteral("none"));
        });
    }

    void type(const QString& text) { state->name()->setText(text); }
    void waitOut(std::chrono::milliseconds time) {
        // The clock has to move before the due timers are fired, or the delay would not yet have
        // passed. Settling comes last because a fired timer may start a check whose answer arrives
        // through the event loop.
        clock.advance(time);
        timers.fireDue();
        settleSite();
    }
    // Types `name` (which the service calls free) and lets its check finish.
    void checked(const QString& name) {
        // The answer is filed under `name` as given, while the service is asked for the trimmed,
        // lower-case form. Pass a name already in that form, such as "bella"; "Bella" would file
        // an answer that no check looks up.
        apps.answers[name] = freeSite(name);
        type(name);
        waitOut(SiteAddressPickerState::checkDelay);
    }
    // Names as the service received them, in call order, so "Rosa" in the field appears here as
    // "rosa". Rechecks made by a save are included.
    QStringList asked() const {
        QStringList names;
        for (const FakeSiteApps::Check& check : apps.checks)
            names << check.name;
        return names;
    }
};

// Each row goes through two steps: `siteNameOf` trims the ends and lowers the case, then
// `isSiteName` judges the result. The first step repairs nothing else, so "bella pizza" keeps its
// space and is refused.
TEST(SiteNameRule, acceptsOnlyShortLowerCaseNamesWithSingleHyphens) {
    struct Case {
        QString typed;
        QString name;
        bool allowed;
    };
    // Marks the upper edge of the length rule: 30 letters pass and 31 fail, as "abc" passes and
    // "ab" fails at the lower edge.
    const QString thirty(30, 'a');
    const Case cases[] = {
        {"abc", "abc", true},
        {"ab", "ab", false},
        {"a", "a", false},
        {"", "", false},
        {"a-b", "a-b", true},
        {"bella-pizza-2", "bella-pizza-2", true},
        {"123", "123", true},
        {"-abc", "-abc", false},
        {"abc-", "abc-", false},
        {"a--b", "a--b", false},
        {"bella--pizza", "bella--pizza", false},
        {thirty, thirty, true},
        {thirty + "a", thirty + "a", false},
        {"  Bella-Pizza  ", "bella-pizza", true},
        {"\tROSA\n", "rosa", true},
        {"bella pizza", "bella pizza", false},
        {"bella_pizza", "bella_pizza", false},
        {"bella.pizza", "bella.pizza", false},
        {"café", "café", false},
        {"ab\nc", "ab\nc", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(siteNameOf(c.typed), c.name) << c.typed.toStdString();
        // "\tROSA\n" passes because trimming has already removed its line break. The final
        // expectation calls `isSiteName` directly, since a pattern that ends in `$` can accept a
        // line break there.
        EXPECT_EQ(isSiteName(siteNameOf(c.typed)), c.allowed) << c.typed.toStdString();
    }
    // A final line break is not an end of the name.
    EXPECT_FALSE(isSiteName("abc\n"));
}

TEST(AddressCheckJson, writesTheKeysInTheirOrder) {
    // The key order is part of the expectation: `reason` is written before `suggestion`, although
    // the struct declares it last. A missing reason becomes null and empty suggestions become ""
    // and [], so no key is left out.
    EXPECT_EQ(freeSite("bella").toJson().dump(),
              R"({"available":true,"name":"bella","url":"https://bella.brenvik.site","reason":null,)"
              R"("suggestion":"","suggestions":[]})");
    const AddressCheck check{.available = false,
                             .name = "café",
                             .url = "",
                             .suggestion = "cafe-2",
                             .suggestions = {"cafe-2", "café-shop"},
                             .reason = "That name is taken."};
    EXPECT_EQ(check.toJson().dump(),
              R"({"available":false,"name":"café","url":"","reason":"That name is taken.",)"
              R"("suggestion":"cafe-2","suggestions":["cafe-2","café-shop"]})");
}

TEST(AddressCheckJson, readsBackWhatItWrites) {
    // The third answer has a reason that is present but empty. It must come back as an empty
    // string and not as a missing reason, which is what `freeSite` covers.
    for (const AddressCheck& written : {freeSite("rosa"), takenSite("bella", "That name is taken."),
                                        AddressCheck{.available = false, .reason = ""}}) {
        const std::optional<AddressCheck> read = AddressCheck::fromJson(written.toJson());
        ASSERT_TRUE(read) << written.name.toStdString();
        EXPECT_EQ(read->available, written.available);
        EXPECT_EQ(read->name, written.name);
        EXPECT_EQ(read->url, written.url);
        EXPECT_EQ(read->suggestion, written.suggestion);
        EXPECT_EQ(read->suggestions, written.suggestions);
        EXPECT_EQ(read->reason, written.reason);
    }
}

TEST(AddressCheckJson, readsOddTypes) {
    struct Case {
        const char* json;
        bool read;
        bool available;
        QString name;
        QString url;
        QString suggestion;
        QStringList suggestions;
    };
    // Anything but an object gives no answer at all, while an object is read with defaults for
    // what it lacks. `available` needs a real true, so "true" and 1 both read as false. Text
    // fields take scalars as text (42 becomes "42", 1.5 becomes "1.5") and null as empty.
    const Case cases[] = {
        {"[]", false, false, "", "", "", {}},
        {"null", false, false, "", "", "", {}},
        {R"("bella")", false, false, "", "", "", {}},
        {"true", false, false, "", "", "", {}},
        {"{}", true, false, "", "", "", {}},
        {R"({"available":true})", true, true, "", "", "", {}},
        {R"({"available":"true"})", true, false, "", "", "", {}},
        {R"({"available":1})", true, false, "", "", "", {}},
        {R"({"name":42,"url":true,"suggestion":1.5})", true, false, "42", "true", "1.5", {}},
        {R"({"name":null})", true, false, "", "", "", {}},
        {R"({"suggestions":[1,"two",false]})", true, false, "", "", "", {"1", "two", "false"}},
        {R"({"suggestions":null})", true, false, "", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::optional<AddressCheck> check = AddressCheck::fromJson(Json::parse(c.json));
        ASSERT_EQ(check.has_value(), c.read);
        // The rows that are not objects stop here, because there is no answer to look into below.
        if (!check)
            continue;
        EXPECT_EQ(check->available, c.available);
        EXPECT_EQ(check->name, c.name);
        EXPECT_EQ(check->url, c.url);
        EXPECT_EQ(check->suggestion, c.suggestion);
        EXPECT_EQ(check->suggestions, c.suggestions);
        EXPECT_FALSE(check->reason);
    }
}

TEST(SiteAddressPickerCheck, namesBreakingTheRuleSendNothing) {
    for (const QString& typed : QStringList{"ab", "-abc", "abc-", "a--b", QString(31, 'a'), "bella pizza"}) {
        // A fresh picker for each name keeps the counter, the message and the recorded calls of
        // one row out of the next.
        SitePicker picker;
        const int before = picker.state->counter();
        EXPECT_FALSE(runTask(picker.state->check(typed))) << typed.toStdString();
        EXPECT_TRUE(picker.apps.checks.isEmpty()) << typed.toStdString();
        EXPECT_EQ(picker.state->message(), siteRuleSentence);
        EXPECT_FALSE(picker.state->busy());
        // The counter moves by exactly one even though the name is refused before any call is
        // made.
        EXPECT_EQ(picker.state->counter(), before + 1);
        EXPECT_TRUE(picker.told.isEmpty());
    }
}

TEST(SiteAddressPickerCheck, sendsTheNameTrimmedAndInLowerCase) {
    SitePicker picker;
    picker.apps.answers["bella-pizza"] = freeSite("bella-pizza");
    // Calling `check` directly skips the typing delay, so the clock need not move.
    const std::optional<AddressCheck> answer = runTask(picker.state->check("  Bella-Pizza  "));
    ASSERT_EQ(picker.apps.checks.size(), 1);
    EXPECT_EQ(picker.apps.checks[0].name, "bella-pizza");
    EXPECT_EQ(picker.apps.checks[0].id, 7);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->available);
}

TEST(SiteAddressPickerCheck, showsWhatTheServiceSaid) {
    struct Case {
        const char* name;
        std::optional<AddressCheck> answer;
        std::optional<QString> failure;
        bool hasMessage;
        QString message;
        bool available;
        QStringList suggestions;
        QString told;
    };
    // An answer that is not available reaches the handler as "none". A refusal without a reason
    // shows no message instead of a made-up one. In the last row the service has a good answer and
    // also fails: the failure wins, and its own text is replaced by the general sentence.
    const Case cases[] = {
        {"free", freeSite("bella"), {}, false, "", true, {}, "bella"},
        {"taken",
         takenSite("bella", "That name is taken."),
         {},
         true,
         "That name is taken.",
         false,
         {"bella-2", "bella-shop"},
         "none"},
        {"taken without a reason",
         AddressCheck{.available = false, .name = "bella"},
         {},
         false,
         "",
         false,
         {},
         "none"},
        {"no answer", std::nullopt, {}, true, siteCheckFailed, false, {}, "none"},
        {"failure",
         freeSite("bella"),
         "The engine is not running.",
         true,
         siteCheckFailed,
         false,
         {},
         "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SitePicker picker;
        picker.apps.answers["bella"] = c.answer;
        picker.apps.checkFailure = c.failure;
        // Typing also starts a delay of its own. The direct check that follows must leave the
        // picker idle, so the waiting one may not keep it busy.
        picker.type("bella");
        runTask(picker.state->check("bella"));
        EXPECT_FALSE(picker.state->busy());
        EXPECT_EQ(picker.state->hasMessage(), c.hasMessage);
        EXPECT_EQ(picker.state->message(), c.message);
        EXPECT_EQ(picker.state->available(), c.available);
        EXPECT_EQ(picker.state->suggestions(), c.suggestions);
        // A refused name is still kept as the last check, even though the handler hears "none".
        // Only a failed or empty reply leaves nothing to keep.
        EXPECT_EQ(picker.state->lastCheck().has_value(), c.answer.has_value() && !c.failure);
        EXPECT_EQ(picker.told, QStringList{c.told});
    }
}

TEST(SiteAddressPickerCheck, onlyTheLatestCheckCounts) {
    SitePicker picker;
    picker.apps.holdChecks = true;
    picker.apps.answers["bella"] = takenSite("bella", "That name is taken.");
    picker.apps.answers["rosa"] = freeSite("rosa");
    // Both calls reach the service before either task is awaited, which is why two are held below
    // without running the event loop.
    auto first = picker.state->check("bella");
    auto second = picker.state->check("rosa");
    ASSERT_EQ(picker.apps.heldChecks(), 2);

    // The newer call is released first, so the older answer arrives last and would overwrite the
    // view if arrival order decided.
    picker.apps.releaseCheck(1);
    EXPECT_TRUE(runTask(std::move(second)));
    picker.apps.releaseCheck(0);
    // The older answer still reaches its caller but no longer the view.
    const std::optional<AddressCheck> late = runTask(std::move(first));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->name, "bella");
    EXPECT_EQ(picker.state->lastCheck()->name, "rosa");
    EXPECT_FALSE(picker.state->hasMessage());
    EXPECT_EQ(picker.told, QStringList{"rosa"});
}

TEST(SiteAddressPickerCheck, typingChecksOnceTheDelayHasPassed) {
    SitePicker picker;
    picker.apps.answers["rosa"] = freeSite("rosa");
    picker.type("ro");
    EXPECT_TRUE(picker.state->busy());
    EXPECT_TRUE(picker.state->checkPending());
    picker.waitOut(300ms);
    // The second edit restarts the delay. One millisecond before its end, 300 ms more than that
    // have passed since "ro" was typed, so a delay still counted from the first edit would already
    // have sent "rosa".
    picker.type("Rosa");
    picker.waitOut(SiteAddressPickerState::checkDelay - 1ms);
    EXPECT_TRUE(picker.apps.checks.isEmpty());
    EXPECT_TRUE(picker.state->busy());
    picker.waitOut(1ms);
    EXPECT_EQ(picker.asked(), QStringList{"rosa"});
    EXPECT_FALSE(picker.state->busy());
    EXPECT_FALSE(picker.state->checkPending());
    EXPECT_TRUE(picker.state->available());
    EXPECT_EQ(picker.state->url(), "https://rosa.brenvik.site");

    // Emptying the field stops a waiting check.
    picker.type("bel");
    picker.type("  ");
    EXPECT_FALSE(picker.state->busy());
    EXPECT_FALSE(picker.state->checkPending());
    picker.waitOut(1s);
    EXPECT_EQ(picker.asked(), QStringList{"rosa"});
}

TEST(SiteAddressPickerCheck, typingDropsTheAnswerOnItsWay) {
    SitePicker picker;
    picker.apps.holdChecks = true;
    picker.apps.answers["bella"] = takenSite("bella", "That name is taken.");
    picker.type("bella");
    picker.waitOut(SiteAddressPickerState::checkDelay);
    ASSERT_EQ(picker.apps.heldChecks(), 1);
    picker.type("bellissima");
    picker.apps.releaseCheck(0);
    settleSite();
    EXPECT_FALSE(picker.state->hasMessage());
    EXPECT_FALSE(picker.state->lastCheck());
    // Busy now comes from the delay started by "bellissima"; the answer for "bella" has arrived
    // and been ignored.
    EXPECT_TRUE(picker.state->busy());
    // A refused name that counted would have added "none" here, so an empty list shows the answer
    // was dropped before the handler.
    EXPECT_TRUE(picker.told.isEmpty());
}

TEST(SiteAddressPickerCheck, answerAfterThePickerIsGoneChangesNothing) {
    SitePicker picker;
    picker.apps.holdChecks = true;
    picker.apps.answers["bella"] = freeSite("bella");
    auto checking = picker.state->check("bella");
    // The coroutine is suspended in the service call at this point. When it resumes it may hand
    // the answer to its caller, but must not touch the state or call the handler, which would have
    // recorded "bella".
    picker.state.reset();
    picker.apps.releaseCheck(0);
    EXPECT_TRUE(runTask(std::move(checking)));
    EXPECT_TRUE(picker.told.isEmpty());
}

TEST(SiteAddressPickerSave, savesTheNameAfterCheckingTheExactTextAgain) {
    SitePicker picker;
    picker.checked("bella");
    // Removes the entry made by the first check, so what is left at the end comes from the save
    // alone.
    picker.told.clear();
    QSignalSpy redraws(picker.state.get(), &SiteAddressPickerState::changed);

    EXPECT_TRUE(runTask(picker.state->save()));
    // The first entry is the typed check and the second is the save's own recheck.
    EXPECT_EQ(picker.asked(), (QStringList{"bella", "bella"}));
    ASSERT_EQ(picker.apps.sets.size(), 1);
    EXPECT_EQ(picker.apps.sets[0], (QPair<qint64, QString>{7, "bella"}));
    EXPECT_FALSE(picker.state->busy());
    EXPECT_FALSE(picker.state->saving());
    EXPECT_FALSE(picker.state->hasMessage());
    EXPECT_TRUE(picker.state->available());
    EXPECT_EQ(picker.told, QStringList{"bella"});
    // A lower bound, so the number of redraws within a save may change without breaking the test.
    EXPECT_GE(redraws.size(), 2);
}

// Covers three states that cannot be saved: a delay still running, a name already refused, and a
// field that was not touched.
TEST(SiteAddressPickerSave, refusesWithoutAnAvailableCheck) {
    {
        SitePicker picker;
        picker.type("bella");
        picker.waitOut(1ms); // still waiting: busy
        EXPECT_FALSE(runTask(picker.state->save()));
    }
    {
        SitePicker picker;
        picker.apps.answers["bella"] = takenSite("bella", "That name is taken.");
        picker.type("bella");
        picker.waitOut(SiteAddressPickerState::checkDelay);
        ASSERT_EQ(picker.apps.checks.size(), 1);
        EXPECT_FALSE(runTask(picker.state->save()));
        // Still one call: the save gives up on the refused answer it already holds and does not
        // ask again. The message from that answer stays in place.
        EXPECT_EQ(picker.apps.checks.size(), 1);
        EXPECT_TRUE(picker.apps.sets.isEmpty());
        EXPECT_EQ(picker.state->message(), "That name is taken.");
    }
    {
        SitePicker picker;
        EXPECT_FALSE(runTask(picker.state->save()));
        EXPECT_TRUE(picker.apps.checks.isEmpty());
    }
}

TEST(SiteAddressPickerSave, textChangedToABrokenNameSavesNothing) {
    SitePicker picker;
    picker.checked("bella");
    // Set without the typing path, as a page filling the field would between two checks.
    picker.state->name()->blockSignals(true);
    // With signals blocked the state hears nothing of the edit and still holds the available
    // answer for "bella". The save must therefore read the field itself and not rely on that
    // answer.
    picker.state->name()->setText("bella--pizza");
    picker.state->name()->blockSignals(false);
    EXPECT_FALSE(runTask(picker.state->save()));
    // The one call belongs to the first check. The new text fails the rule, so the save ends
    // before its recheck is sent.
    EXPECT_EQ(picker.asked(), QStringList{"bella"});
    EXPECT_TRUE(picker.apps.sets.isEmpty());
    EXPECT_EQ(picker.state->message(), siteRuleSentence);
    EXPECT_FALSE(picker.state->busy());
}

TEST(SiteAddressPickerSave, recheckThatSaysNoSavesNothing) {
    struct Case {
        const char* name;
        std::optional<AddressCheck> now;
        QString message;
    };
    const Case cases[] = {
        {"taken meanwhile", takenSite("bella", "Someone just took it."), "Someone just took it."},
        {"no answer", std::nullopt, siteCheckFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SitePicker picker;
        picker.checked("bella");
        // Swapped after the first check has succeeded, so the save starts from an available name
        // and meets the new answer in its recheck.
        picker.apps.answers["bella"] = c.now;
        EXPECT_FALSE(runTask(picker.state->save()));
        EXPECT_EQ(picker.apps.checks.size(), 2);
        EXPECT_TRUE(picker.apps.sets.isEmpty());
        EXPECT_EQ(picker.state->message(), c.message);
        // The handler had been told "bella" and has to hear that the name no longer holds.
        EXPECT_EQ(picker.told.last(), "none");
    }
}

TEST(SiteAddressPickerSave, typingDuringTheRecheckOvertakesTheSave) {
    SitePicker picker;
    picker.checked("bella");
    // Holding starts after the first check has finished; otherwise there would be no available
    // name to save.
    picker.apps.holdChecks = true;
    auto saving = picker.state->save();
    EXPECT_TRUE(picker.state->busy());
    ASSERT_EQ(picker.apps.heldChecks(), 1);
    // A second save while the first runs is refused at once.
    EXPECT_FALSE(runTask(picker.state->save()));

    // The held recheck will say that "bella" is free, yet the field no longer holds that name. The
    // save has to notice the edit and return false without setting anything.
    picker.type("bellissima");
    picker.apps.releaseCheck(0);
    EXPECT_FALSE(runTask(std::move(saving)));
    EXPECT_TRUE(picker.apps.sets.isEmpty());
    // Neither the refused second save nor "bellissima" adds a call, the latter because its delay
    // has not run out.
    EXPECT_EQ(picker.asked(), (QStringList{"bella", "bella"}));
}

TEST(SiteAddressPickerSave, serviceRefusalIsShownAndForgetsTheCheck) {
    struct Case {
        const char* name;
        std::optional<QString> answer;
        bool fails;
        QString message;
    };
    // A refusal carries its own sentence and that is shown as it is; a failed call has none, so
    // the general sentence takes its place.
    const Case cases[] = {
        {"refused", "That address was taken a moment ago.", false, "That address was taken a moment ago."},
        {"unreachable", std::nullopt, true, siteSaveFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SitePicker picker;
        picker.checked("bella");
        picker.apps.setAnswer = c.answer;
        picker.apps.setFails = c.fails;
        EXPECT_FALSE(runTask(picker.state->save()));
        EXPECT_EQ(picker.apps.sets.size(), 1);
        EXPECT_EQ(picker.state->message(), c.message);
        EXPECT_FALSE(picker.state->lastCheck());
        EXPECT_FALSE(picker.state->busy());
        EXPECT_FALSE(picker.state->saving());
        // The entries come from the first check, from the recheck that still found the name free,
        // and from the refusal that withdraws it.
        EXPECT_EQ(picker.told, (QStringList{"bella", "bella", "none"}));
        // Without a check there is nothing to save until the name is checked again.
        EXPECT_FALSE(runTask(picker.state->save()));
        EXPECT_EQ(picker.apps.sets.size(), 1);
    }
}

TEST(SiteAddressPickerSave, savingStateWhileTheServiceWorks) {
    SitePicker picker;
    picker.checked("bella");
    picker.apps.holdSets = true;
    auto saving = picker.state->save();
    // The recheck is not held, but its answer needs the event loop before the save can go on to
    // the set call.
    settleSite();
    ASSERT_EQ(picker.apps.heldSets(), 1);
    EXPECT_TRUE(picker.state->busy());
    EXPECT_TRUE(picker.state->saving());
    EXPECT_FALSE(runTask(picker.state->save()));
    picker.apps.releaseSet(0);
    EXPECT_TRUE(runTask(std::move(saving)));
    EXPECT_FALSE(picker.state->saving());
    EXPECT_EQ(picker.apps.sets.size(), 1);
}

TEST(SiteAddressPickerSave, savedNameCountsEvenWhenThePickerIsGone) {
    SitePicker picker;
    picker.checked("bella");
    picker.apps.holdSets = true;
    auto saving = picker.state->save();
    settleSite();
    ASSERT_EQ(picker.apps.heldSets(), 1);
    picker.state.reset();
    picker.apps.releaseSet(0);
    // The service has stored the name, so the caller must get true even with no picker left to
    // show it.
    EXPECT_TRUE(runTask(std::move(saving)));
    // Both entries date from before the reset: the first check and the recheck.
    EXPECT_EQ(picker.told, (QStringList{"bella", "bella"}));
}

TEST(SiteAddressPickerState, withoutAnEngineEveryCheckFails) {
    // First there is no model, then a model without an apps service. "bella" satisfies the rule,
    // so the failures come from the lack of a service. No timers are needed because `check` is
    // called directly.
    SiteAddressPickerState alone;
    EXPECT_FALSE(runTask(alone.check("bella")));
    EXPECT_EQ(alone.message(), siteCheckFailed);
    FakeAppModel serviceless;
    alone.setModel(&serviceless);
    EXPECT_FALSE(runTask(alone.check("bella")));
    EXPECT_EQ(alone.message(), siteCheckFailed);
    EXPECT_FALSE(alone.busy());
}

TEST(SiteAddressPickerState, suggestionTakesTheTypingPath) {
    SitePicker picker;
    picker.apps.answers["bella"] = takenSite("bella", "That name is taken.");
    picker.apps.answers["bella-2"] = freeSite("bella-2");
    picker.type("bella");
    picker.waitOut(SiteAddressPickerState::checkDelay);
    ASSERT_EQ(picker.state->suggestions(), (QStringList{"bella-2", "bella-shop"}));
    // A suggestion only changes the field and starts the usual delay. It is not taken as free on
    // the strength of the earlier answer, so a second check follows.
    picker.state->useSuggestion("bella-2");
    EXPECT_EQ(picker.state->name()->text(), "bella-2");
    EXPECT_TRUE(picker.state->busy());
    picker.waitOut(SiteAddressPickerState::checkDelay);
    EXPECT_EQ(picker.asked(), (QStringList{"bella", "bella-2"}));
    EXPECT_TRUE(picker.state->available());
    EXPECT_TRUE(picker.state->suggestions().isEmpty());
}

} // namespace
} // namespace harlune::ui
