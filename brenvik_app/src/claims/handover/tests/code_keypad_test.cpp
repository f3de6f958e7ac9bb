/*
 * Drives the code keypad's state without a view, against a scripted check that records codes and
 * can be held open. type() runs each digit's task to its end, so a fourth digit returns only after
 * the check has answered. startHeld() does not wait for that digit, which lets a test look at the
 * keypad in mid-check, and release() then lets the answer through.
 */
#include "brenvik_app/src/claims/handover/code_keypad.h"

#include "platform/async/wakeup.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace brenvik {
namespace {

using platform::testing::runTask;

// The code check behind the keypad: records each code and answers `accept`, or waits for release() when held.
struct KeypadCheck {
    std::vector<QString> codes;
    bool accept = false;
    bool hold = false;
    int answered = 0;
    platform::Wakeup gate;

    // Static, with its arguments by value, so the coroutine frame holds its own pointer and code.
    // The KeypadCheck pointed to still has to outlive the task.
    static QCoro::Task<bool> answer(KeypadCheck* check, QString code) {
        check->codes.push_back(code);
        if (check->hold)
            co_await check->gate.wait();
        // Counted after the gate: codes tells that a check was asked, answered that it has got
        // past the wait.
        ++check->answered;
        co_return check->accept;
    }
};

class CodeKeypadTest : public ::testing::Test {
protected:
    KeypadCheck check;
    // Declared after check and therefore destroyed before it, since the callback reaches check
    // through this.
    std::unique_ptr<CodeKeypadState> keypad = std::make_unique<CodeKeypadState>(
        [this](QString code) { return KeypadCheck::answer(&check, std::move(code)); }, QStringLiteral("en"));

    void SetUp() override { keypad->setEnabled(true); }

    void type(const QString& digits) {
        for (const QChar digit : digits)
            runTask(keypad->pressDigit(QString(digit)));
    }
    // Starts the fourth digit with the check held; answers once the keypad is checking.
    void startHeld(const QString& digits) {
        check.hold = true;
        type(digits.left(3));
        // Not waited for: running pressDigit() to its end here would block on the shut gate.
        keypad->press(digits.right(1));
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(keypad->checking());
    }
    void release() {
        check.gate.wake();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !keypad->checking(); }, 5000));
    }
};

TEST_F(CodeKeypadTest, TheFourthDigitSendsTheCodeAtOnce) {
    type(QStringLiteral("123"));
    EXPECT_TRUE(check.codes.empty());
    EXPECT_EQ(keypad->highlighted(), 3);
    check.accept = true;
    type(QStringLiteral("4"));
    ASSERT_EQ(check.codes, std::vector<QString>{QStringLiteral("1234")});
    // Accepted: the code stays, and no box waits for a digit.
    EXPECT_EQ(keypad->code(), QStringLiteral("1234"));
    EXPECT_EQ(keypad->highlighted(), -1);
    EXPECT_FALSE(keypad->checking());
}

TEST_F(CodeKeypadTest, ARejectedCodeEmptiesTheBoxesAndHighlightsTheFirst) {
    type(QStringLiteral("9876"));
    EXPECT_EQ(keypad->code(), QString());
    EXPECT_EQ(keypad->boxes(), (QStringList{{}, {}, {}, {}}));
    EXPECT_EQ(keypad->highlighted(), 0);
    // Usable again, without a limit on tries.
    type(QStringLiteral("9875"));
    EXPECT_EQ(check.codes.size(), 2u);
}

TEST_F(CodeKeypadTest, AFailingCheckCountsAsRejected) {
    // Without a co_ keyword this lambda is a plain function, so it throws at the call, before
    // there is a task to await. The keypad's error handling has to cover the call as well.
    CodeKeypadState failing([](QString) -> QCoro::Task<bool> { throw std::runtime_error("down"); },
                            QStringLiteral("en"));
    failing.setEnabled(true);
    for (const char* digit : {"1", "2", "3", "4"})
        runTask(failing.pressDigit(QString::fromLatin1(digit)));
    EXPECT_EQ(failing.code(), QString());
    EXPECT_FALSE(failing.checking());
}

TEST_F(CodeKeypadTest, DigitsAndDeleteWhileCheckingAreIgnored) {
    startHeld(QStringLiteral("1234"));
    EXPECT_FALSE(keypad->keysEnabled());
    runTask(keypad->pressDigit(QStringLiteral("5")));
    keypad->back();
    EXPECT_EQ(keypad->code(), QStringLiteral("1234"));
    release();
    // Still one code: the ignored fifth digit started no second check. The boxes are empty
    // afterwards because accept is false by default.
    EXPECT_EQ(check.codes.size(), 1u);
    EXPECT_EQ(keypad->code(), QString());
}

