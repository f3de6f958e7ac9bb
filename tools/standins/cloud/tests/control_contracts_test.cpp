#include "platform/testing/checkout_paths.h"
#include "tools/standins/cloud/control/contracts.h"
#include "tools/standins/cloud/faults.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using cloud_standin::Contracts;

namespace {

// The three entries cover the three ways to describe a body: a list of members, null, and no
// "body" at all. A question mark at the end of a name makes the member optional. The parsed value
// is used without a check, which holds as long as the text stays valid JSON.
Contracts sampleContracts() {
    Contracts contracts;
    contracts.add(*platform::parseJson(QByteArrayLiteral(R"({"requests": [
        {"method": "POST", "path": "/api/auth/login-link/confirm",
         "body": ["token?", "confirm", "totp?", "side?"], "answer": ["user", "accessToken", "purchase?"]},
        {"method": "POST", "path": "/api/auth/logout", "body": null},
        {"method": "DELETE", "path": "/api/auth/device-credential/{id}"}
    ]})")),
                  QStringLiteral("sample.json"));
    return contracts;
}

// One request and what the check should say about it. An empty body stands for a request sent
// without one.
struct BodyCase {
    const char* name;
    QByteArray method;
    QString path;
    QByteArray body;
    // Empty: the body keeps its contract; otherwise a piece of the reason given.
    QString broken;
};

} // namespace

TEST(ControlContracts, BodiesAreCheckedForUnknownMissingAndMisplacedMembers) {
    const Contracts contracts = sampleContracts();
    // Members must be known, complete and in the contract's order. {"token","totp"} has two known
    // members in the right order, so what is left to complain about is the missing "confirm".
    // Where no body is taken, nothing and {} both pass, but a member doesn't, and leaving "body"
    // out of the contract works like null. A method or path without a contract passes whatever it
    // sends.
    const BodyCase cases[] = {
        {"all members in order", "POST", "/api/auth/login-link/confirm",
         R"({"token":"t","confirm":true,"totp":"1","side":"b"})", ""},
        {"optional ones left out", "POST", "/api/auth/login-link/confirm", R"({"confirm":true})", ""},
        {"an unknown member", "POST", "/api/auth/login-link/confirm", R"({"confirm":true,"device":"x"})",
         R"(unknown member "device")"},
        {"a member out of order", "POST", "/api/auth/login-link/confirm", R"({"confirm":true,"token":"t"})",
         R"(the member "token" must come before "confirm")"},
        {"a required member missing", "POST", "/api/auth/login-link/confirm", R"({"token":"t","totp":"1"})",
         R"(the member "confirm" is missing)"},
        {"no body where one is needed", "POST", "/api/auth/login-link/confirm", "",
         R"("confirm" is missing)"},
        {"a body that is not an object", "POST", "/api/auth/login-link/confirm", "[1]", "not a JSON object"},
        {"a body that is not JSON", "POST", "/api/auth/login-link/confirm", "confirm=1", "not a JSON object"},
        {"no body where none is taken", "POST", "/api/auth/logout", "", ""},
        {"an empty object where none is taken", "POST", "/api/auth/logout", "{}", ""},
        {"a member where none is taken", "POST", "/api/auth/logout", R"({"all":true})", R"(takes no body)"},
        {"a path with a placeholder", "DELETE", "/api/auth/device-credential/abc", R"({"x":1})",
         "takes no body"},
        {"another method is not checked", "GET", "/api/auth/logout", R"({"x":1})", ""},
        {"a path without a contract", "POST", "/api/auth/other", R"({"x":1})", ""},
    };
    for (const BodyCase& item : cases) {
        // Holds the reason when the body breaks its contract and nothing when it keeps it.
        const std::optional<QString> broken = contracts.checkRequest(item.method, item.path, item.body);
        if (item.broken.isEmpty()) {
            EXPECT_FALSE(broken.has_value()) << item.name << ": " << broken.value_or(QString()).toStdString();
        } else {
            // Stops here if there is no reason, since the next lines read it.
            ASSERT_TRUE(broken.has_value()) << item.name;
            EXPECT_TRUE(broken->contains(item.broken)) << item.name << ": " << broken->toStdString();
            // A reason opens with the method and a blank, such as "POST ", so a message shows
            // which request it is about.
            EXPECT_TRUE(broken->startsWith(QString::fromLatin1(item.method) + u' ')) << broken->toStdString();
        }
    }
}

