/*
 * Checks the two signs of a working assistant: the brightness of the three typing dots over one
 * cycle, and the status line with its elapsed seconds. The dots and the text are plain functions
 * tested with tables, while the model is driven by a manual clock and explicit ticks, so no test
 * waits for real time.
 */
#include "harlune_ui/ui/pages/chat/chat_indicators.h"

#include "platform/async/clock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using harlune::ui::ElapsedModel;
using harlune::ui::elapsedText;
using harlune::ui::typingDotOpacity;

// A dot is at 1.0 when its third of the cycle begins and fades evenly to 0.35 by the end of it.
// Halfway, at phase 1/6, the first dot has 0.35 + 0.65 / 2 = 0.675. Phase 1.0 must equal phase
// 0.0, or the loop would jump.
TEST(TypingDots, EachDotLightsInTurnAndFadesOverAThird) {
    struct Case {
        double phase;
        double first, second, third;
    } const cases[] = {
        {0.0, 1.0, 0.35, 0.35},   {1.0 / 6, 0.675, 0.35, 0.35}, {1.0 / 3, 0.35, 1.0, 0.35},
        {0.5, 0.35, 0.675, 0.35}, {2.0 / 3, 0.35, 0.35, 1.0},   {5.0 / 6, 0.35, 0.35, 0.675},
        {1.0, 1.0, 0.35, 0.35},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(typingDotOpacity(0, c.phase), c.first, 1e-9) << c.phase;
        EXPECT_NEAR(typingDotOpacity(1, c.phase), c.second, 1e-9) << c.phase;
        EXPECT_NEAR(typingDotOpacity(2, c.phase), c.third, 1e-9) << c.phase;
    }
    EXPECT_EQ(harlune::ui::typingCycleMs, 1100);
}

// Seconds are cut, not rounded: 22'999 - 10'000 = 12'999 ms still shows 12 s. A clock that stands
// before the start gives 0 s, not a negative number.
TEST(Elapsed, StatusAndWholeSecondsSinceTheStart) {
    struct Case {
        qint64 since, now;
        const char* text;
    } const cases[] = {
        {10'000, 10'000, "Thinking… · 0 s"},
        {10'000, 22'999, "Thinking… · 12 s"},
        {10'000, 23'000, "Thinking… · 13 s"},
        {10'000, 9'000, "Thinking… · 0 s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(elapsedText(QStringLiteral("Thinking…"), c.since, c.now), QString::fromUtf8(c.text));
    harlune::ui::ChatLabels persian;
    // The label receives the number as text and words only the seconds; the status and the " · "
    // stay as they are.
    persian.secondsText = [](const QString& n) { return n + QStringLiteral(" ثانیه"); };
    EXPECT_EQ(elapsedText(QStringLiteral("x"), 0, 5'000, persian), QStringLiteral("x · 5 ثانیه"));
}

TEST(Elapsed, TheModelTicksEverySecondOnItsClock) {
    platform::ManualClock clock(1'000'000);
    ElapsedModel model;
    model.setClock(&clock);
    model.setStatus(QStringLiteral("Writing the answer…"));
    model.setSince(1'000'000);
    EXPECT_TRUE(model.ticking());
    QSignalSpy changed(&model, &ElapsedModel::changed);
    // Moving the clock by 12'400 ms and ticking once by hand gives one change signal and 12 whole
    // seconds.
    clock.advance(std::chrono::milliseconds(12'400));
    model.tick();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.text(), QStringLiteral("Writing the answer… · 12 s"));
    // No start given: it counts from now.
    model.setSince(0);
    EXPECT_EQ(model.text(), QStringLiteral("Writing the answer… · 0 s"));
}
