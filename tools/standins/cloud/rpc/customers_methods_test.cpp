#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "platform/testing/checkout_paths.h"
#include "tools/standins/cloud/control/contracts.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The members and points of a hosted engine, asked as the customers screen asks them.
class CustomersRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    void addMethods(cloud_standin::RpcMethods& rows) override { cloud_standin::addCustomersMethods(rows); }

    // The ASSERT inside ends this helper but not the calling test, which goes on to its own
    // checks. Finding the method first gives a missing contract its own failure, apart from an
    // answer that doesn't fit.
    static void expectContract(const char* method, const Json& answer) {
        const cloud_standin::Contracts contracts = cloud_standin::Contracts::fromFolder(
            platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_CONTRACTS)));
        ASSERT_NE(contracts.find("RPC", QString::fromLatin1(method)), nullptr) << method;
        EXPECT_FALSE(contracts.checkAnswer("RPC", QString::fromLatin1(method),
                                           QByteArray::fromStdString(answer.dump())))
            << method;
    }
};

TEST_F(CustomersRowsTest, AFreshEngineHasAFewMembersWithPointsOn) {
    const Json answer = call(QStringLiteral("business.customers"));
    expectContract("business.customers", answer);
    EXPECT_EQ(answer["points"], true);
    ASSERT_EQ(answer["members"].size(), 4u);
    // Members come ordered by id, so index 0 is member 1, and the indexes 2 and 3 below are
    // members 3 and 4.
    const Json& anna = answer["members"][0];
    EXPECT_EQ(anna["name"], "Anna Fischer");
    EXPECT_EQ(anna["points"], 140);
    EXPECT_EQ(anna["offers"], true);
    // A member never asked about offers, and one without points, leave those keys out.
    EXPECT_FALSE(answer["members"][2].contains("offers"));
    EXPECT_FALSE(answer["members"][3].contains("points"));
}

// Follows one balance through two changes: 140 - 20 = 120, then 120 + 5 = 125. The history grows
// from five seeded movements to six after the first change.
TEST_F(CustomersRowsTest, AChangeMovesTheBalanceAndComesFirstInTheHistory) {
    const Json before = call(QStringLiteral("business.points"), Json{{"customer", 1}});
    expectContract("business.points", before);
    EXPECT_EQ(before["balance"], 140);
    EXPECT_EQ(before["history"].size(), 5u);

    const Json after = call(QStringLiteral("business.adjustPoints"),
                            Json{{"customer", 1}, {"points", -20}, {"note", " Sorry for the wait "}});
    expectContract("business.adjustPoints", after);
    EXPECT_EQ(after["balance"], 120);
    ASSERT_EQ(after["history"].size(), 6u);
    EXPECT_EQ(after["history"][0]["points"], -20);
    EXPECT_EQ(after["history"][0]["kind"], "adjust");
    // The spaces around the note survive, so it is kept as it was sent and not trimmed.
    EXPECT_EQ(after["history"][0]["note"], " Sorry for the wait ");
    // Kept: the list and a fresh read agree.
    EXPECT_EQ(call(QStringLiteral("business.points"), Json{{"customer", 1}}), after);
    EXPECT_EQ(call(QStringLiteral("business.customers"))["members"][0]["points"], 120);
    // An integral double as JavaScript sends it counts as whole.
    EXPECT_EQ(call(QStringLiteral("business.adjustPoints"),
                   Json{{"customer", 1.0}, {"points", 5.0}, {"note", ""}})["balance"],
              125);
}

// Each case breaks one rule and expects the exact wording, since the client receives that text.
// Leaving the customer out reads the same as naming an unknown one.
TEST_F(CustomersRowsTest, RefusesUnknownMembersAndChangesThatAreNotWholeOrZero) {
    const struct {
        const char* name;
        Json params;
        const char* refusal;
    } cases[] = {
        {"unknown member", Json{{"customer", 99}, {"points", 5}, {"note", ""}},
         "That customer isn’t a member of this business."},
        {"no member", Json{{"points", 5}, {"note", ""}}, "That customer isn’t a member of this business."},
        {"zero", Json{{"customer", 1}, {"points", 0}, {"note", ""}},
         "Points must be a whole number other than 0."},
        {"fraction", Json{{"customer", 1}, {"points", 2.5}, {"note", ""}},
         "Points must be a whole number other than 0."},
        {"text", Json{{"customer", 1}, {"points", "5"}, {"note", ""}},
         "Points must be a whole number other than 0."},
        {"below zero", Json{{"customer", 2}, {"points", -21}, {"note", ""}},
         "That would take the member’s points below 0."},
    };
    // The trace adds the case's name to a failure, as the expectation line is shared by all of
    // them.
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // The expected texts hold a curly apostrophe, so they have to be decoded as UTF-8 to
        // compare equal.
        EXPECT_EQ(refusal(QStringLiteral("business.adjustPoints"), item.params),
                  QString::fromUtf8(item.refusal));
    }
    // Reading points refuses an unknown member as well, not just changing them.
    EXPECT_EQ(refusal(QStringLiteral("business.points"), Json{{"customer", 99}}),
              QStringLiteral("That customer isn’t a member of this business."));
    // Nothing of the refused changes was kept.
    EXPECT_EQ(call(QStringLiteral("business.points"), Json{{"customer", 2}})["balance"], 20);
    // Member 2 starts with a single movement and a balance of 20. One of the refused cases asked
    // for -21, so a movement kept by mistake would show up here as a second entry.
    EXPECT_EQ(call(QStringLiteral("business.points"), Json{{"customer", 2}})["history"].size(), 1u);
}

TEST_F(CustomersRowsTest, AnOutsideNameIsBoundNotSpliced) {
    // A note that reads as SQL is kept as the text it is.
    const QString note = QStringLiteral("x'); DROP TABLE standin_members; --");
    // The quote in the note would end a text literal if it were pasted into the statement. Getting
    // the note back unchanged, with four members still listed, shows that it travelled as a bound
    // value.
    const Json after = call(QStringLiteral("business.adjustPoints"),
                            Json{{"customer", 3}, {"points", 7}, {"note", note.toStdString()}});
    EXPECT_EQ(after["history"][0]["note"], note.toStdString());
    EXPECT_EQ(call(QStringLiteral("business.customers"))["members"].size(), 4u);
}

} // namespace
