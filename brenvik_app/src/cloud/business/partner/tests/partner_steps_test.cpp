// The fixed table of onboarding steps and the rule of when the partner details may be changed.

#include "brenvik_app/src/cloud/business/partner/partner_steps.h"

#include <gtest/gtest.h>

using namespace brenvik;

namespace {

// Both directions are held together here: the table gives the id at each index, and
// partnerStepIndex must give that index back, so "allergens" is 2 and "payments" is 4. Moving,
// adding or renaming a step has to change this list as well.
TEST(PartnerSteps, FiveStepsInTheScreensOrderForEveryBusiness) {
    const std::vector<PartnerStep>& steps = partnerSteps();
    const char* ids[] = {"identity", "branches", "allergens", "agreement", "payments"};
    ASSERT_EQ(steps.size(), 5u);
    for (std::size_t index = 0; index < steps.size(); ++index) {
        EXPECT_EQ(steps[index].id, QString::fromLatin1(ids[index]));
        EXPECT_EQ(partnerStepIndex(steps[index].id), int(index));
    }
    // The same table each time: nothing is added or left out.
    EXPECT_EQ(&partnerSteps(), &steps);
    // The lookup is exact. Empty text, a different case ("Identity") and a trailing space
    // ("payments ") all count as unknown and give -1, so a caller has to check for -1 before
    // indexing the table.
    for (const char* unknown : {"", "done", "Identity", "payments "})
        EXPECT_EQ(partnerStepIndex(QString::fromLatin1(unknown)), -1) << unknown;
}

TEST(PartnerSteps, TitlesAndTextsInEachWording) {
    // Index 2 is the allergens step because of the order held in the first test.
    const PartnerStep& allergens = partnerSteps().at(2);
    EXPECT_EQ(allergens.title(QStringLiteral("en")), QStringLiteral("Allergens"));
    EXPECT_EQ(allergens.text(QStringLiteral("en")),
              QStringLiteral("How you handle the 14 allergens, and who customers can ask."));
    EXPECT_EQ(allergens.title(QStringLiteral("fa")), QStringLiteral("مواد حساسیتزا"));
    // The Persian explanation keeps its digits in "fa" and is already Persian in "faDigits".
    EXPECT_TRUE(allergens.text(QStringLiteral("fa")).contains(QStringLiteral("۱۴")));
    EXPECT_TRUE(allergens.text(QStringLiteral("faDigits")).contains(QStringLiteral("۱۴")));
    EXPECT_EQ(partnerSteps().at(4).text(QStringLiteral("faDigits")),
              QStringLiteral("پول کارتی را از طریق Stripe مستقیم در حساب بانکی\u200Cتان بگیرید."));
    for (const PartnerStep& step : partnerSteps()) {
        for (const char* wording : {"en", "fa", "faDigits"}) {
            // A title that came back as its own key, such as "allergens.title", would hold a dot,
            // so titles may not contain one at all. Texts are sentences with full stops, so they
            // are only compared with the key.
            EXPECT_FALSE(step.title(QString::fromLatin1(wording)).contains(u'.')) << step.id.toStdString();
            EXPECT_NE(step.title(QString::fromLatin1(wording)), step.id + QStringLiteral(".title"));
            EXPECT_NE(step.text(QString::fromLatin1(wording)), step.id + QStringLiteral(".text"));
        }
        EXPECT_NE(step.title(QStringLiteral("en")), step.title(QStringLiteral("fa")));
    }
}

TEST(PartnerSteps, TheDetailsAreEditableOnlyForManagersInOpenStates) {
    const struct {
        const char* state;
        bool editable;
    } cases[] = {
        {"draft", true},         {"additional_information_required", true},
        {"rejected", true},      {"approved", true},
        {"suspended", true},     {"submitted", false},
        {"under_review", false}, {"verified", false},
        {"closed", false},       {"", false},
        {"Draft", false},        {"draft ", false},
    };
    // Each state goes through both overloads, which must agree when canManage is true. State names
    // match exactly, so "Draft" and "draft " stay closed although "draft" is open.
    for (const auto& item : cases) {
        const QString state = QString::fromLatin1(item.state);
        EXPECT_EQ(partnerEditable(true, state), item.editable) << item.state;
        // Without the right to manage, even an open state such as "draft" stays closed.
        EXPECT_FALSE(partnerEditable(false, state)) << item.state;
        EXPECT_EQ(partnerEditable(Json{{"canManage", true}, {"profile", {{"state", item.state}}}}),
                  item.editable)
            << item.state;
    }
    // Only the boolean true lets a person manage, and a state must be a text in a profile object.
    EXPECT_FALSE(partnerEditable(Json{{"canManage", "true"}, {"profile", {{"state", "draft"}}}}));
    // A profile of the wrong type, a missing one and a state inside an array must each give a
    // plain false. An exception would fail the test too.
    EXPECT_FALSE(partnerEditable(Json{{"canManage", true}, {"profile", "draft"}}));
    EXPECT_FALSE(partnerEditable(Json{{"canManage", true}}));
    EXPECT_FALSE(
        partnerEditable(Json{{"canManage", true}, {"profile", {{"state", Json::array({"draft"})}}}}));
}

} // namespace