TEST(ControlContracts, AnswersMustHoldTheirRequiredMembers) {
    const Contracts contracts = sampleContracts();
    const QString path = QStringLiteral("/api/auth/login-link/confirm");
    // Answers are judged less strictly than requests: the unknown "extra" is allowed, and the
    // optional "purchase" may be missing.
    EXPECT_FALSE(contracts.checkAnswer("POST", path, R"({"user":{},"accessToken":"a","extra":1})"));
    const std::optional<QString> lacking = contracts.checkAnswer("POST", path, R"({"user":{}})");
    ASSERT_TRUE(lacking);
    EXPECT_TRUE(lacking->contains(R"(lacks "accessToken")")) << lacking->toStdString();
    // A body that isn't JSON can't hold the required members, so it breaks the contract too.
    EXPECT_TRUE(contracts.checkAnswer("POST", path, "<html></html>"));
    // A route that promises nothing may answer anything.
    EXPECT_FALSE(contracts.checkAnswer("POST", QStringLiteral("/api/auth/logout"), ""));
}

TEST(ControlContracts, MalformedContractFilesAreRefusedByName) {
    // All four are valid JSON, so parsing succeeds and the refusal has to come from add. In turn
    // they have an object where the list belongs, an entry without a method, a body given as plain
    // text, and a member name that is a number.
    const char* files[] = {
        R"({"requests": {}})",
        R"({"requests": [{"path": "/a"}]})",
        R"({"requests": [{"method": "GET", "path": "/a", "body": "x"}]})",
        R"({"requests": [{"method": "GET", "path": "/a", "answer": [1]}]})",
    };
    for (const char* text : files) {
        // A new object for each text, so nothing taken from an earlier one can affect the next.
        Contracts contracts;
        try {
            contracts.add(*platform::parseJson(QByteArray(text)), QStringLiteral("broken.json"));
            // Reached only if add didn't throw. It records the failure without throwing, so the
            // catch below doesn't swallow it.
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& error) {
            // The message has to name the file, or someone with a folder full of contracts
            // couldn't tell which one to mend.
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains("broken.json")) << error.what();
        }
    }
}

TEST(ControlContracts, TheShippedContractsLoadAndCoverTheSignInRoutes) {
    // QStringLiteral needs a string literal, so the macro has to expand to one.
    const Contracts contracts =
        Contracts::fromFolder(platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_CONTRACTS)));
    // These are paths as a client would send them, not patterns: "cred-1" has to be matched by a
    // placeholder in the shipped contract.
    const std::pair<QByteArray, QString> routes[] = {
        {"POST", "/api/auth/refresh"},
        {"POST", "/api/auth/logout"},
        {"POST", "/api/auth/logout-all"},
        {"POST", "/api/auth/oauth/complete"},
        {"POST", "/api/auth/login-link/confirm"},
        {"POST", "/api/auth/business-browser/complete"},
        {"POST", "/api/auth/phone/confirm"},
        {"POST", "/api/auth/stream-ticket"},
        {"DELETE", "/api/auth/device-credential/cred-1"},
        {"GET", "/api/me"},
        {"GET", "/api/me/stepup"},
    };
    // find gives a null pointer when no contract fits the method and path.
    for (const auto& [method, path] : routes)
        EXPECT_NE(contracts.find(method, path), nullptr) << method.toStdString() << ' ' << path.toStdString();
    // The body the client sends for an e-mail link with a trusted device keeps the contract.
    EXPECT_FALSE(contracts.checkRequest(
        "POST", QStringLiteral("/api/auth/login-link/confirm"),
        R"({"token":"t","confirm":true,"totp":"123456","deviceToken":"d","deviceTokens":["d"],)"
        R"("trustDevice":true,"deviceName":"Brenvik on Mac","platform":"macos","side":"business"})"));
}

