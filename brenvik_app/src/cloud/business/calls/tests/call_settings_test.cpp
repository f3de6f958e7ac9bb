/*
 * Drives the call settings state against a fake engine model whose setting changes wait at a gate
 * and can be made to fail. The tests read the offered line counts from the same maps the choices
 * carry, then check that a change goes to the model first and shows only once the model has taken
 * it. Errors are followed through a failed change, a plain model notification and the start of the
 * next change.
 */
#include "brenvik_app/src/cloud/business/calls/call_settings.h"

#include "brenvik_app/src/cloud/business/calls/tests/calls_fakes.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Keeps the order of the choices. A choice without a readable "value" comes out as 0, which can't
// pass for a line count because those start at 1.
QList<int> offeredValues(const QVariantList& choices) {
    QList<int> out;
    for (const QVariant& choice : choices)
        out << choice.toMap().value(QStringLiteral("value")).toInt();
    return out;
}

TEST(BusinessCallSettings, TheChoicesRunFromOneToThePlansLimit) {
    const struct {
        const char* name;
        int maxLines;
        int lines;
        int count;
        // An index into the choices, not a line count: 3 lines is the third choice, so 2, while 5
        // lines under a limit of 2 matches no choice, so -1.
        int shown;
    } cases[] = {
        {"a limit of one", 1, 1, 1, 0},
        {"the default limit", 10, 3, 10, 2},
        {"more calls than offered", 2, 5, 2, -1},
        {"no limit below one", 0, 1, 1, 0},
        {"a huge limit", 100000, 1, BusinessCallSettingsState::mostChoices, 0},
    };
    for (const auto& each : cases) {
        calls_testing::CallsFakeModel model;
        model.maxLinesValue = each.maxLines;
        model.linesValue = each.lines;
        BusinessCallSettingsState settings;
        settings.setEngine(&model);
        const QList<int> offered = offeredValues(settings.choices());
        // Has to be fatal, since front() and back() on an empty list are undefined.
        ASSERT_EQ(offered.size(), each.count) << each.name;
        EXPECT_EQ(offered.front(), 1) << each.name;
        EXPECT_EQ(offered.back(), each.count) << each.name;
        EXPECT_EQ(settings.shownChoice(), each.shown) << each.name;
    }
    calls_testing::CallsFakeModel model;
    BusinessCallSettingsState settings;
    settings.setWording(QStringLiteral("faDigits"));
    settings.setEngine(&model);
    EXPECT_EQ(settings.choices().back().toMap().value(QStringLiteral("label")).toString(),
              QStringLiteral("۱۰"));
    EXPECT_EQ(settings.words().value(QStringLiteral("Record calls")).toString(),
              QStringLiteral("ضبط تماس\u200cها"));
}

TEST(BusinessCallSettings, OneChangeAtATimeAndTheValueFollowsTheModel) {
    calls_testing::CallsFakeModel model;
    BusinessCallSettingsState settings;
    settings.setEngine(&model);
    // The fake notes the call, then waits here before it sets the value, so the first change stays
    // in flight through the checks below.
    model.gate.close();
    settings.setRecordCalls(true);
    EXPECT_TRUE(settings.busy());
    settings.setLines(4); // refused while the first runs
    EXPECT_FALSE(settings.run([](harlune::ui::AppModel& engine) { return engine.setLines(2); }));
    EXPECT_FALSE(settings.recordCalls()); // nothing is shown before the engine says so
    model.gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.busy(); }, 5000));
    // A single entry shows that neither setLines(4) nor the setLines(2) inside run() reached the
    // model while it was held.
    EXPECT_EQ(model.calls, QStringList{QStringLiteral("setRecordCalls=1")});
    EXPECT_TRUE(settings.recordCalls());

    settings.setLines(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.busy(); }, 5000));
    EXPECT_EQ(settings.lines(), 4);
    settings.setLines(11); // not among the choices
    settings.setLines(0);
    // Still only setRecordCalls=1 and setLines=4; 11 is above the fake's limit of 10 and 0 is
    // below the first choice.
    EXPECT_EQ(model.calls.size(), 2);
}

TEST(BusinessCallSettings, AFailedChangeKeepsItsErrorUntilTheNextStarts) {
    calls_testing::CallsFakeModel model;
    BusinessCallSettingsState settings;
    settings.setEngine(&model);
    model.failure = QStringLiteral("The business isn’t connected.");
    settings.setLines(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.busy(); }, 5000));
    EXPECT_EQ(settings.error(), QStringLiteral("The business isn’t connected."));
    EXPECT_EQ(settings.lines(), 1);
    // A notification that isn't the outcome of a change must leave the error standing.
    model.changedNow();
    EXPECT_EQ(settings.error(), QStringLiteral("The business isn’t connected."));

    model.failure.reset();
    // With the gate closed the change can't have succeeded yet, so an empty error shows that
    // starting it did the clearing.
    model.gate.close();
    settings.setRecordCalls(true);
    EXPECT_TRUE(settings.error().isEmpty());
    model.gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.busy(); }, 5000));
    EXPECT_TRUE(settings.error().isEmpty());

    // Without an engine the change must still end, with an error to show, rather than stay busy.
    BusinessCallSettingsState unconnected;
    unconnected.setRecordCalls(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unconnected.busy(); }, 5000));
    EXPECT_FALSE(unconnected.error().isEmpty());
}

} // namespace
} // namespace brenvik
