/*
 * Turns the service's WebAuthn options into the platform's passkey requests, and the platform's
 * results back into JSON bodies. The two request readers pull fields through small helpers that
 * differ in strictness: some throw WebAuthnFormatError, some report absence, some skip bad
 * entries. References returned by the helpers point into the options, or into a static empty list,
 * so the options must outlive the read; the finished requests hold their own values. The code
 * keeps no changing state.
 */
#include "brenvik_app/src/cloud/webauthn_json.h"

#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

using platform::fields::member;

// The names the service's own error texts give the JSON kinds.
QString kindName(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return QStringLiteral("Null");
    case Json::value_t::string:
        return QStringLiteral("String");
    case Json::value_t::number_integer:
    // Signed and unsigned storage is a detail of the parser, so both count as "int".
    case Json::value_t::number_unsigned:
        return QStringLiteral("int");
    case Json::value_t::number_float:
        return QStringLiteral("double");
    case Json::value_t::boolean:
        return QStringLiteral("bool");
    case Json::value_t::array:
        return QStringLiteral("List");
    case Json::value_t::object:
        return QStringLiteral("Map");
    // Reached by the remaining kinds, such as binary and discarded values.
    default:
        return QStringLiteral("Object");
    }
}

// Builds the error and leaves the throw to the caller. The three texts go into one arg call, so a
// percent sign inside a key is not taken for another placeholder.
WebAuthnFormatError expected(const char* key, const char* kind, const Json& found) {
    return WebAuthnFormatError(QStringLiteral("Expected \"%1\" to be a %2, got %3")
                                   .arg(QLatin1String(key), QLatin1String(kind), kindName(found)));
}

const Json& requiredMap(const Json& options, const char* key) {
    const Json& value = member(options, key);
    if (!value.is_object())
        throw expected(key, "Map", value);
    return value;
}

// A list or nothing; over-long lists fail rather than reach the authenticator.
const Json& listOf(const Json& object, const char* key) {
    // Static because the function returns a reference; a local empty list would be gone before the
    // caller's loop began.
    static const Json none = Json::array();
    const Json& value = member(object, key);
    // A value of another kind counts as an empty list, not as an error.
    if (!value.is_array())
        return none;
    // 64 entries pass and 65 throw. The raw size counts, so entries a caller would skip still use
    // up the limit.
    if (value.size() > webAuthnListLimit)
        throw WebAuthnFormatError(QStringLiteral("Expected \"%1\" to hold at most %2 entries, got %3")
                                      .arg(QLatin1String(key))
                                      .arg(webAuthnListLimit)
                                      .arg(value.size()));
    return value;
}

// Leaves a missing or non-text value to stringOf. Use optionalWebauthnText where absence must stay
// distinct from an empty text.
QString textOf(const Json& object, const char* key) {
    return platform::stringOf(member(object, key));
}

std::optional<QString> optionalWebauthnText(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_string())
        return std::nullopt;
    return platform::stringOf(value);
}

std::optional<qint64> optionalWhole(const Json& object, const char* key) {
    // is_number covers floats too, so a timeout written with a decimal part is still read and then
    // made whole.
    const Json& value = member(object, key);
    if (!value.is_number())
        return std::nullopt;
    return platform::fields::truncatedInteger(value);
}

// Reads "excludeCredentials" and "allowCredentials" alike. An over-long list throws, whether it is
// the outer one or the "transports" of a single entry.
std::vector<platform::PasskeyCredentialDescriptor> descriptorsOf(const Json& options, const char* key) {
    std::vector<platform::PasskeyCredentialDescriptor> descriptors;
    for (const Json& element : listOf(options, key)) {
        if (!element.is_object())
            continue;
        platform::PasskeyCredentialDescriptor descriptor;
        descriptor.type = textOf(element, "type");
        descriptor.id = textOf(element, "id");
        for (const Json& transport : listOf(element, "transports")) {
            // Drops just this transport; the descriptor itself is kept.
            if (transport.is_string())
                descriptor.transports.append(platform::stringOf(transport));
        }
        descriptors.push_back(std::move(descriptor));
    }
    return descriptors;
}

std::vector<platform::PasskeyCredentialParameter> parametersOf(const Json& options) {
    std::vector<platform::PasskeyCredentialParameter> parameters;
    for (const Json& element : listOf(options, "pubKeyCredParams")) {
        if (!element.is_object())
            continue;
        const Json& alg = member(element, "alg");
        // Stricter than the skip above: an object whose "alg" is a text fails the whole read with:
        // Expected "alg" to be a num, got String.
        if (!alg.is_number())
            throw expected("alg", "num", alg);
        parameters.push_back(
            {.type = textOf(element, "type"), .alg = platform::fields::truncatedInteger(alg)});
    }
    return parameters;
}

