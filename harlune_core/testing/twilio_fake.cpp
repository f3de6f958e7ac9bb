/*
 * Plays Twilio's REST API on a loopback port, keeping the account's contents in JSON lists that
 * tests can fill and read directly. Every GET, POST or DELETE goes through answer(), which records
 * the call, checks its authentication, then uses up a matching fault or hands over to route().
 * route() picks the resource by the parts of the path, changes the lists and builds the reply,
 * with page() cutting list answers into linked pages. Sids from newSid() tie the lists together,
 * and entryWithSid() finds records by them.
 */
#include "harlune_core/testing/twilio_fake.h"

#include "platform/http/router.h"

#include <QUrlQuery>

namespace harlune::testing {
namespace {

using platform::http::Response;

// The status is given twice, as the HTTP status and inside the body.
Response twilioError(int status, int code, const QString& message) {
    return Response::json(Json{{"code", code},
                               {"message", platform::toStdString(message)},
                               {"more_info", "https://www.twilio.com/docs/errors/" + std::to_string(code)},
                               {"status", status}},
                          status);
}

Response twilioNotFound(const QString& path) {
    return twilioError(404, 20404, QStringLiteral("The requested resource %1 was not found").arg(path));
}

// Plus signs must become spaces before the percent escapes are decoded: "a%2Bb+c" gives "a+b c".
// In the other order the decoded plus would turn into a space as well.
QString formFieldDecode(QByteArray text) {
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

// An empty body splits into one empty pair, which is skipped, so it yields no fields. Only the
// first '=' separates name from value: "a=b=c" gives the value "b=c". Repeated names are all kept,
// in the order sent.
platform::http::FormFields parseFormBody(const QByteArray& body) {
    platform::http::FormFields fields;
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        fields.append({formFieldDecode(pair.left(equals)),
                       equals < 0 ? QString() : formFieldDecode(pair.mid(equals + 1))});
    }
    return fields;
}

// Returns a pointer into the list itself, so changes through it are stored. Adding to the list can
// move its entries, so don't keep the pointer across a push_back.
Json* entryWithSid(Json& list, const QString& sid) {
    for (Json& entry : list) {
        if (platform::stringOf(entry["sid"]) == sid)
            return &entry;
    }
    return nullptr;
}

std::string jsonText(const QString& value) {
    return platform::toStdString(value);
}

} // namespace

// The first field of that name wins. A missing field and an empty one both come back as an empty
// string.
QString TwilioFake::Call::field(const QString& name) const {
    for (const auto& [key, value] : form) {
        if (key == name)
            return value;
    }
    return {};
}

// The whole expected header is built once and later compared as it stands: user "u" with secret
// "p" gives "Basic dTpw".
TwilioFake::TwilioFake(QString accountSid, QString user, QString secret)
    : _accountSid(std::move(accountSid))
    , _expectedAuth("Basic " + (user + u':' + secret).toUtf8().toBase64()) {
    platform::http::Router router;
    // One catch-all path per method, so unknown paths also reach answer() and are recorded. The
    // handler captures `this`, which ties the server to this object's address.
    for (const char* method : {"GET", "POST", "DELETE"}) {
        router.add(method, QStringLiteral("/{path...}"),
                   [this](platform::http::Request request) { return answer(std::move(request)); });
    }
    _server = std::make_unique<platform::http::HttpServer>(std::move(router));
    // Port 0 lets the system choose a free port; url() reads back which one it was.
    _server->listen(QHostAddress::LocalHost, 0);
}

TwilioFake::~TwilioFake() = default;

QUrl TwilioFake::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_server->port()));
}

// route() checks the same prefix part by part, so the two must change together.
QString TwilioFake::accountPath() const {
    return QStringLiteral("/2010-04-01/Accounts/") + _accountSid;
}

void TwilioFake::failNext(const QByteArray& method, const QString& pathEnd, Response answer) {
    failNext(method, pathEnd, [answer](const Call&) { return answer; });
}

// Each fault serves one request. Several that match the same request are used in the order they
// were added.
void TwilioFake::failNext(const QByteArray& method, const QString& pathEnd, Fault fault) {
    _faults.emplace_back(method, pathEnd, std::move(fault));
}

