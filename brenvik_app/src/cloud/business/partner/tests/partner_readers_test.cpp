// How the partner answers are read: loosely, texts kept exactly as sent, lists of any length.

#include "brenvik_app/src/cloud/business/partner/partner_api.h"

#include <gtest/gtest.h>

using namespace brenvik;

namespace {

// Text that does not parse gives a null value instead of an error, and the readers take that as an
// empty answer. A typing mistake in a test's JSON therefore shows up as missing fields, not as a
// parse failure.
Json partnerJson(const char* text) {
    return platform::parseJson(QByteArray(text)).value_or(Json());
}

// Runs a table of odd answers through one reader. Wrong types must fall back to empty values field
// by field, so one bad field does not cost the good ones beside it.
TEST(PartnerApiReaders, PartnerAnswersAreReadLoosely) {
    const struct {
        const char* name;
        const char* json;
        bool canManage;
        std::size_t branches;
        // Expected texts of `verificationMissing`; the field below stands for the blockers inside
        // the capabilities.
        QStringList missing;
        QStringList blockers;
        QString state;
    } cases[] = {
        {"nothing at all", "{}", false, 0, {}, {}, ""},
        {"not an object", "[1,2]", false, 0, {}, {}, ""},
        {"canManage only as the boolean true",
         R"({"canManage":"true","profile":{"state":"draft"}})",
         false,
         0,
         {},
         {},
         "draft"},
        {"non-objects in the branches are skipped",
         R"({"canManage":true,"branches":[1,"x",null,{"id":7},[],{"id":"b"}]})",
         true,
         2,
         {},
         {},
         ""},
        {"lists of other types count as empty",
         R"({"branches":{"id":1},"verificationMissing":"legal name","capabilities":{"blockers":"x"}})",
         false,
         0,
         {},
         {},
         ""},
        {"list items in their text form",
         R"({"verificationMissing":["legal name",2,true,null],"capabilities":{"blockers":["Accept it."]}})",
         false,
         0,
         {"legal name", "2", "true"},
         {"Accept it."},
         ""},
        {"a profile that is no object", R"({"profile":"draft","capabilities":[]})", false, 0, {}, {}, ""},
    };
    for (const auto& item : cases) {
        const PartnerAnswer answer = PartnerAnswer::fromJson(partnerJson(item.json));
        EXPECT_EQ(answer.canManage, item.canManage) << item.name;
        // In the row with mixed branches six items are sent, and only {"id":7} and {"id":"b"} are
        // objects, so two remain.
        EXPECT_EQ(answer.branches.size(), item.branches) << item.name;
        // Items that are not text are turned into it, but null is dropped: "legal name", 2, true
        // and null give three entries.
        EXPECT_EQ(answer.verificationMissing, item.missing) << item.name;
        EXPECT_EQ(answer.blockers, item.blockers) << item.name;
        EXPECT_EQ(answer.state(), item.state) << item.name;
        // Holds even where the answer sent a string or a list in that place, so code that looks up
        // a key always has an object to look in.
        EXPECT_TRUE(answer.profile.is_object()) << item.name;
        EXPECT_TRUE(answer.capabilities.is_object()) << item.name;
    }
    // A capability counts only as the boolean true; the 1 in the next check is not enough to allow
    // payments.
    EXPECT_TRUE(PartnerAnswer::fromJson(partnerJson(R"({"capabilities":{"paymentsAllowed":true}})"))
                    .capability("paymentsAllowed"));
    EXPECT_FALSE(PartnerAnswer::fromJson(partnerJson(R"({"capabilities":{"paymentsAllowed":1}})"))
                     .capability("paymentsAllowed"));
}

TEST(PartnerApiReaders, BranchFieldsAndTheirDefaults) {
    // The two raw strings are joined into one JSON text. The values are deliberately of mixed
    // types: a number as the id and the rating, and a whole number written with a decimal point.
    const PartnerBranch full = PartnerBranch::fromJson(partnerJson(
        R"({"id":123,"name":"Shop","address":"1 Market St","postcode":"NN1 1AA","localAuthority":"West",)"
        R"("fhrsId":98765.0,"rating":5,"registrationConfirmed":true})"));
    EXPECT_EQ(full.id, QStringLiteral("123"));
    EXPECT_EQ(full.name, QStringLiteral("Shop"));
    // 98765.0 has no fraction, so it is accepted as the integer 98765.
    EXPECT_EQ(full.fhrsId, std::optional<qint64>(98765));
    EXPECT_EQ(full.rating, QStringLiteral("5"));
    EXPECT_TRUE(full.registrationConfirmed);

    // A string is not taken as a number for `fhrsId`, nor "yes" as a confirmation, while the id is
    // read as it stands.
    const PartnerBranch bare = PartnerBranch::fromJson(
        partnerJson(R"({"id":"br_1","name":null,"fhrsId":"123","registrationConfirmed":"yes"})"));
    EXPECT_EQ(bare.id, QStringLiteral("br_1"));
    // A null name gives empty text and not the word "null"; the address, which is not sent at all,
    // ends the same way.
    EXPECT_EQ(bare.name, QString());
    EXPECT_EQ(bare.address, QString());
    EXPECT_EQ(bare.fhrsId, std::nullopt);
    EXPECT_FALSE(bare.registrationConfirmed);
}

TEST(PartnerApiReaders, MarkupAndDirectionMarksStayPlainText) {
    // Right-to-left override, isolates and markup as a register or a person may have typed them.
    const QString name =
        QStringLiteral("<b>Caf\u00e9</b> \u202Eevil\u202C \u2067\u0634\u0627\u0647\u2069 &amp;");
    // The objects are built in code instead of parsed, so the special characters reach the reader
    // without passing through JSON escapes.
    Json branch = Json::object();
    branch["name"] = platform::toStdString(name);
    branch["address"] = "<script>alert(1)</script>";
    // Equality covers every character: stripping a mark, unescaping the ampersand or removing a
    // tag would fail here. Keeping the text exact leaves it to the view to show it as plain text.
    EXPECT_EQ(PartnerBranch::fromJson(branch).name, name);
    EXPECT_EQ(PartnerBranch::fromJson(branch).address, QStringLiteral("<script>alert(1)</script>"));
    Json answer = Json::object();
    answer["signed"] = Json::array({Json{{"id", "s"}, {"signatoryName", platform::toStdString(name)}}});
    answer["text"] = "# Title\n\n<img src=x onerror=alert(1)>";
    const AgreementAnswer agreement = AgreementAnswer::fromJson(answer);
    EXPECT_EQ(agreement.signedVersions.at(0).signatoryName, name);
    EXPECT_EQ(agreement.text, QStringLiteral("# Title\n\n<img src=x onerror=alert(1)>"));
    const OwnershipView view = OwnershipView::fromJson(
        Json{{"enabled", true}, {"warnings", Json::array({platform::toStdString(name)})}});
    EXPECT_EQ(view.warnings, QStringList{name});
}

// Guards against a reader that stops at some page size, and checks both ends of the list so that
// the order counts as well.
TEST(PartnerApiReaders, AThousandBranchesAreAllRead) {
    Json branches = Json::array();
    for (int index = 0; index < 1000; ++index)
        branches.push_back(Json{{"id", index}, {"postcode", "NN" + std::to_string(index)}});
    const PartnerAnswer answer = PartnerAnswer::fromJson(Json{{"branches", branches}});
    // Stops the test on a wrong size, because taking the front or back of an empty list is
    // undefined.
    ASSERT_EQ(answer.branches.size(), 1000u);
    EXPECT_EQ(answer.branches.front().id, QStringLiteral("0"));
    // The ids are sent as the numbers 0 to 999 and read as text, so the last one is "999".
    EXPECT_EQ(answer.branches.back().id, QStringLiteral("999"));
    EXPECT_EQ(answer.branches.back().postcode, QStringLiteral("NN999"));
}

TEST(PartnerApiReaders, CompanyAnswerOfficersAndProfile) {
    // Three officers are sent and two are read: "Bob" is no object and is skipped, while the
    // number 3 as a name becomes text.
    const CompanyAnswer answer = CompanyAnswer::fromJson(partnerJson(
        R"({"profile":{"legalName":"A Ltd"},"officers":[{"name":"Ann","role":"director"},"Bob",{"name":3}]})"));
    EXPECT_EQ(answer.profile.value("legalName", std::string()), "A Ltd");
    ASSERT_EQ(answer.officers.size(), 2u);
    EXPECT_EQ(answer.officers[0].name, QStringLiteral("Ann"));
    EXPECT_EQ(answer.officers[0].role, QStringLiteral("director"));
    EXPECT_EQ(answer.officers[1].name, QStringLiteral("3"));
    EXPECT_EQ(answer.officers[1].role, QString());
    // A null profile and no officers at all still give a usable answer with an empty list.
    EXPECT_TRUE(CompanyAnswer::fromJson(partnerJson(R"({"profile":null})")).officers.empty());
}

TEST(PartnerApiReaders, AgreementVersionsShownAndSigned) {
    const struct {
        const char* name;
        const char* json;
        // Null means that no version is expected to be shown; the `draft` value of that row is
        // then not looked at.
        const char* shownId;
        bool draft;
        bool needed;
    } cases[] = {
        {"current wins over the draft",
         R"({"current":{"id":"c","status":"published"},"draft":{"id":"d","status":"draft"},"needed":true})",
         "c", false, true},
        {"only a draft", R"({"current":null,"draft":{"id":"d","status":"draft","legalReviewed":true}})", "d",
         true, false},
        {"neither", R"({"current":"v1","needed":"true"})", nullptr, false, false},
    };
    // The published version comes before a draft, and the draft is shown only when there is no
    // current one. In the last row the current version is a string and not an object, so nothing
    // is left to show, and "true" as text does not make it needed.
    for (const auto& item : cases) {
        const AgreementAnswer answer = AgreementAnswer::fromJson(partnerJson(item.json));
        EXPECT_EQ(answer.needed, item.needed) << item.name;
        if (!item.shownId) {
            EXPECT_FALSE(answer.shown().has_value()) << item.name;
            // Leaves before the checks below, which read the version that this row does not have.
            continue;
        }
        ASSERT_TRUE(answer.shown().has_value()) << item.name;
        EXPECT_EQ(answer.shown()->id, QString::fromLatin1(item.shownId)) << item.name;
        EXPECT_EQ(answer.shown()->draft(), item.draft) << item.name;
    }
    const AgreementAnswer signedOnes = AgreementAnswer::fromJson(
        partnerJson(R"({"signed":[{"id":5,"version":"2","signatoryName":"Ann","signatoryRole":"Owner",)"
                    R"("acceptedAt":"2026-05-01T10:00:00Z"},"x"],"dueBy":"2026-06-01"})"));
    // Two items are sent, and the "x" is skipped because it is no object.
    ASSERT_EQ(signedOnes.signedVersions.size(), 1u);
    EXPECT_EQ(signedOnes.signedVersions[0].id, QStringLiteral("5"));
    // Times and dates stay the text that was sent; the reader neither parses them nor changes
    // their zone.
    EXPECT_EQ(signedOnes.signedVersions[0].acceptedAt, QStringLiteral("2026-05-01T10:00:00Z"));
    EXPECT_EQ(signedOnes.dueBy, QStringLiteral("2026-06-01"));
}

// A digest is passed on only if the whole value fits the form; anything else reads as empty text,
// so a bad value is never shown in part.
TEST(PartnerApiReaders, OnlyAWellFormedDigestIsShown) {
    const std::string good = "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08";
    // Most bad values change one thing at a time. Dropping the first digit leaves 63, and putting
    // a "z" before those makes 64 characters again, so only the letter can be the reason. The
    // markup row works the same way: three characters of tag and 61 digits.
    const struct {
        const char* name;
        Json sha;
        std::string shown;
    } cases[] = {
        {"64 hexadecimal digits, lower-cased", good,
         "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"},
        {"one digit short", good.substr(1), ""},
        {"a letter that is no digit", "z" + good.substr(1), ""},
        {"markup", "<b>" + good.substr(3) + "", ""},
        {"a trailing line break", good + "\n", ""},
        {"a right-to-left override", "\u202E" + good.substr(1), ""},
        {"a number", 12345, ""},
        {"missing", nullptr, ""},
    };
    for (const auto& item : cases) {
        Json copy = Json{{"version", "2"}, {"text", "Terms"}, {"signatoryName", "Ann"}};
        // The null row leaves the key out altogether, so it tests a missing digest and not one
        // sent as null.
        if (!item.sha.is_null())
            copy["sha256"] = item.sha;
        const SignedCopy read = SignedCopy::fromJson(copy);
        EXPECT_EQ(read.sha256.toStdString(), item.shown) << item.name;
        // A refused digest must not cost the rest of the copy: the signed text is still read.
        EXPECT_EQ(read.text, QStringLiteral("Terms")) << item.name;
    }
}

TEST(PartnerApiReaders, OwnershipViewNotesAndPhone) {
    // Of the five checks only the first becomes a note. The others have an empty warning, another
    // result, no object at all, or no warning, so a note needs both "not_checkable" and some text.
    const OwnershipView view = OwnershipView::fromJson(partnerJson(
        R"({"enabled":true,"confirmed":"true","warnings":["A",1],"checks":[)"
        R"({"result":"not_checkable","warning":"No payouts yet."},{"result":"not_checkable","warning":""},)"
        R"({"result":"mismatch","warning":"Not a director."},"x",{"result":"not_checkable"}],)"
        R"("verified_phone":447700900123})"));
    EXPECT_TRUE(view.enabled);
    // The word "true" in quotes does not count as confirmed.
    EXPECT_FALSE(view.confirmed);
    EXPECT_EQ(view.warnings, (QStringList{"A", "1"}));
    EXPECT_EQ(view.notes, QStringList{"No payouts yet."});
    // A number is refused here although the warnings accept one as text; the phone is read only
    // from a string, as the next check shows with its leading plus.
    EXPECT_EQ(view.verifiedPhone, std::nullopt);
    EXPECT_EQ(OwnershipView::fromJson(partnerJson(R"({"verified_phone":"+447700900123"})")).verifiedPhone,
              std::optional<QString>(QStringLiteral("+447700900123")));
    // An empty object must read as ownership switched off, with nothing to warn of or note.
    const OwnershipView empty = OwnershipView::fromJson(partnerJson("{}"));
    EXPECT_FALSE(empty.enabled);
    EXPECT_TRUE(empty.warnings.isEmpty());
    EXPECT_TRUE(empty.notes.isEmpty());
}

} // namespace
