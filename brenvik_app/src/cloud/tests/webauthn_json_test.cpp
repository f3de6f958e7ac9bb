/*
 * Checks both directions of the passkey JSON code: options text is parsed and read into a platform
 * request, and a platform result is written out as a JSON body. Most tests are tables whose rows
 * name an input and the request or message expected for it. Between them they pin three reactions
 * to odd input: many values of the wrong kind are dropped or defaulted, a wrong "rp", "user" or
 * "alg" throws WebAuthnFormatError with an exact text, and an overlong list throws as well. The
 * tests share only the two helpers below, so they can run in any order.
 */
#include "brenvik_app/src/cloud/webauthn_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace brenvik;
using platform::PasskeyAssertionRequest;
using platform::PasskeyAuthenticatorSelection;
using platform::PasskeyCredentialDescriptor;
using platform::PasskeyMediation;
using platform::PasskeyRegistrationRequest;

namespace {

// Malformed text makes the parser throw, so a typo in a test's literal fails that test at once
// instead of passing as odd input.
Json jsonOf(const char* text) {
    return Json::parse(text);
}

// The smallest options that read: an object "rp" and "user".
Json minimalCreation() {
    return jsonOf(R"({"rp": {"name": "Brenvik", "id": "brenvik.test"},
                      "user": {"id": "YWNjdF9vd25lcg", "name": "olivia", "displayName": "Olivia"}})");
}

} // namespace

// The input mixes usable and unusable elements in the same lists. The bare text "ES256" among the
// algorithms is dropped while its neighbours on both sides are kept, so one bad element neither
// ends the list nor fails the reading.
TEST(WebAuthnCreationOptions, ReadsEveryFieldTheAuthenticatorTakes) {
    const Json options = jsonOf(R"({
        "challenge": "Y2hhbGxlbmdl",
        "rp": {"name": "Brenvik", "id": "brenvik.test"},
        "user": {"id": "YWNjdF9vd25lcg", "name": "olivia@example.test", "displayName": "Olivia Owen"},
        "pubKeyCredParams": [{"type": "public-key", "alg": -7}, "ES256", {"type": "public-key", "alg": -257.0}],
        "timeout": 60000.9,
        "attestation": "none",
        "authenticatorSelection": {"authenticatorAttachment": "platform", "residentKey": "preferred",
                                   "requireResidentKey": true, "userVerification": "required"},
        "excludeCredentials": [{"type": "public-key", "id": "Y3JlZC0x", "transports": ["internal", 7, "hybrid"]},
                               null, 3, {"type": "public-key", "id": "Y3JlZC0y"}],
        "extensions": {"prf": {"eval": {"first": "c2FsdA", "second": "bm8"}}, "credProps": true}
    })");
    PasskeyRegistrationRequest expected;
    // The challenge and the ids are expected as the very texts of the options: the reader passes
    // them on still encoded.
    expected.challenge = "Y2hhbGxlbmdl";
    expected.rpName = "Brenvik";
    expected.rpId = "brenvik.test";
    expected.userDisplayName = "Olivia Owen";
    expected.userName = "olivia@example.test";
    expected.userId = "YWNjdF9vd25lcg";
    // Non-object elements are skipped, non-text transports too.
    expected.excludeCredentials = {{"public-key", "Y3JlZC0x", {"internal", "hybrid"}},
                                   {"public-key", "Y3JlZC0y", {}}};
    // An explicit "residentKey" wins: it stays "preferred" although requireResidentKey is true.
    // Designated initializers must follow the order in which the struct declares its fields, so
    // reordering them there breaks this.
    expected.authenticatorSelection = PasskeyAuthenticatorSelection{
        .authenticatorAttachment = QString("platform"),
        .requireResidentKey = true,
        .residentKey = "preferred",
        .userVerification = "required",
    };
    // An algorithm written as a float still counts as a number: -257.0 is read as the integer
    // -257.
    expected.pubKeyCredParams = {{"public-key", -7}, {"public-key", -257}};
    // The fraction is cut, not rounded: 60000.9 gives 60000, not 60001.
    expected.timeoutMs = 60000;
    expected.attestation = QString("none");
    // Of the extensions only the "first" value of prf is expected in the request; "second" and
    // "credProps" are given above but set nothing here.
    expected.prfFirst = QString("c2FsdA");
    EXPECT_EQ(registrationRequestFromJson(options), expected);
}