// Counts refused and faulted requests too, since calls are recorded before either is decided. The
// path must end with the text: "/Trunks" finds "/v1/Trunks" but not "/v1/Trunks/TK1".
std::vector<TwilioFake::Call> TwilioFake::callsTo(const QByteArray& method, const QString& pathEnd) const {
    std::vector<Call> found;
    for (const Call& call : _calls) {
        if (call.method == method && call.path.endsWith(pathEnd))
            found.push_back(call);
    }
    return found;
}

// The prefix is followed by the counter as 32 hexadecimal digits, padded with zeros. All kinds
// share the counter, so if the first trunk's sid ends in 1, a number added next ends in 2, and the
// tenth sid ends in "a".
QString TwilioFake::newSid(const char* prefix) {
    return QLatin1String(prefix) + QStringLiteral("%1").arg(++_lastSid, 32, 16, QLatin1Char('0'));
}

QString TwilioFake::addTrunk(const QString& friendlyName, const QString& domainName) {
    const QString sid = newSid("TK");
    trunks.push_back(Json{{"sid", jsonText(sid)},
                          {"friendly_name", jsonText(friendlyName)},
                          {"domain_name", jsonText(domainName)}});
    return sid;
}

QString TwilioFake::addDomain(const QString& friendlyName, const QString& domainName) {
    const QString sid = newSid("SD");
    domains.push_back(Json{{"sid", jsonText(sid)},
                           {"friendly_name", jsonText(friendlyName)},
                           {"domain_name", jsonText(domainName)}});
    return sid;
}

// An empty trunkSid is stored as null. Otherwise the link is written in two places, the number's
// own record and trunkNumbers; whether such a trunk exists is not checked.
QString TwilioFake::addNumber(const QString& phoneNumber, const QString& voiceUrl, const QString& voiceMethod,
                              const QString& trunkSid) {
    const QString sid = newSid("PN");
    numbers.push_back(Json{{"sid", jsonText(sid)},
                           {"phone_number", jsonText(phoneNumber)},
                           {"voice_url", jsonText(voiceUrl)},
                           {"voice_method", jsonText(voiceMethod)},
                           {"trunk_sid", trunkSid.isEmpty() ? Json() : Json(jsonText(trunkSid))}});
    if (!trunkSid.isEmpty())
        trunkNumbers[trunkSid].insert(sid);
    return sid;
}

// Null when no number has that sid. The pointer holds until `numbers` grows.
Json* TwilioFake::number(const QString& sid) {
    return entryWithSid(numbers, sid);
}

QCoro::Task<Response> TwilioFake::answer(platform::http::Request request) {
    Call call;
    call.method = request.method();
    call.path = request.path();
    const qsizetype mark = request.target().indexOf('?');
    call.query = mark < 0 ? QByteArray() : request.target().mid(mark + 1);
    call.authorization = request.header("Authorization");
    call.contentType = request.header("Content-Type");
    call.form = parseFormBody(request.body());
    // Recorded ahead of every check, so tests also see the requests that are turned away.
    _calls.push_back(call);

    // Comes before the faults, so a request with the wrong credentials does not use one up.
    if (call.authorization != _expectedAuth)
        co_return twilioError(401, 20003, QStringLiteral("Authenticate"));
    for (auto fault = _faults.begin(); fault != _faults.end(); ++fault) {
        if (std::get<0>(*fault) == call.method && call.path.endsWith(std::get<1>(*fault))) {
            // Copied out because erasing destroys the stored entry. The entry is gone before the
            // fault runs, so a fault may itself call failNext() without disturbing this loop.
            const Fault chosen = std::get<2>(*fault);
            _faults.erase(fault);
            Response response = chosen(call);
            co_return response;
        }
    }
    co_return route(request, call);
}