TEST(ControlContracts, ARawBodyIsNotCheckedAndTheLinksSideRoutesKeepTheirOrder) {
    const Contracts contracts =
        Contracts::fromFolder(platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_CONTRACTS)));
    const QString upload = QStringLiteral("/api/t/biz_bakery/rpc/upload");
    // The length is given because the text has zero bytes in it; without it the array would end
    // after "RIFF".
    EXPECT_FALSE(contracts.checkRequest("POST", upload, QByteArray("RIFF\0\0 not json", 16)));
    // This is valid JSON but not an object, which a route with a member list would refuse. A raw
    // route lets it pass.
    EXPECT_FALSE(contracts.checkRequest("POST", upload, "[1,2]"));
    // Only the request is exempt: the answer to an upload must still hold its required members.
    const std::optional<QString> lacking = contracts.checkAnswer("POST", upload, R"({"id":"x"})");
    ASSERT_TRUE(lacking);
    EXPECT_TRUE(lacking->contains(R"(lacks "ref")")) << lacking->toStdString();
    const QString tables = QStringLiteral("/api/t/biz_bakery/rpc/table-setup");
    // The same check in three steps: "app" before "action" passes, the two swapped are refused,
    // and so is the unknown "rooms" in an otherwise good body.
    EXPECT_FALSE(contracts.checkRequest("POST", tables, R"({"app":1,"action":"save","table_count":4})"));
    EXPECT_TRUE(contracts.checkRequest("POST", tables, R"({"action":"view","app":1})"));
    EXPECT_TRUE(contracts.checkRequest("POST", tables, R"({"app":1,"action":"view","rooms":2})"));
}

struct PatternCase {
    const char* pattern;
    const char* path;
    bool matches;
};

TEST(ControlFaultPatterns, PlaceholdersTakeOneSegmentAndAStarTheRest) {
    const PatternCase cases[] = {
        {"/api/me", "/api/me", true},
        {"/api/me", "/api/me/", true},
        {"/api/me", "/api/me/stepup", false},
        {"/api/me", "/api", false},
        {"/api/t/{tenant}/rpc", "/api/t/north/rpc", true},
        {"/api/t/{tenant}/rpc", "/api/t/rpc", false},
        {"/api/t/{tenant}/rpc", "/api/t/north/east/rpc", false},
        {"/api/auth/*", "/api/auth/refresh", true},
        {"/api/auth/*", "/api/auth/login-link/confirm", true},
        {"/api/auth/*", "/api/auth", true},
        {"/api/auth/*", "/api/me", false},
        {"*", "/anything/at/all", true},
        {"/api/Me", "/api/me", false},
    };
    for (const PatternCase& item : cases) {
        EXPECT_EQ(cloud_standin::pathMatchesPattern(QString::fromLatin1(item.pattern),
                                                    QString::fromLatin1(item.path)),
                  item.matches)
            << item.pattern << " ~ " << item.path;
    }
}

TEST(ControlFaultPatterns, ACountedFaultCatchesOnlyThatManyRequestsAndTheFirstMatchWins) {
    cloud_standin::FaultTable table;
    cloud_standin::Fault counted;
    counted.method = "GET";
    counted.pattern = QStringLiteral("/api/me");
    counted.kind = cloud_standin::FaultKind::html502;
    // Good for two requests; after that the fault is passed over.
    counted.remaining = 2;
    table.add(counted);
    // Neither a method nor a count is set, and the calls below show that it then catches other
    // methods as well. It is added second because the first match wins: placed in front, it would
    // catch everything and the counted fault would never be reached.
    cloud_standin::Fault standing;
    standing.pattern = QStringLiteral("*");
    standing.kind = cloud_standin::FaultKind::reset;
    table.add(standing);

    // Asking uses the table up: a call that hits the counted fault spends one of its two turns, so
    // the order of the calls below is part of the test.
    const auto kindOf = [&](const QByteArray& method, const char* path) {
        const std::optional<cloud_standin::Fault> fault = table.take(method, QString::fromLatin1(path));
        return fault ? cloud_standin::faultKindName(fault->kind) : QStringLiteral("none");
    };
    // The first GET leaves one turn. The POST doesn't fit the counted fault, so it falls through
    // to the standing one and spends nothing. The second GET takes the last turn, and the third
    // falls through as well.
    EXPECT_EQ(kindOf("GET", "/api/me"), "html502");
    EXPECT_EQ(kindOf("POST", "/api/me"), "reset");
    EXPECT_EQ(kindOf("GET", "/api/me"), "html502");
    EXPECT_EQ(kindOf("GET", "/api/me"), "reset");
    table.clear();
    EXPECT_EQ(kindOf("GET", "/api/me"), "none");
}