TEST_F(CodeKeypadTest, DeleteTakesTheLastDigitAndNothingOnEmpty) {
    keypad->back();
    EXPECT_EQ(keypad->code(), QString());
    type(QStringLiteral("12"));
    keypad->back();
    EXPECT_EQ(keypad->code(), QStringLiteral("1"));
    EXPECT_EQ(keypad->boxes(), (QStringList{QStringLiteral("1"), {}, {}, {}}));
    EXPECT_EQ(keypad->highlighted(), 1);
}

TEST_F(CodeKeypadTest, ADisabledKeypadTakesNothingAndHighlightsNoBox) {
    keypad->setEnabled(false);
    type(QStringLiteral("1234"));
    runTask(keypad->enterText(QStringLiteral("1234")));
    EXPECT_EQ(keypad->code(), QString());
    EXPECT_EQ(keypad->highlighted(), -1);
    EXPECT_TRUE(check.codes.empty());
}

TEST_F(CodeKeypadTest, OnlyDigitKeysCount) {
    // QChar::isDigit() is true for the Persian ۱, so this key is refused only by a test for ASCII
    // 0 to 9. "12" checks that two digits in one key press are not split up.
    for (const QString& key : {QStringLiteral("a"), QStringLiteral("12"), QStringLiteral("۱"), QString()})
        runTask(keypad->pressDigit(key));
    EXPECT_EQ(keypad->code(), QString());
}

TEST_F(CodeKeypadTest, AnEnteredTextIsTakenOnlyWhenExactlyFourAsciiDigits) {
    struct Case {
        const char* name;
        QString text;
    };
    // Nothing is trimmed or converted before the test. The line break case matters because a
    // pattern ending in $ can match just before a final line break.
    const Case refused[] = {
        {"five digits", QStringLiteral("12345")},
        {"three digits", QStringLiteral("123")},
        {"spaces around", QStringLiteral(" 1234")},
        {"Persian digits", QStringLiteral("۱۲۳۴")},
        {"letters", QStringLiteral("12a4")},
        {"line break", QStringLiteral("1234\n")},
        {"empty", QString()},
    };
    for (const Case& entry : refused) {
        runTask(keypad->enterText(entry.text));
        EXPECT_TRUE(check.codes.empty()) << entry.name;
        EXPECT_EQ(keypad->code(), QString()) << entry.name;
        EXPECT_EQ(keypad->message(), QStringLiteral("A code is exactly 4 digits, 0 to 9.")) << entry.name;
    }
    check.accept = true;
    // The leading zero has to survive, so the code stays text throughout and is never turned into
    // a number.
    runTask(keypad->enterText(QStringLiteral("0427")));
    EXPECT_EQ(check.codes, std::vector<QString>{QStringLiteral("0427")});
    EXPECT_EQ(keypad->message(), QString());
}

TEST_F(CodeKeypadTest, AKeypadThatLeftWhileCheckingKeepsItsState) {
    startHeld(QStringLiteral("1234"));
    keypad->hide();
    check.gate.wake();
    // checking() stays true after hide(), so release() would time out here; the answered counter
    // is waited for instead.
    ASSERT_TRUE(QTest::qWaitFor([this] { return check.answered == 1; }, 5000));
    // The counter rises before the answer gets back to the keypad, so pending events run once more
    // before the state is compared.
    QCoreApplication::processEvents();
    EXPECT_TRUE(keypad->checking());
    EXPECT_EQ(keypad->code(), QStringLiteral("1234"));
}

TEST_F(CodeKeypadTest, PersianBoxesShowPersianDigitsButSendAscii) {
    CodeKeypadState persian([this](QString code) { return KeypadCheck::answer(&check, std::move(code)); },
                            QStringLiteral("faDigits"));
    persian.setEnabled(true);
    runTask(persian.pressDigit(QStringLiteral("7")));
    EXPECT_EQ(persian.boxes().at(0), QStringLiteral("۷"));
    EXPECT_EQ(persian.deleteLabel(), QStringLiteral("حذف"));
    for (const char* digit : {"0", "0", "1"})
        runTask(persian.pressDigit(QString::fromLatin1(digit)));
    // The boxes show ۷, but the check receives the ASCII text "7001", which is the form the
    // accepted codes have.
    EXPECT_EQ(check.codes, std::vector<QString>{QStringLiteral("7001")});
}

} // namespace
} // namespace brenvik
