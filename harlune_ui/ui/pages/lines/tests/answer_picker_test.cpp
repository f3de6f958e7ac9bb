#include "harlune_ui/ui/pages/lines/answer_picker.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::ui {
namespace {

using namespace std::chrono_literals;

// The picker on a clock the test moves; every answer it passes on is kept.
class AnswerPicker : public ::testing::Test {
protected:
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    std::unique_ptr<AnswerPickerState> picker = std::make_unique<AnswerPickerState>();
    QList<LineAnswer> passed;

    void SetUp() override {
        picker->setTimers(&timers);
        picker->setAppName(QStringLiteral("Harlune"));
        picker->onChanged = [this](LineAnswer answer) { passed.append(answer); };
        picker->setAnswer(LineAnswer(AnswerMode::ring, 20));
    }
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        timers.fireDue();
    }
};

TEST_F(AnswerPicker, startsFromTheGivenAnswer) {
    EXPECT_EQ(picker->modeValue(), AnswerMode::ring);
    EXPECT_EQ(picker->secondsText(), "20");
    EXPECT_FALSE(picker->hasError());
    EXPECT_EQ(picker->summary(), LineAnswer(AnswerMode::ring, 20).summary());
}

TEST_F(AnswerPicker, aValidRingTimeIsPassedOn700msAfterTheLastKeystroke) {
    picker->setSecondsText(QStringLiteral("3"));
    advance(300ms);
    picker->setSecondsText(QStringLiteral("30"));
    advance(699ms);
    EXPECT_TRUE(passed.isEmpty());
    EXPECT_TRUE(picker->pending());
    advance(1ms);
    ASSERT_EQ(passed.size(), 1);
    EXPECT_EQ(passed[0], LineAnswer(AnswerMode::ring, 30));
    EXPECT_FALSE(picker->pending());
    advance(5s);
    EXPECT_EQ(passed.size(), 1);
}