Response TwilioFake::page(const platform::http::Request& request, const char* key, const Json& items,
                          bool trunkingStyle) const {
    QUrlQuery query(QString::fromUtf8(request.target().mid(request.target().indexOf('?') + 1)));
    // Without a '?', indexOf gives -1 and the line above has read the whole target as a query, so
    // it is thrown away here.
    if (!request.target().contains('?'))
        query.clear();
    // Pages count from 0, and a missing Page converts to 0 as well.
    const int number = query.queryItemValue(QStringLiteral("Page")).toInt();
    // Both are taken out and set anew for the next link, while other parameters, such as a
    // PhoneNumber filter, carry over to it. The page size asked for is ignored in favour of
    // pageSize.
    query.removeAllQueryItems(QStringLiteral("Page"));
    query.removeAllQueryItems(QStringLiteral("PageSize"));

    Json slice = Json::array();
    // With 120 entries and a pageSize of 50, page 2 starts at 100 and holds the last 20. Since 150
    // is not below 120, it gets no next link. A page past the end is an empty array.
    const std::size_t first = std::size_t(number) * std::size_t(pageSize);
    for (std::size_t i = first; i < items.size() && i < first + std::size_t(pageSize); ++i)
        slice.push_back(items[i]);

    // A forced link is sent as it stands, even on the last page.
    QString next = forcedNextPage;
    if (next.isEmpty() && first + std::size_t(pageSize) < items.size()) {
        query.addQueryItem(QStringLiteral("Page"), QString::number(number + 1));
        query.addQueryItem(QStringLiteral("PageSize"), QString::number(pageSize));
        next = request.path() + u'?' + query.toString(QUrl::FullyEncoded);
        // Trunking lists link with a whole URL, account lists with a path from the root.
        if (trunkingStyle)
            next = url().toString() + next;
    }
    // A null link tells the client that this was the last page.
    const Json link = next.isEmpty() ? Json() : Json(jsonText(next));
    Json body{{key, slice}};
    if (trunkingStyle)
        body["meta"] = Json{{"page", number}, {"page_size", pageSize}, {"next_page_url", link}};
    else
        body["next_page_uri"] = link, body["page"] = number;
    return Response::json(body);
}

