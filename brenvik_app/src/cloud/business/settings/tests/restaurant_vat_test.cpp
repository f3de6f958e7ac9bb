// The VAT number panel over a real cloud session on the stand-in's partner record.

#include "brenvik_app/src/cloud/business/settings/restaurant_vat_setting.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {
namespace vat_cases {

using platform::testing::runTask;
using session_testing::SessionTest;

const QString kVatTenant = QStringLiteral("biz_bakery");
// Used for reading, writing and faults alike; the tenant in it must match the id above.
const QString kBakeryPartner = QStringLiteral("/api/t/biz_bakery/partner");

// Signs in before each test, so a test can store a number through the session before any panel
// exists.
class RestaurantVatTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        signInToWorkspace(QStringLiteral("acct_owner"), kVatTenant);
    }
    // Returns once the first read has ended, whether it succeeded or failed; the test of a failed
    // read relies on this.
    std::unique_ptr<RestaurantVatSetting> openPanel() {
        auto panel = std::make_unique<RestaurantVatSetting>();
        panel->setSession(session.get());
        panel->setTenant(kVatTenant);
        EXPECT_TRUE(waitOn(*panel, [&] { return !panel->loading(); }));
        return panel;
    }
    // Writes straight through the session's API, so the record is set up without using the panel
    // under test.
    void storeNumber(const QString& number) {
        RequestOptions options;
        options.body = Json{{"vatNumber", number.toStdString()}};
        runTask(session->api().send(QByteArrayLiteral("PUT"), kBakeryPartner, std::move(options)));
        // Drops this PUT from the log, so that later counts hold only what the panel sent.
        cloud->clearRequests();
    }
    // Reads the record past the panel. "(none)" tells a missing number from one stored as an empty
    // string. The call adds a GET to the request log, which leaves checks on PUT unaffected.
    QString storedNumber() {
        const Json answer = runTask(session->api().send(QByteArrayLiteral("GET"), kBakeryPartner));
        return QString::fromStdString(answer.at("profile").value("vatNumber", std::string("(none)")));
    }
};

TEST_F(RestaurantVatTest, WhileTheFirstReadRunsNothingReacts) {
    RestaurantVatSetting panel;
    // A panel counts as loading from its construction, before it has a session or tenant, so the
    // field cannot be used too early.
    EXPECT_TRUE(panel.loading());
    EXPECT_FALSE(panel.editable());
    panel.setSession(session.get());
    panel.setTenant(kVatTenant);
    // The answer can arrive only once the test waits, so the field is still locked right after
    // both setters.
    EXPECT_FALSE(panel.editable());
    ASSERT_TRUE(waitOn(panel, [&] { return !panel.loading(); }));
    EXPECT_TRUE(panel.editable());
    // A record without a number shows an empty field.
    EXPECT_TRUE(panel.number().isEmpty());
}

TEST_F(RestaurantVatTest, ReadsTheStoredNumberAndSavesItAsTyped) {
    storeNumber(QStringLiteral("GB123456789"));
    auto panel = openPanel();
    EXPECT_EQ(panel->number(), QStringLiteral("GB123456789"));
    // The spaces at both ends are deliberate: the request must carry the text exactly as typed,
    // without trimming.
    panel->setNumber(QStringLiteral(" GB987654321 "));
    runTask(panel->_save());
    const std::vector<Json> sent = recorded("PUT", kBakeryPartner);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("body"), (Json{{"vatNumber", " GB987654321 "}}));
    // Compared with the record instead of the typed text, because after a save the panel must show
    // what the service holds.
    EXPECT_EQ(panel->number(), storedNumber());
    EXPECT_FALSE(panel->saving());
    // An empty field removes the number.
    panel->setNumber(QString());
    runTask(panel->_save());
    // Two PUTs are in the log by now, so the last one is examined. An empty string is sent, not a
    // missing field.
    EXPECT_EQ(recorded("PUT", kBakeryPartner).back().at("body"), (Json{{"vatNumber", ""}}));
}