TEST_F(AnswerPicker, aBadRingTimeShowsWhyAndIsNeverPassedOn) {
    struct Case {
        const char* typed;
        const char* error;
    };
    const Case cases[] = {
        {"4", "Choose between 5 and 120 seconds."},       {"121", "Choose between 5 and 120 seconds."},
        {"-10", "Choose between 5 and 120 seconds."},     {"abc", "Enter the number of seconds, e.g. 20."},
        {"", "Enter the number of seconds, e.g. 20."},    {"12.5", "Enter the number of seconds, e.g. 20."},
        {"   ", "Enter the number of seconds, e.g. 20."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        picker->setSecondsText(QString::fromUtf8(c.typed));
        EXPECT_EQ(picker->error(), QString::fromUtf8(c.error));
        advance(2s);
        EXPECT_TRUE(passed.isEmpty());
        // What is shown keeps the saved ring time.
        EXPECT_EQ(picker->shown(), LineAnswer(AnswerMode::ring, 20));
    }
    picker->setSecondsText(QStringLiteral(" 5 "));
    EXPECT_FALSE(picker->hasError());
    picker->setSecondsText(QStringLiteral("120"));
    EXPECT_FALSE(picker->hasError());
    advance(700ms);
    ASSERT_EQ(passed.size(), 1);
    EXPECT_EQ(passed[0].ringSeconds(), 120);
}

TEST_F(AnswerPicker, aBadKeystrokeDropsTheChangeStillPending) {
    picker->setSecondsText(QStringLiteral("30"));
    advance(400ms);
    picker->setSecondsText(QStringLiteral("300"));
    advance(2s);
    EXPECT_TRUE(passed.isEmpty());
}

TEST_F(AnswerPicker, choosingAModeWithinTheDelayPassesItOnAtOnceWithTheTypedTime) {
    picker->setSecondsText(QStringLiteral("30"));
    advance(200ms);
    picker->choose(QStringLiteral("off"));
    ASSERT_EQ(passed.size(), 1);
    EXPECT_EQ(passed[0], LineAnswer(AnswerMode::off, 30));
    EXPECT_FALSE(picker->pending());
    advance(2s);
    EXPECT_EQ(passed.size(), 1);
}

TEST_F(AnswerPicker, choosingAModeWhileTheTimeIsBadKeepsTheSavedTime) {
    picker->setSecondsText(QStringLiteral("2"));
    picker->choose(answerModeName(AnswerMode::ringThenAi));
    ASSERT_EQ(passed.size(), 1);
    EXPECT_EQ(passed[0], LineAnswer(AnswerMode::ringThenAi, 20));
}

TEST_F(AnswerPicker, ringRowAndPairedPhonesOnlyWhenDevicesRingFirst) {
    struct Case {
        AnswerMode mode;
        bool ring;
        const char* label;
    };
    const Case cases[] = {{AnswerMode::ai, false, ""},
                          {AnswerMode::ring, true, "Ring for"},
                          {AnswerMode::ringThenAi, true, "The AI answers after"},
                          {AnswerMode::off, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(answerModeName(c.mode).toStdString());
        picker->choose(answerModeName(c.mode));
        EXPECT_EQ(picker->showRing(), c.ring);
        if (c.ring) {
            EXPECT_EQ(picker->ringLabel(), QString::fromUtf8(c.label));
        }
        EXPECT_EQ(picker->pairedText(),
                  c.ring
                      ? QStringLiteral("Rings the phones paired with Harlune (with ringing on) and the Calls "
                                       "page on this computer.")
                      : QString());
        EXPECT_EQ(picker->summary(), LineAnswer(c.mode, 20).summary());
    }
}

TEST_F(AnswerPicker, aNewAnswerWithAnotherModeMovesTheModeButKeepsTheTypedText) {
    picker->setSecondsText(QStringLiteral("45"));
    advance(700ms);
    picker->setAnswer(LineAnswer(AnswerMode::ring, 45));
    EXPECT_EQ(picker->modeValue(), AnswerMode::ring);
    picker->choose(QStringLiteral("ai"));
    // The saved answer still says ring: a rebuild with the same mode leaves the choice alone.
    picker->setAnswer(LineAnswer(AnswerMode::ring, 45));
    EXPECT_EQ(picker->modeValue(), AnswerMode::ai);
    picker->setAnswer(LineAnswer(AnswerMode::off, 60));
    EXPECT_EQ(picker->modeValue(), AnswerMode::off);
    EXPECT_EQ(picker->secondsText(), "45");
}

TEST_F(AnswerPicker, whileDisabledItIgnoresInput) {
    picker->setEnabled(false);
    picker->setSecondsText(QStringLiteral("30"));
    picker->choose(QStringLiteral("off"));
    advance(2s);
    EXPECT_TRUE(passed.isEmpty());
    EXPECT_EQ(picker->modeValue(), AnswerMode::ring);
    EXPECT_EQ(picker->secondsText(), "20");
}

TEST_F(AnswerPicker, goingAwayCancelsThePendingChange) {
    picker->setSecondsText(QStringLiteral("30"));
    EXPECT_EQ(timers.activeCount(), 1);
    picker.reset();
    EXPECT_EQ(timers.activeCount(), 0);
    advance(2s);
    EXPECT_TRUE(passed.isEmpty());
}

TEST_F(AnswerPicker, qmlHearsTheSameAnswersAndCanSetTheAnswerAsAMap) {
    QSignalSpy picked(picker.get(), &AnswerPickerState::picked);
    picker->choose(QStringLiteral("off"));
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0][0].toString(), answerModeName(AnswerMode::off));
    EXPECT_EQ(picked[0][1].toInt(), 20);

    AnswerPickerState fresh;
    fresh.setAnswerMap({{"mode", answerModeName(AnswerMode::ringThenAi)}, {"ringSeconds", "300"}});
    EXPECT_EQ(fresh.answer(), LineAnswer(AnswerMode::ringThenAi, 120));
    EXPECT_EQ(fresh.secondsText(), "120");
    AnswerPickerState junk;
    junk.setAnswerMap({{"mode", "sometimes"}, {"ringSeconds", 2}});
    EXPECT_EQ(junk.answer(), LineAnswer(AnswerMode::ai, 5));
}

} // namespace
} // namespace harlune::ui