Response TwilioFake::route(const platform::http::Request& request, const Call& call) {
    // The leading slash makes an empty first part, which is dropped: "/v1/Trunks/TK1" becomes
    // "v1", "Trunks", "TK1". Each branch below checks the number of parts before it indexes them.
    QStringList parts = call.path.split(u'/');
    parts.removeFirst();
    const QByteArray& method = call.method;

    if (parts.size() >= 2 && parts[0] == u"v1" && parts[1] == u"Trunks") {
        parts = parts.mid(2);
        if (parts.isEmpty() && method == "GET")
            return page(request, "trunks", trunks, true);
        if (parts.isEmpty() && method == "POST") {
            const QString sid = addTrunk(call.field(QStringLiteral("FriendlyName")),
                                         call.field(QStringLiteral("DomainName")));
            return Response::json(*entryWithSid(trunks, sid), 201);
        }
        // Turns away unknown trunks for all the routes below. The isEmpty() test has to come
        // first, as it guards parts[0].
        if (parts.isEmpty() || !entryWithSid(trunks, parts[0]))
            return twilioNotFound(call.path);
        const QString trunk = parts[0];
        if (parts.size() == 2 && parts[1] == u"CredentialLists" && method == "POST") {
            const QString list = call.field(QStringLiteral("CredentialListSid"));
            if (!entryWithSid(credentialLists, list))
                return twilioError(400, 20001, QStringLiteral("Credential list %1 not found").arg(list));
            // The link between list and trunk is only answered, not stored; a test can find it in
            // calls().
            return Response::json(Json{{"sid", jsonText(list)}, {"trunk_sid", jsonText(trunk)}}, 201);
        }
        if (parts.size() == 2 && parts[1] == u"PhoneNumbers" && method == "POST") {
            const QString sid = call.field(QStringLiteral("PhoneNumberSid"));
            Json* record = number(sid);
            if (!record)
                return twilioError(400, 20001, QStringLiteral("Phone number %1 not found").arg(sid));
            // A set, so adding the same number again changes nothing and still answers 201.
            trunkNumbers[trunk].insert(sid);
            (*record)["trunk_sid"] = jsonText(trunk);
            return Response::json(*record, 201);
        }
        if (parts.size() == 3 && parts[1] == u"PhoneNumbers" && method == "DELETE") {
            // erase() returns 0 when the number is not on this trunk, which gives 404. Any sid a
            // test puts into trunkNumbers by hand needs a record in `numbers`, because that record
            // is updated next.
            if (!trunkNumbers[trunk].erase(parts[2]))
                return twilioNotFound(call.path);
            (*number(parts[2]))["trunk_sid"] = nullptr;
            return Response::empty(204);
        }
        return twilioNotFound(call.path);
    }

    // Another account's sid gets 404 even with the right credentials. At least four parts means
    // that something follows the account.
    if (parts.size() < 4 || parts[0] != u"2010-04-01" || parts[1] != u"Accounts" || parts[2] != _accountSid)
        return twilioNotFound(call.path);
    parts = parts.mid(3);
    const QString joined = parts.join(u'/');

    if (joined == u"IncomingPhoneNumbers.json" && method == "GET") {
        // The filter matches whole numbers only and runs before paging, so pages count just the
        // matches.
        const QString wanted = request.queryValue(QStringLiteral("PhoneNumber"));
        Json matching = Json::array();
        for (const Json& entry : numbers) {
            if (wanted.isEmpty() || platform::stringOf(entry["phone_number"]) == wanted)
                matching.push_back(entry);
        }
        return page(request, "incoming_phone_numbers", matching, false);
    }
    if (parts.size() == 2 && parts[0] == u"IncomingPhoneNumbers" && method == "POST") {
        QString sid = parts[1];
        // "PN1.json" becomes "PN1". The suffix is cut before it is checked, so the condition below
        // also tests that it was there. Both voice fields are then overwritten, with an empty
        // string for one that was not sent.
        sid.chop(int(qstrlen(".json")));
        Json* record = number(sid);
        if (!record || !parts[1].endsWith(u".json"))
            return twilioNotFound(call.path);
        (*record)["voice_url"] = jsonText(call.field(QStringLiteral("VoiceUrl")));
        (*record)["voice_method"] = jsonText(call.field(QStringLiteral("VoiceMethod")));
        return Response::json(*record);
    }
    if (joined == u"SIP/Domains.json" && method == "GET")
        return page(request, "domains", domains, false);
    if (joined == u"SIP/Domains.json" && method == "POST") {
        const QString sid =
            addDomain(call.field(QStringLiteral("FriendlyName")), call.field(QStringLiteral("DomainName")));
        // Refers to the stored entry, so the fields added here show up in later lists. Domains
        // that a test makes with addDomain() alone lack them.
        Json& domain = *entryWithSid(domains, sid);
        domain["sip_registration"] = call.field(QStringLiteral("SipRegistration")) == u"true";
        domain["voice_url"] = jsonText(call.field(QStringLiteral("VoiceUrl")));
        domain["voice_method"] = jsonText(call.field(QStringLiteral("VoiceMethod")));
        return Response::json(domain, 201);
    }
    if (parts.size() == 6 && parts[0] == u"SIP" && parts[1] == u"Domains" && parts[3] == u"Auth" &&
        parts[5] == u"CredentialListMappings.json" && method == "POST") {
        if (!entryWithSid(domains, parts[2]) || (parts[4] != u"Registrations" && parts[4] != u"Calls"))
            return twilioNotFound(call.path);
        const QString list = call.field(QStringLiteral("CredentialListSid"));
        if (!entryWithSid(credentialLists, list))
            return twilioError(400, 20001, QStringLiteral("Credential list %1 not found").arg(list));
        // The key includes the kind, so one list can be mapped to a domain once for Registrations
        // and once for Calls. insert() reports false for a repeat, which gives 409.
        if (!mappings.insert(parts[2] + u' ' + parts[4] + u' ' + list).second)
            return twilioError(409, 21232,
                               QStringLiteral("This credential list is already mapped to the domain"));
        return Response::json(Json{{"sid", jsonText(list)}}, 201);
    }
    if (joined == u"SIP/CredentialLists.json" && method == "POST") {
        const QString sid = newSid("CL");
        credentialLists.push_back(Json{
            {"sid", jsonText(sid)}, {"friendly_name", jsonText(call.field(QStringLiteral("FriendlyName")))}});
        return Response::json(credentialLists.back(), 201);
    }
    if (parts.size() == 4 && parts[0] == u"SIP" && parts[1] == u"CredentialLists" &&
        parts[3] == u"Credentials.json" && method == "POST") {
        if (!entryWithSid(credentialLists, parts[2]))
            return twilioNotFound(call.path);
        const QString sid = newSid("CR");
        // Of the posted fields only the username is stored here; the others can be read from the
        // recorded call's form.
        credentials.push_back(Json{{"sid", jsonText(sid)},
                                   {"credential_list_sid", jsonText(parts[2])},
                                   {"username", jsonText(call.field(QStringLiteral("Username")))}});
        return Response::json(credentials.back(), 201);
    }
    // A known path with an unsupported method ends here too, as 404.
    return twilioNotFound(call.path);
}

} // namespace harlune::testing