// Without an "authenticatorSelection" object the result is empty. With one, even an empty one, the
// defaults below are filled in.
std::optional<platform::PasskeyAuthenticatorSelection> selectionOf(const Json& options) {
    const Json& given = member(options, "authenticatorSelection");
    if (!given.is_object())
        return std::nullopt;
    platform::PasskeyAuthenticatorSelection selection;
    selection.authenticatorAttachment = optionalWebauthnText(given, "authenticatorAttachment");
    // The kind is tested first because get<bool> throws on anything but a boolean. A text "true"
    // therefore counts as false.
    selection.requireResidentKey =
        member(given, "requireResidentKey").is_boolean() && member(given, "requireResidentKey").get<bool>();
    // An explicit "residentKey" wins. Otherwise the older flag decides, so `requireResidentKey`
    // must be set before this point: true gives "required", false or absent gives "discouraged".
    const std::optional<QString> residentKey = optionalWebauthnText(given, "residentKey");
    if (residentKey)
        selection.residentKey = *residentKey;
    else
        selection.residentKey =
            selection.requireResidentKey ? QStringLiteral("required") : QStringLiteral("discouraged");
    selection.userVerification =
        optionalWebauthnText(given, "userVerification").value_or(QStringLiteral("preferred"));
    return selection;
}

// "extensions" → "prf" → "eval" → "first", each level an object: the one extension passed on.
std::optional<QString> prfFirstOf(const Json& options) {
    // No level is checked here; the chain relies on member to cope with an absent one. The result
    // is empty unless "first" is a text.
    const Json& prf = member(member(options, "extensions"), "prf");
    return optionalWebauthnText(member(prf, "eval"), "first");
}

} // namespace

platform::PasskeyRegistrationRequest registrationRequestFromJson(const Json& options) {
    // Both objects are checked before any list, so a bad "rp" or "user" is reported ahead of an
    // over-long list or a bad "alg".
    const Json& rp = requiredMap(options, "rp");
    const Json& user = requiredMap(options, "user");
    platform::PasskeyRegistrationRequest request;
    request.challenge = textOf(options, "challenge");
    request.rpName = textOf(rp, "name");
    request.rpId = textOf(rp, "id");
    request.userDisplayName = textOf(user, "displayName");
    request.userName = textOf(user, "name");
    request.userId = textOf(user, "id");
    request.excludeCredentials = descriptorsOf(options, "excludeCredentials");
    request.authenticatorSelection = selectionOf(options);
    request.pubKeyCredParams = parametersOf(options);
    request.timeoutMs = optionalWhole(options, "timeout");
    request.attestation = optionalWebauthnText(options, "attestation");
    request.prfFirst = prfFirstOf(options);
    return request;
}

// Needs no nested object, so of the checks in this code just the list limit can throw. An absent
// "userVerification" stays absent here, whereas selectionOf fills in "preferred".
platform::PasskeyAssertionRequest assertionRequestFromJson(const Json& options, bool automatic) {
    platform::PasskeyAssertionRequest request;
    request.challenge = textOf(options, "challenge");
    request.rpId = textOf(options, "rpId");
    request.timeoutMs = optionalWhole(options, "timeout");
    request.userVerification = optionalWebauthnText(options, "userVerification");
    request.allowCredentials = descriptorsOf(options, "allowCredentials");
    request.prfFirst = prfFirstOf(options);
    // `automatic` drives two settings that belong together: conditional mediation and the
    // preference for passkeys at hand.
    request.mediation =
        automatic ? platform::PasskeyMediation::conditional : platform::PasskeyMediation::ordinary;
    request.preferImmediatelyAvailable = automatic;
    return request;
}

Json registrationResultJson(const platform::PasskeyRegistration& registration) {
    return Json{{"clientDataJSON", platform::toStdString(registration.clientDataJSON)},
                {"attestationObject", platform::toStdString(registration.attestationObject)}};
}

// Carries the credential's "id" as well, which registrationResultJson leaves out.
Json assertionResultJson(const platform::PasskeyAssertion& assertion) {
    return Json{{"id", platform::toStdString(assertion.id)},
                {"clientDataJSON", platform::toStdString(assertion.clientDataJSON)},
                {"authenticatorData", platform::toStdString(assertion.authenticatorData)},
                {"signature", platform::toStdString(assertion.signature)}};
}

} // namespace brenvik
