#include "harlune_ui/ui/pages/lines/line_controls.h"

#include "harlune_ui/ui/pages/lines/tests/lines_fake_model.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using namespace std::chrono_literals;
using testing::lineRow;
using testing::LinesFakeModel;

class LineControls : public ::testing::Test {
protected:
    LinesFakeModel model;
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
};

TEST_F(LineControls, answerControlStartsFromTheLineConfigAndFallsBackOnJunk) {
    LineAnswerControl control;
    control.setModelObject(&model);
    control.setLine(lineRow(4, "sip", "Shop", "+44", Json{{"answerMode", "off"}, {"ringSeconds", 300}}));
    EXPECT_EQ(control.picker()->answer(), LineAnswer(AnswerMode::off, 120));

    LineAnswerControl junk;
    junk.setLine(lineRow(5, "sip", "Shop", "+44", Json("{broken")));
    EXPECT_EQ(junk.picker()->answer(), LineAnswer());
    EXPECT_EQ(junk.picker()->secondsText(), "20");
}

TEST_F(LineControls, answerControlIsBusyUntilTheEngineAnswersThenShowsTheAnswer) {
    LineAnswerControl control;
    control.setModelObject(&model);
    control.picker()->setTimers(&timers);
    control.setLine(lineRow(4, "twilio", "Shop", "+44", Json{{"inbound", true}, {"answerMode", "ring"}}));
    model.holding = true;
    model.answer = QStringLiteral("Calls on this line are not answered here.");

    control.picker()->choose(QStringLiteral("off"));
    EXPECT_EQ(model.lineCalls, QStringList{"answer 4 off 20"});
    EXPECT_TRUE(control.busy());
    EXPECT_FALSE(control.picker()->enabled());
    // Dimmed pickers take no input.
    control.picker()->choose(QStringLiteral("ai"));
    EXPECT_EQ(model.lineCalls.size(), 1);
    EXPECT_TRUE(control.picker()->showSummary());

    model.gate->wake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.busy(); }, 5000));
    EXPECT_EQ(control.replyText(), "Calls on this line are not answered here.");
    EXPECT_TRUE(control.picker()->enabled());
    EXPECT_FALSE(control.picker()->showSummary());
}

TEST_F(LineControls, aTypedRingTimeReachesTheEngineAfterTheDelay) {
    LineAnswerControl control;
    control.setModelObject(&model);
    control.picker()->setTimers(&timers);
    control.setLine(lineRow(7, "sip", "Shop", "+44", Json{{"answerMode", "ring"}}));
    control.picker()->setSecondsText(QStringLiteral("45"));
    clock.advance(699ms);
    timers.fireDue();
    EXPECT_TRUE(model.lineCalls.isEmpty());
    clock.advance(1ms);
    timers.fireDue();
    EXPECT_EQ(model.lineCalls, QStringList{"answer 7 ring 45"});
}

TEST_F(LineControls, aFailureIsToastedAndTheControlIsUsableAgain) {
    LineAnswerControl control;
    control.setModelObject(&model);
    control.setLine(lineRow(4, "sip", "Shop", "+44", {}));
    model.failWith = QStringLiteral("The engine is not running.");
    control.picker()->choose(QStringLiteral("off"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.busy(); }, 5000));
    EXPECT_EQ(model.toasts, QStringList{"The engine is not running."});
    EXPECT_FALSE(control.hasReply());
    EXPECT_TRUE(control.picker()->enabled());
}

TEST_F(LineControls, aControlGoneBeforeTheAnswerIsLeftAlone) {
    auto control = std::make_unique<LineAnswerControl>();
    control->setModelObject(&model);
    control->setLine(lineRow(4, "sip", "Shop", "+44", {}));
    model.holding = true;
    control->picker()->choose(QStringLiteral("off"));
    control.reset();
    model.gate->wake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.settled == 1; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.toasts.isEmpty());
}

TEST_F(LineControls, inboundSwitchShowsTheStoredStateAndTheNoteForNonGatewayLines) {
    struct Case {
        const char* name;
        Json row;
        bool checked;
        bool note;
    };
    const Case cases[] = {
        {"twilio on", lineRow(1, "twilio", "T", "+44", Json{{"inbound", true}}), true, true},
        {"twilio off", lineRow(1, "twilio", "T", "+44", Json{{"inbound", false}}), false, false},
        {"fxo on", lineRow(2, "fxo", "F", "0161", Json{{"inbound", true}}), true, false},
        {"junk", lineRow(3, "twilio", "T", "+44", Json("nope")), false, false},
        {"text true", lineRow(3, "twilio", "T", "+44", Json{{"inbound", "true"}}), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InboundSwitch control;
        control.setAppName(QStringLiteral("Harlune"));
        control.setLine(c.row);
        EXPECT_EQ(control.checked(), c.checked);
        EXPECT_EQ(control.note(),
                  c.note ? QStringLiteral("Duz answers calls to this number while Harlune is open. "
                                          "Turn off to give the number back to its previous setup.")
                         : QString());
        EXPECT_EQ(control.label(), "Answer calls here");
    }
}

TEST_F(LineControls, turningTheSwitchAsksTheEngineAndShowsItsAnswer) {
    InboundSwitch control;
    control.setModelObject(&model);
    control.setLine(lineRow(9, "twilio", "T", "+447700900123", Json{{"inbound", false}}));
    model.holding = true;
    model.answer = QStringLiteral("Calls to +447700900123 now come to Duz on this computer.");
    control.toggle(true);
    EXPECT_EQ(model.lineCalls, QStringList{"inbound 9 on"});
    EXPECT_TRUE(control.busy());
    EXPECT_EQ(control.label(), "Setting up…");
    // A second turn while busy is not sent.
    control.toggle(false);
    EXPECT_EQ(model.lineCalls.size(), 1);
    model.gate->wake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.busy(); }, 5000));
    EXPECT_EQ(control.replyText(), model.answer);
    // The switch follows the stored config, not the wish.
    EXPECT_FALSE(control.checked());
}

} // namespace
} // namespace harlune::ui