TEST_F(RestaurantVatTest, AfterAFailedReadNothingOverwritesTheStoredNumberUntilARetryReadsIt) {
    storeNumber(QStringLiteral("GB123456789"));
    platform::testing::CloudStandin::Fault refusal = answerWith(kBakeryPartner, 500, Json{{"error", "boom"}});
    // Only one request is refused. The panel's first read uses it up, so storedNumber() and the
    // retry below get real answers without clearing the fault.
    refusal.count = 1;
    cloud->fault(refusal);
    auto panel = openPanel();
    EXPECT_FALSE(panel->error().isEmpty());
    EXPECT_FALSE(panel->loaded());
    EXPECT_FALSE(panel->editable());
    // The most harmful case: the field is empty because the read failed, and saving it would
    // remove the stored number. _save() must therefore send nothing until a read has succeeded.
    panel->setNumber(QString());
    runTask(panel->_save());
    EXPECT_EQ(countOf("PUT", kBakeryPartner), 0);
    EXPECT_EQ(storedNumber(), QStringLiteral("GB123456789"));

    panel->retry();
    ASSERT_TRUE(waitOn(*panel, [&] { return panel->loaded() && !panel->loading(); }));
    EXPECT_TRUE(panel->error().isEmpty());
    EXPECT_EQ(panel->number(), QStringLiteral("GB123456789"));
    EXPECT_TRUE(panel->editable());
}

// The panel reads and writes through the partner record's door: one GET, then one PUT, both on the
// tenant's partner record; a tenant that would reach another route is refused before anything is sent.
TEST_F(RestaurantVatTest, ReadsAndWritesOnlyTheTenantsPartnerRecord) {
    // Empties the log of the sign-in's requests, so the exact lists below hold only the panel's
    // own.
    cloud->clearRequests();
    auto panel = openPanel();
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"GET /api/t/biz_bakery/partner"}));
    panel->setNumber(QStringLiteral("GB123456789"));
    runTask(panel->_save());
    EXPECT_EQ(requestLines(),
              (std::vector<std::string>{"GET /api/t/biz_bakery/partner", "PUT /api/t/biz_bakery/partner"}));

    // As path segments these would move the request: "/api/t/../partner" resolves to
    // "/api/partner", and "/api/t/./partner" to "/api/t/partner".
    for (const char* tenant : {"..", "."}) {
        SCOPED_TRACE(tenant);
        cloud->clearRequests();
        RestaurantVatSetting refused;
        refused.setSession(session.get());
        refused.setTenant(QString::fromLatin1(tenant));
        // A refusal still ends the loading state and leaves an error, so the panel does not wait
        // for an answer to a request that was never sent.
        ASSERT_TRUE(waitOn(refused, [&] { return !refused.loading(); }));
        EXPECT_FALSE(refused.error().isEmpty());
        EXPECT_FALSE(refused.editable());
        EXPECT_TRUE(requestLines().empty());
    }
}

TEST_F(RestaurantVatTest, AFailedSaveKeepsTheTypedTextAndTheButton) {
    auto panel = openPanel();
    panel->setNumber(QStringLiteral("GB1"));
    // Limited to PUT, so only the save fails. The typed text stays and the field remains editable,
    // which lets the user try again without typing the number anew.
    cloud->fault(answerWith(kBakeryPartner, 500, Json{{"error", "boom"}}, "PUT"));
    runTask(panel->_save());
    EXPECT_FALSE(panel->error().isEmpty());
    EXPECT_EQ(panel->number(), QStringLiteral("GB1"));
    EXPECT_TRUE(panel->editable());
    EXPECT_EQ(panel->words().value(QStringLiteral("save")).toString(), QStringLiteral("Save VAT number"));
}

} // namespace vat_cases
} // namespace
} // namespace brenvik