// Each row changes only the selection or the prf value, so the remaining expectations in the loop
// are the same for every row.
TEST(WebAuthnCreationOptions, DefaultsOfWhatIsLeftOut) {
    struct Case {
        const char* name;
        const char* extra; // members merged into the minimal options
        std::optional<PasskeyAuthenticatorSelection> selection;
        std::optional<QString> prfFirst;
    };
    // An empty selection object reads as the struct's own defaults. That is not the same as no
    // selection, where the optional itself stays empty.
    const PasskeyAuthenticatorSelection neither{};
    PasskeyAuthenticatorSelection required{};
    // With no "residentKey" given, a true requireResidentKey also decides that text, which becomes
    // "required". Only a real boolean does this: the text "true" in a later row leaves the
    // defaults.
    required.requireResidentKey = true;
    required.residentKey = "required";
    // The prf value is found only when "extensions", "prf" and "eval" are objects and "first" is a
    // text. A break at any of these levels gives no value rather than an error.
    const std::vector<Case> cases = {
        {"no selection", "{}", std::nullopt, std::nullopt},
        {"a selection that is not an object", R"({"authenticatorSelection": "platform"})", std::nullopt,
         std::nullopt},
        {"empty selection: discouraged, preferred", R"({"authenticatorSelection": {}})", neither,
         std::nullopt},
        {"requireResidentKey true without residentKey",
         R"({"authenticatorSelection": {"requireResidentKey": true}})", required, std::nullopt},
        {"requireResidentKey as text counts as false",
         R"({"authenticatorSelection": {"requireResidentKey": "true"}})", neither, std::nullopt},
        {"prf without eval", R"({"extensions": {"prf": {"first": "c2FsdA"}}})", std::nullopt, std::nullopt},
        {"prf eval not an object", R"({"extensions": {"prf": {"eval": "c2FsdA"}}})", std::nullopt,
         std::nullopt},
        {"prf first not a text", R"({"extensions": {"prf": {"eval": {"first": 5}}}})", std::nullopt,
         std::nullopt},
        {"extensions not an object", R"({"extensions": [{"prf": {"eval": {"first": "x"}}}]})", std::nullopt,
         std::nullopt},
        {"prf first", R"({"extensions": {"prf": {"eval": {"first": "c2FsdA"}}}})", std::nullopt,
         QString("c2FsdA")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json options = minimalCreation();
        // Merging replaces whole top-level members and needs an object on the right, so a row
        // without additions uses "{}" and not an empty text.
        options.update(jsonOf(c.extra));
        const PasskeyRegistrationRequest request = registrationRequestFromJson(options);
        // A missing challenge is no error at this level: it reads as an empty text, while a
        // missing timeout or attestation leaves its optional unset.
        EXPECT_EQ(request.challenge, "");
        EXPECT_TRUE(request.excludeCredentials.empty());
        EXPECT_TRUE(request.pubKeyCredParams.empty());
        EXPECT_EQ(request.timeoutMs, std::nullopt);
        EXPECT_EQ(request.attestation, std::nullopt);
        EXPECT_EQ(request.authenticatorSelection, c.selection);
        EXPECT_EQ(request.prfFirst, c.prfFirst);
    }
}

// The message names the kind of the value found. A missing member and an explicit null both count
// as Null, and whole and fractional numbers are told apart: 3 is an int, 3.5 a double.
TEST(WebAuthnCreationOptions, RpAndUserMustBeMapsRpFirst) {
    struct Case {
        const char* options;
        const char* message;
    };
    // Empty objects are enough for "rp" and "user" to pass this check, which is how the last row
    // gets as far as "alg". There the text "-7" throws, although an element that is no object
    // would merely be skipped.
    const std::vector<Case> cases = {
        {R"({"user": {}})", R"(Expected "rp" to be a Map, got Null)"},
        {R"({"rp": null, "user": {}})", R"(Expected "rp" to be a Map, got Null)"},
        {R"({"rp": "brenvik.test", "user": {}})", R"(Expected "rp" to be a Map, got String)"},
        {R"({"rp": 3, "user": {}})", R"(Expected "rp" to be a Map, got int)"},
        {R"({"rp": 3.5, "user": {}})", R"(Expected "rp" to be a Map, got double)"},
        {R"({"rp": true, "user": {}})", R"(Expected "rp" to be a Map, got bool)"},
        {R"({"rp": [], "user": {}})", R"(Expected "rp" to be a Map, got List)"},
        // Both wrong: "rp" is named.
        {R"({"rp": [], "user": "olivia"})", R"(Expected "rp" to be a Map, got List)"},
        {R"({"rp": {}})", R"(Expected "user" to be a Map, got Null)"},
        {R"({"rp": {}, "user": "olivia"})", R"(Expected "user" to be a Map, got String)"},
        {R"({"rp": {}, "user": [1]})", R"(Expected "user" to be a Map, got List)"},
        // Options that are no object at all have no "rp".
        {R"([{"rp": {}, "user": {}}])", R"(Expected "rp" to be a Map, got Null)"},
        {R"({"rp": {}, "user": {}, "pubKeyCredParams": [{"type": "public-key", "alg": "-7"}]})",
         R"(Expected "alg" to be a num, got String)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // EXPECT_THROW would check only the type, and the wording matters here too. An exception
        // of another type leaves the test body and is reported by the test framework as a failure.
        try {
            registrationRequestFromJson(jsonOf(c.options));
            ADD_FAILURE() << "read without a format error";
        } catch (const WebAuthnFormatError& error) {
            EXPECT_EQ(error.message().toStdString(), c.message);
        }
    }
}

// Each list is read at the limit and again with one entry more, so a check that is off by one
// fails on one side or the other.
TEST(WebAuthnOptions, HugeListsFailClearly) {
    Json element = Json{{"type", "public-key"}, {"id", "Y3JlZA"}};
    // "creation" picks the reader to call, and "key" names the one list that the row fills.
    struct Case {
        const char* name;
        bool creation;
        const char* key;
        Json elementValue;
    };
    const std::vector<Case> cases = {
        {"excluded credentials", true, "excludeCredentials", element},
        {"algorithms", true, "pubKeyCredParams", Json{{"type", "public-key"}, {"alg", -7}}},
        {"allowed credentials", false, "allowCredentials", element},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json options = minimalCreation();
        // The limit itself still reads.
        options[c.key] = Json(std::vector<Json>(webAuthnListLimit, c.elementValue));
        // A creation row fills one of the two lists and leaves the other empty, so the sum is the
        // size of the filled one, for example 64 + 0.
        const std::size_t read = c.creation
                                     ? registrationRequestFromJson(options).excludeCredentials.size() +
                                           registrationRequestFromJson(options).pubKeyCredParams.size()
                                     : assertionRequestFromJson(options, false).allowCredentials.size();
        EXPECT_EQ(read, webAuthnListLimit);
        options[c.key].push_back(c.elementValue);
        // The numbers are written out, so a change of webAuthnListLimit needs a change of this
        // text as well.
        const std::string message =
            std::string("Expected \"") + c.key + "\" to hold at most 64 entries, got 65";
        try {
            if (c.creation) {
                registrationRequestFromJson(options);
            } else {
                assertionRequestFromJson(options, false);
            }
            ADD_FAILURE() << "read 65 entries";
        } catch (const WebAuthnFormatError& error) {
            EXPECT_EQ(error.message().toStdString(), message);
        }
    }
    // A credential's transports are held to the same limit.
    Json options = minimalCreation();
    Json descriptor = element;
    // The allow list holds a single descriptor, well within its own limit, so only the 65
    // transports can cause the throw.
    descriptor["transports"] = Json(std::vector<Json>(webAuthnListLimit + 1, "internal"));
    options["allowCredentials"] = Json::array({descriptor});
    EXPECT_THROW(assertionRequestFromJson(options, true), WebAuthnFormatError);
}

// The automatic flag sets two fields together, the conditional mediation and
// preferImmediatelyAvailable. Everything else comes from the options alone.
TEST(WebAuthnRequestOptions, MediationFollowsAutomaticAndListsOnlyWhenGiven) {
    struct Case {
        const char* name;
        const char* options;
        bool automatic;
        PasskeyAssertionRequest expected;
    };
    PasskeyAssertionRequest full;
    full.challenge = "Y2g";
    full.rpId = "brenvik.test";
    full.timeoutMs = 60000;
    full.userVerification = QString("required");
    full.allowCredentials = {PasskeyCredentialDescriptor{"public-key", "Y3JlZA", {"internal"}}};
    full.prfFirst = QString("c2FsdA");
    // Copied from the explicit expectation, so the two differ in nothing but the fields set here.
    PasskeyAssertionRequest automaticFull = full;
    automaticFull.mediation = PasskeyMediation::conditional;
    automaticFull.preferImmediatelyAvailable = true;
    PasskeyAssertionRequest automaticEmpty;
    automaticEmpty.mediation = PasskeyMediation::conditional;
    automaticEmpty.preferImmediatelyAvailable = true;
    const char* fullText = R"({"challenge": "Y2g", "rpId": "brenvik.test", "timeout": 60000,
        "userVerification": "required", "allowCredentials": [{"type": "public-key", "id": "Y3JlZA",
        "transports": ["internal"]}], "extensions": {"prf": {"eval": {"first": "c2FsdA"}}}})";
    // An empty list, a value that is no list and no list at all give the same request. Unlike
    // "alg" above, a wrong kind is dropped silently here: the text "60000" is not turned into a
    // timeout.
    const std::vector<Case> cases = {
        {"explicit: the platform's sheet", fullText, false, full},
        {"automatic: conditional, this device only", fullText, true, automaticFull},
        {"nothing given", "{}", false, PasskeyAssertionRequest{}},
        {"nothing given, automatic", "{}", true, automaticEmpty},
        {"an empty allow list is any passkey", R"({"allowCredentials": []})", false,
         PasskeyAssertionRequest{}},
        {"allow list not a list", R"({"allowCredentials": {"id": "Y3JlZA"}})", false,
         PasskeyAssertionRequest{}},
        {"values of the wrong kind are left out",
         R"({"challenge": 5, "timeout": "60000", "userVerification": 1})", false, PasskeyAssertionRequest{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(assertionRequestFromJson(jsonOf(c.options), c.automatic), c.expected);
    }
}

// The dumped text is compared, so the order of the keys counts as well as their set. The
// registration's id is set but must not appear in its body, whereas the assertion's id must.
TEST(WebAuthnResults, BodiesHoldExactlyTheServiceKeys) {
    platform::PasskeyRegistration registration;
    registration.id = "Y3JlZA";
    registration.clientDataJSON = "Y2Q";
    registration.attestationObject = "YW8";
    EXPECT_EQ(platform::dumpJson(registrationResultJson(registration)),
              R"({"clientDataJSON":"Y2Q","attestationObject":"YW8"})");

    platform::PasskeyAssertion assertion;
    assertion.id = "Y3JlZA";
    assertion.clientDataJSON = "Y2Q";
    assertion.authenticatorData = "YWQ";
    assertion.signature = "c2ln";
    // The user handle stays on the device.
    assertion.userHandle = "YWNjdF9vd25lcg";
    EXPECT_EQ(platform::dumpJson(assertionResultJson(assertion)),
              R"({"id":"Y3JlZA","clientDataJSON":"Y2Q","authenticatorData":"YWQ","signature":"c2ln"})");
}
