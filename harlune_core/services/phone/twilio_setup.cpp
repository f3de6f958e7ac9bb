/*
 * Carries out multi-step account changes as sequences of awaited requests, in which later steps
 * use the SIDs returned by earlier ones. ensureTrunk fills in the trunk, SIP user, password and
 * credential list; claimNumber reads these from the settings to send a number's calls to a SIP
 * domain; releaseNumber puts back what claimNumber recorded. Settings travel by value and are
 * returned after the last request, so an exception hands the caller no partly updated copy, though
 * changes already made at Twilio remain. The trunk and the domain are looked up by friendly name
 * first, which lets a repeated run reuse them.
 */
#include "harlune_core/services/phone/twilio_setup.h"

#include "harlune_core/services/phone/twilio_fields.h"
#include "harlune_core/services/phone/twilio_names.h"
#include "harlune_core/services/voice_engine/phone_error.h"

namespace harlune {
namespace {

using platform::http::FormFields;
using twilio_fields::required;
using twilio_fields::text;

// The trunk and the SIP domain are found again on later runs by this name.
const QString kFriendlyName = QStringLiteral("Harlune");
// The same user name goes into the credential made by ensureTrunk and, through the stored
// "sipUser", into the address that claimNumber dials.
const QString kSipUser = QStringLiteral("harlune");

QByteArray encoded(const QString& id) {
    return QUrl::toPercentEncoding(id);
}

// Used where the query in the URL already narrows the list, so the first object in it is taken.
bool anyEntry(const Json&) {
    return true;
}

bool isOurs(const Json& entry) {
    return text(entry, "friendly_name") == kFriendlyName;
}

// The number's voice set-up before it was sent here: its URL, method and the trunk it was in.
Json earlierVoice(const Json& number) {
    const auto orNull = [&](const char* key) -> Json {
        const QString value = text(number, key);
        return value.isEmpty() ? Json() : Json(platform::toStdString(value));
    };
    // Empty values are stored as null. A number with the method "POST" and neither URL nor trunk
    // gives a null url, the method "POST" and a null trunk.
    return Json{
        {"url", orNull("voice_url")}, {"method", orNull("voice_method")}, {"trunk", orNull("trunk_sid")}};
}

QString dialTwiml(const QString& sipUser, const QString& domain) {
    return QStringLiteral("<Response><Dial answerOnBridge=\"true\" timeout=\"25\"><Sip>sip:") +
           sipUser.toHtmlEscaped() + u'@' + domain.toHtmlEscaped() +
           QStringLiteral(";transport=tls</Sip></Dial></Response>");
}

} // namespace

QCoro::Task<std::optional<Json>> TwilioSetup::ensureTrunk(Json settings) {
    // Both values are needed to skip the work. With either one missing, a new credential list and
    // password are made even if the trunk is found again.
    if (!text(settings, "sipDomain").isEmpty() && !text(settings, "sipPass").isEmpty())
        co_return std::nullopt;

    std::optional<Json> trunk = co_await findInList(settings, trunkingUrl({}), std::string("trunks"), isOurs);
    if (!trunk) {
        const FormFields fields{{QStringLiteral("FriendlyName"), kFriendlyName},
                                {QStringLiteral("DomainName"), twilioDomainName(_hosts.trunkDomainSuffix)}};
        trunk = co_await request(settings, QByteArrayLiteral("POST"), trunkingUrl({}), fields);
    }
    // Read from the answer in both cases, so a trunk found again keeps its own domain name instead
    // of getting a newly drawn one.
    const QString trunkSid = required(*trunk, "sid");
    const QString domain = required(*trunk, "domain_name");

    const FormFields listFields{{QStringLiteral("FriendlyName"), twilioCredentialListName()}};
    const Json list = co_await request(settings, QByteArrayLiteral("POST"),
                                       accountUrl(settings, "/SIP/CredentialLists.json"), listFields);
    const QString listSid = required(list, "sid");

    // Held in a variable because the credential sent to Twilio and the settings returned below
    // must carry the same value.
    const QString password = twilioSipPassword();
    const FormFields credential{{QStringLiteral("Username"), kSipUser},
                                {QStringLiteral("Password"), password}};
    co_await request(settings, QByteArrayLiteral("POST"),
                     accountUrl(settings, "/SIP/CredentialLists/" + encoded(listSid) + "/Credentials.json"),
                     credential);
    // The list belongs to the account until this request ties it to the trunk; it already holds
    // its credential by then.
    const FormFields link{{QStringLiteral("CredentialListSid"), listSid}};
    co_await request(settings, QByteArrayLiteral("POST"),
                     trunkingUrl("/" + encoded(trunkSid) + "/CredentialLists"), link);

    // Reached only when all the requests above have succeeded, so "sipDomain" and "sipPass", which
    // make the next call return early, stand for a finished trunk.
    settings["sipDomain"] = platform::toStdString(domain);
    settings["trunkSid"] = platform::toStdString(trunkSid);
    settings["sipUser"] = platform::toStdString(kSipUser);
    settings["sipPass"] = platform::toStdString(password);
    settings["credentialListSid"] = platform::toStdString(listSid);
    co_return settings;
}

QCoro::Task<Json> TwilioSetup::claimNumber(Json settings) {
    const QString number = text(settings, "number");
    // The number is percent-encoded because a bare plus sign in a query can be read as a space:
    // +447700900123 is sent as %2B447700900123.
    const std::optional<Json> record = co_await findInList(
        settings, accountUrl(settings, "/IncomingPhoneNumbers.json?PhoneNumber=" + encoded(number)),
        std::string("incoming_phone_numbers"), anyEntry);
    if (!record)
        throw PhoneError(number + QStringLiteral(" isn’t a number in this Twilio account."));
    const QString numberSid = required(*record, "sid");

    // A number already sent here keeps the set-up recorded the first time, never our own URL.
    const bool alreadyOurs = isOwnEchoTwimlet(_hosts.twimlets, text(*record, "voice_url"));
    std::optional<Json> previous;
    // A stored record wins over the number's present state. With none stored and the number
    // already pointing here, previous stays empty and no "previousVoice" is written.
    if (const auto stored = settings.find("previousVoice"); stored != settings.end() && !stored->is_null())
        previous = *stored;
    else if (!alreadyOurs)
        previous = earlierVoice(*record);

    // A stored domain skips the whole block, including the credential mappings.
    QString domain = text(settings, "regDomain");
    if (domain.isEmpty()) {
        std::optional<Json> found = co_await findInList(settings, accountUrl(settings, "/SIP/Domains.json"),
                                                        std::string("domains"), isOurs);
        if (!found) {
            // The domain exists for registration: its own voice URL answers with a Reject, so
            // calls placed into it by a registered client are turned away.
            const FormFields fields{
                {QStringLiteral("DomainName"), twilioDomainName(_hosts.sipDomainSuffix)},
                {QStringLiteral("FriendlyName"), kFriendlyName},
                {QStringLiteral("SipRegistration"), QStringLiteral("true")},
                {QStringLiteral("VoiceUrl"),
                 echoTwimletUrl(_hosts.twimlets, QStringLiteral("<Response><Reject/></Response>"))},
                {QStringLiteral("VoiceMethod"), QStringLiteral("GET")}};
            found = co_await request(settings, QByteArrayLiteral("POST"),
                                     accountUrl(settings, "/SIP/Domains.json"), fields);
        }
        const QString domainSid = required(*found, "sid");
        domain = required(*found, "domain_name");
        const FormFields mapping{{QStringLiteral("CredentialListSid"), text(settings, "credentialListSid")}};
        // Twilio keeps separate credential mappings for registering with a domain and for calling
        // through it, so the list is mapped once for each.
        static const char* const kUses[] = {"Registrations", "Calls"};
        for (const char* use : kUses) {
            // The try is inside the loop so that a mapping that already exists for the first use
            // does not keep the second from being made. The test relies on request putting
            // Twilio's own text into the error; other refusals go on to the caller.
            try {
                const QUrl url = accountUrl(settings, "/SIP/Domains/" + encoded(domainSid) + "/Auth/" + use +
                                                          "/CredentialListMappings.json");
                co_await request(settings, QByteArrayLiteral("POST"), url, mapping);
            } catch (const PhoneError& error) {
                // The mapping made on an earlier attempt is what we want.
                if (!error.message().contains(QStringLiteral("already")))
                    throw;
            }
        }
        // Set after both mappings. If one fails, the next run still sees no "regDomain", finds the
        // same domain by its friendly name and repeats the mappings.
        settings["regDomain"] = platform::toStdString(domain);
        settings["regDomainSid"] = platform::toStdString(domainSid);
    }

    const QString trunkSid = text(settings, "trunkSid");
    if (!trunkSid.isEmpty() && text(*record, "trunk_sid") == trunkSid) {
        // A number in the line's own trunk would take its calls there rather than at its voice URL.
        co_await request(settings, QByteArrayLiteral("DELETE"),
                         trunkingUrl("/" + encoded(trunkSid) + "/PhoneNumbers/" + encoded(numberSid)));
    }

    // The number is changed last, once the domain it will dial exists and accepts the credentials;
    // a failure in an earlier step leaves its voice URL as it was.
    const FormFields pointHere{
        {QStringLiteral("VoiceUrl"),
         echoTwimletUrl(_hosts.twimlets, dialTwiml(text(settings, "sipUser"), domain))},
        {QStringLiteral("VoiceMethod"), QStringLiteral("GET")}};
    co_await request(settings, QByteArrayLiteral("POST"),
                     accountUrl(settings, "/IncomingPhoneNumbers/" + encoded(numberSid) + ".json"),
                     pointHere);

    settings["inbound"] = true;
    // Without a new or stored record the key is left alone, so releaseNumber then works from an
    // empty one.
    if (previous)
        settings["previousVoice"] = *previous;
    settings["numberSid"] = platform::toStdString(numberSid);
    co_return settings;
}

QCoro::Task<Json> TwilioSetup::releaseNumber(Json settings) {
    const QString numberSid = text(settings, "numberSid");
    // A line without "numberSid" has no number to restore, so no request is sent and just the
    // "inbound" flag is cleared.
    if (!numberSid.isEmpty()) {
        const auto stored = settings.find("previousVoice");
        // A missing or null record becomes an empty object, which lets the lookups below run
        // without a special case.
        const Json previous = stored != settings.end() && stored->is_object() ? *stored : Json::object();
        QString method = text(previous, "method");
        // POST is Twilio's own default for a voice URL.
        if (method.isEmpty())
            method = QStringLiteral("POST");
        const FormFields restore{{QStringLiteral("VoiceUrl"), text(previous, "url")},
                                 {QStringLiteral("VoiceMethod"), method}};
        co_await request(settings, QByteArrayLiteral("POST"),
                         accountUrl(settings, "/IncomingPhoneNumbers/" + encoded(numberSid) + ".json"),
                         restore);
        const QString trunk = text(previous, "trunk");
        // claimNumber takes a number out of the line's own trunk, so a recorded trunk has to be
        // given the number again. This follows the voice URL because a number in a trunk takes its
        // calls there.
        if (!trunk.isEmpty()) {
            const FormFields putBack{{QStringLiteral("PhoneNumberSid"), numberSid}};
            co_await request(settings, QByteArrayLiteral("POST"),
                             trunkingUrl("/" + encoded(trunk) + "/PhoneNumbers"), putBack);
        }
    }
    // Only this flag changes; the number's SID, the recorded set-up and the registration domain
    // stay in the settings.
    settings["inbound"] = false;
    co_return settings;
}

} // namespace harlune
