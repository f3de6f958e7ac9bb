// The support desk: a signed-in person's support tickets ("/api/support"), each a conversation of text,
// voice clips (WAV, kept with a transcript) and photos (JPEG or PNG) with the support team. The first
// message opens a ticket. Olivia Owen (acct_owner) starts with 51 tickets, one more than a page: the newest,
// #51, is answered and holds 60 messages (more than a page of them), the oldest, #1, is closed. Tests add
// the team's replies and set statuses through "/_standin/support/{id}/...".

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace cloud_standin {

namespace {
namespace support_routes {

using platform::http::Request;
using platform::http::Response;

// Keeps an in-memory support desk and answers two sets of routes over it: one for signed-in
// people, one for tests that act as the team. A handler first finds its ticket, through ownTicket
// for a person or controlTicket for a test, then checks the input, and adds any message through
// store, which numbers it and dates the ticket. Both sets share the one desk from supportDesk, so
// a reply added by a test shows in the person's next listing. Errors leave the handlers as
// exceptions.
constexpr qsizetype kSupportPage = 50;
// Counted in UTF-16 units, as QString does, after trimming. The error text in personMessage spells
// out 4000 too, so the two must change together.
constexpr qsizetype kLongestText = 4000;
constexpr qsizetype kLongestPage = 200;
constexpr qsizetype kLongestVersion = 40;
constexpr qsizetype kLongestSender = 80;
// Measured on the decoded bytes. 10485760 bytes become 13981016 characters of base64, which still
// fits in kLargestBody (15728640) with room for the other members.
constexpr qint64 kLargestPhoto = 10 * 1024 * 1024;
// A voice clip of two minutes of 16 kHz 16-bit mono, with room to spare.
constexpr qint64 kLargestClip = 8 * 1024 * 1024;
// A photo at the limit in base64, with the other members.
constexpr qint64 kLargestBody = 15 * 1024 * 1024;
// Bounds that keep the stand-in's memory small whatever a test or a client sends.
constexpr std::size_t kMostTickets = 2000;
// Per ticket. Past it store drops the oldest message rather than refusing the new one.
constexpr std::size_t kMostMessages = 500;
// Must equal the id of the account that signs in, since ownTicket and listTickets compare account
// ids to decide whose ticket it is.
const char* const kSeededPerson = "acct_owner";
const char* const kTeamSender = "Sam from Brenvik support";

// One entry of a ticket's conversation. The id stays 0 until store assigns it; voiceMs is set for
// voice clips, and media with mediaType for clips and photos.
struct SupportMessage {
    qint64 id = 0;
    // True for the person who owns the ticket, false for the team. markRead relies on it to stamp
    // only the team's messages.
    bool fromDriver = true;
    QString kind = QStringLiteral("text");
    QString body{};
    QString at{};
    std::optional<QString> sender{};
    // When the person read a team message; unset means unread. It stays unset on the person's own
    // messages.
    std::optional<QString> readAt{};
    std::optional<qint64> voiceMs{};
    QByteArray media{};
    QByteArray mediaType{};
};

// A conversation and its state. The messages stay in rising id order because store appends with a
// growing number, and the paging in listMessages depends on that order.
struct SupportTicket {
    qint64 id = 0;
    QString account{};
    QString status = QStringLiteral("open");
    QString updatedAt{};
    // What the first message said about where it came from.
    QString app{};
    QString version{};
    QString page{};
    std::optional<QString> tenant{};
    std::vector<SupportMessage> messages{};
};

// All tickets of all people. The map keeps them sorted by number, which gives listTickets its
// order, and its nodes do not move when others are added, so a reference to a ticket stays good;
// nothing here removes one.
struct SupportDesk {
    std::map<qint64, SupportTicket> tickets{};
    // New numbers start well above the seeded ones (tickets up to 51, messages up to 62), so the
    // two cannot collide and a new ticket sorts as the newest.
    qint64 nextTicket = 1001;
    qint64 nextMessage = 10001;
};

// Converts to UTC first, so the text ends in "Z" and has whole seconds, such as
// "2027-01-02T12:00:00Z".
QString supportIso(const QDateTime& at) {
    return at.toUTC().toString(Qt::ISODate);
}

// Builds the same desk on each run: dates hang on a fixed moment, not on the clock, so tests can
// expect exact values.
SupportDesk seededDesk() {
    SupportDesk desk;
    const QDateTime newest(QDate(2027, 1, 2), QTime(12, 0), Qt::UTC);
    // Runs on across tickets: #51 takes 1 to 60 and #1 takes 61 and 62.
    qint64 message = 1;
    // The newest first, so that its messages are numbered 1 to 60.
    for (qint64 id = 51; id >= 1; --id) {
        SupportTicket ticket;
        ticket.id = id;
        ticket.account = QLatin1String(kSeededPerson);
        ticket.status = id == 51  ? QStringLiteral("answered")
                        : id == 1 ? QStringLiteral("closed")
                                  : QStringLiteral("open");
        // One hour apart by number: #51 is at 2027-01-02 12:00 and #1, 50 hours earlier, at
        // 2026-12-31 10:00.
        ticket.updatedAt = supportIso(newest.addSecs(-3600 * (51 - id)));
        ticket.app = QStringLiteral("business");
        ticket.version = QStringLiteral("0.1");
        ticket.page = QStringLiteral("Orders");
        // The tickets from 2 to 50 hold no messages; they are there to fill the list.
        const int count = id == 51 ? 60 : id == 1 ? 2 : 0;
        for (int i = 1; i <= count; ++i) {
            SupportMessage entry;
            entry.id = message++;
            // The person writes first; the team answers every message.
            entry.fromDriver = i % 2 == 1;
            entry.body = entry.fromDriver ? QStringLiteral("Question %1 about ticket %2.").arg(i).arg(id)
                                          : QStringLiteral("Answer %1 on ticket %2.").arg(i).arg(id);
            // Messages are a minute apart and the last one falls on the ticket's updatedAt: in
            // #51, message 60 is at 12:00 and message 1 at 11:01.
            entry.at = supportIso(newest.addSecs(-3600 * (51 - id) - 60 * (count - i)));
            if (!entry.fromDriver)
                entry.sender = QLatin1String(kTeamSender);
            ticket.messages.push_back(std::move(entry));
        }
        desk.tickets.emplace(id, std::move(ticket));
    }
    return desk;
}

// Process-wide: the stand-in serves one set of people.
SupportDesk& supportDesk() {
    // Seeded on first use and kept until the process ends. It does not hang on a CloudState, so
    // two states in one process would see the same tickets.
    static SupportDesk desk = seededDesk();
    return desk;
}

// The optional members start as null and are filled in below, so a client finds every key in each
// message. The media bytes are left out; the media route serves them.
Json messageJson(const SupportMessage& message) {
    Json json{{"id", message.id},
              {"from_driver", message.fromDriver},
              {"kind", message.kind.toStdString()},
              {"body", message.body.toStdString()},
              {"at", message.at.toStdString()},
              {"sender", nullptr},
              {"read_at", nullptr},
              {"voice_ms", nullptr}};
    if (message.sender)
        json["sender"] = message.sender->toStdString();
    if (message.readAt)
        json["read_at"] = message.readAt->toStdString();
    if (message.voiceMs)
        json["voice_ms"] = *message.voiceMs;
    return json;
}

// A ticket or message number in a path or query: digits only.
std::optional<qint64> supportNumber(const QString& text) {
    // Fifteen digits at most keep the value far below the limit of qint64, so toLongLong cannot
    // overflow. Signs, spaces inside and an empty text do not match.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

qint64 pathNumber(const Request& request, const char* name) {
    const std::optional<qint64> number = supportNumber(request.param(QLatin1String(name)));
    if (!number)
        throw badRequest(QStringLiteral("\"%1\" must be a number.").arg(QLatin1String(name)), name);
    return *number;
}

// A missing and an empty "before" both mean the newest page; anything else that is not a number is
// refused rather than ignored.
std::optional<qint64> beforeOf(const Request& request) {
    const QString text = request.queryValue(QStringLiteral("before"));
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<qint64> before = supportNumber(text);
    if (!before)
        throw badRequest(QStringLiteral("\"before\" must be a number."), "before");
    return before;
}

// The caller's own ticket; 404 for an unknown one or another person's.
SupportTicket& ownTicket(CloudState& state, const Request& request) {
    // The caller is checked before the number is read, so a request without a valid sign-in learns
    // nothing about the ticket.
    const Caller caller = requireBearer(state, request);
    const qint64 id = pathNumber(request, "id");
    const auto found = supportDesk().tickets.find(id);
    // Another person's ticket gets the same answer as an unknown one, so the reply does not tell
    // that it exists.
    if (found == supportDesk().tickets.end() || found->second.account != caller.account.id)
        throw notFound();
    return found->second;
}

// The strict standard base64 of a member; nullopt when it is not.
std::optional<QByteArray> strictBase64(const Json& body, const char* key) {
    const std::optional<QString> text = optionalText(body, key);
    if (!text || text->isEmpty())
        return std::nullopt;
    // Without the abort flag Qt skips characters outside the alphabet and decodes the rest. A
    // character beyond Latin-1 becomes "?" in toLatin1, which is outside the alphabet as well, so
    // it also fails here.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An empty result counts as a failure, so callers get at least one byte.
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

// A RIFF/WAVE file of PCM whose sizes agree with its bytes: the RIFF size, a "fmt " chunk and a "data"
// chunk that ends the file. Answers the data's length in milliseconds, or nullopt for a file that lies.
std::optional<qint64> wavClipMs(const QByteArray& wav) {
    // Neither reader checks bounds, so the range must be tested before each call. They read byte
    // by byte order and alignment aside, so any offset will do.
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    // The length test has to come first, since u32(4) reads into the array. 44 bytes is the
    // smallest layout taken: 12 of RIFF header, 24 of "fmt " chunk and 8 of "data" header. The
    // sums are done in qint64 so that no 32-bit size can wrap.
    if (wav.size() < 44 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE" ||
        qint64(u32(4)) != qint64(wav.size()) - 8)
        return std::nullopt;
    std::optional<quint32> byteRate;
    // Walks the chunks after the RIFF header; the condition ensures that the 8 bytes of a chunk's
    // id and size are there to read.
    for (qsizetype at = 12; at + 8 <= wav.size();) {
        const QByteArray id = wav.mid(at, 4);
        const qint64 size = u32(at + 4);
        // A chunk that claims more bytes than remain ends the check, which also keeps the reads
        // inside "fmt " within the array.
        if (at + 8 + size > wav.size())
            return std::nullopt;
        if (id == "fmt ") {
            // Format code 1 is plain PCM. The 16 bytes are needed for the byte rate, which sits 8
            // bytes into the chunk's content.
            if (size < 16 || u16(at + 8) != 1)
                return std::nullopt;
            byteRate = u32(at + 16);
        } else if (id == "data") {
            // The byte rate divides below, so "fmt " must have come before "data" and must not
            // give zero.
            if (!byteRate || *byteRate == 0 || at + 8 + size != wav.size())
                return std::nullopt;
            // For a 32044-byte file with a 16-byte "fmt " chunk, "data" starts at 36 and holds
            // 32000 bytes; 36 + 8 + 32000 is the file's size, and at 32000 bytes a second the
            // answer is 1000 ms.
            return std::llround(double(size) * 1000.0 / double(*byteRate));
        }
        // RIFF chunks start on even offsets, so an odd-sized one is followed by a padding byte
        // that its size does not count.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// Goes by the leading signature bytes, not by anything the client says about the photo. An empty
// answer means neither format, and personMessage refuses it.
QByteArray photoType(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("image/jpeg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("image/png");
    return {};
}

// The person's message from a body's own fields: {"body"}, {"kind": "voice", "audio", "lang"} or
// {"kind": "photo", "photo"}.
SupportMessage personMessage(const Json& body, const QString& at) {
    // Built with no id and without touching the desk, so a throw from any check below changes
    // nothing. Callers pass the result to store.
    SupportMessage message;
    message.at = at;
    // A body without "kind" is a text message.
    message.kind = optionalText(body, "kind").value_or(QStringLiteral("text"));
    if (message.kind == QLatin1String("text")) {
        message.body = requiredText(body, "body").trimmed();
        if (message.body.isEmpty())
            throw badRequest(QStringLiteral("Write a message first."), "body");
        if (message.body.size() > kLongestText)
            throw badRequest(QStringLiteral("\"body\" must be at most 4000 characters."), "body");
        return message;
    }
    if (message.kind == QLatin1String("voice")) {
        const QString lang = requiredText(body, "lang");
        if (lang != QLatin1String("en") && lang != QLatin1String("fa"))
            throw badRequest(QStringLiteral("\"lang\" must be \"en\" or \"fa\"."), "lang");
        const std::optional<QByteArray> clip = strictBase64(body, "audio");
        if (!clip)
            throw badRequest(QStringLiteral("\"audio\" must be the clip in base64."), "audio");
        if (clip->size() > kLargestClip)
            throw badRequest(QStringLiteral("A voice message is at most two minutes."), "audio");
        // The clip's length comes from the file itself; the client does not get to state it.
        const std::optional<qint64> ms = wavClipMs(*clip);
        if (!ms)
            throw badRequest(QStringLiteral("The voice clip is not a whole WAV file."), "audio");
        message.voiceMs = *ms;
        // The real service transcribes the clip; this one keeps a line that says what came.
        message.body =
            QStringLiteral("Voice message, %1 s (%2).").arg(double(*ms) / 1000.0, 0, 'f', 1).arg(lang);
        message.media = *clip;
        message.mediaType = QByteArrayLiteral("audio/wav");
        return message;
    }
    if (message.kind == QLatin1String("photo")) {
        const std::optional<QByteArray> photo = strictBase64(body, "photo");
        if (!photo)
            throw badRequest(QStringLiteral("\"photo\" must be the photo in base64."), "photo");
        if (photo->size() > kLargestPhoto)
            throw badRequest(QStringLiteral("That photo is too big. Please choose a smaller one."), "photo");
        // The type found here is what the media route later sends as the content type.
        message.mediaType = photoType(*photo);
        if (message.mediaType.isEmpty())
            throw badRequest(QStringLiteral("Please choose a JPEG or PNG photo."), "photo");
        message.media = *photo;
        return message;
    }
    throw badRequest(QStringLiteral("\"kind\" must be \"text\", \"voice\" or \"photo\"."), "kind");
}

// Both the person's and the team's messages go in here, so numbers rise across the whole desk. The
// returned reference points into the ticket's vector and holds only until the next message is
// added; callers turn it into JSON at once.
const SupportMessage& store(SupportTicket& ticket, SupportMessage message, const QString& at) {
    message.id = supportDesk().nextMessage++;
    ticket.messages.push_back(std::move(message));
    if (ticket.messages.size() > kMostMessages)
        ticket.messages.erase(ticket.messages.begin());
    ticket.updatedAt = at;
    return ticket.messages.back();
}

Json ticketRow(const SupportTicket& ticket) {
    return Json{{"id", ticket.id},
                {"status", ticket.status.toStdString()},
                {"updated_at", ticket.updatedAt.toStdString()}};
}

// GET "/api/support"?before=: the caller's tickets, newest (highest number) first, 50 at most.
Response listTickets(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const std::optional<qint64> before = beforeOf(request);
    Json rows = Json::array();
    const auto& tickets = supportDesk().tickets;
    // Walks from the highest number down and stops at a full page. For the seeded person the first
    // page is 51 to 2, and "before" 2 then gives ticket 1, as the bound itself is left out.
    for (auto it = tickets.rbegin(); it != tickets.rend() && qsizetype(rows.size()) < kSupportPage; ++it)
        if (it->second.account == caller.account.id && (!before || it->first < *before))
            rows.push_back(ticketRow(it->second));
    return Response::json(Json{{"tickets", std::move(rows)}});
}

// The limit applies to the trimmed text. A text that trims to nothing is not refused here, so
// callers that need content test for it themselves.
QString boundedText(const Json& body, const char* key, qsizetype longest) {
    const QString text = requiredText(body, key).trimmed();
    if (text.size() > longest)
        throw badRequest(QStringLiteral("\"%1\" is too long.").arg(QLatin1String(key)), key);
    return text;
}

// POST "/api/support" {"app", "version", "page", "tenant"?, message fields}: a new ticket.
Response openTicket(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const Json body = bodyObject(request);
    SupportTicket ticket;
    ticket.app = requiredText(body, "app");
    if (ticket.app != QLatin1String("business") && ticket.app != QLatin1String("customer"))
        throw badRequest(QStringLiteral("\"app\" must be \"business\" or \"customer\"."), "app");
    ticket.version = boundedText(body, "version", kLongestVersion);
    ticket.page = boundedText(body, "page", kLongestPage);
    ticket.tenant = optionalText(body, "tenant");
    const QString now = isoTimeText(state.nowMs());
    // The message is checked before a number is taken or the ticket is kept, so a refused one
    // leaves no empty ticket behind.
    SupportMessage first = personMessage(body, now);
    SupportDesk& desk = supportDesk();
    // Counts everybody's tickets, the 51 seeded ones included.
    if (desk.tickets.size() >= kMostTickets)
        throw CloudError(429, QStringLiteral("rate_limited"), QStringLiteral("Too many support tickets."));
    ticket.id = desk.nextTicket++;
    ticket.account = caller.account.id;
    // The ticket goes into the map first, because store needs the kept one and not the local that
    // was moved from.
    SupportTicket& kept = desk.tickets.emplace(ticket.id, std::move(ticket)).first->second;
    const SupportMessage& stored = store(kept, std::move(first), now);
    return Response::json(Json{{"ticket_id", kept.id}, {"message", messageJson(stored)}});
}

// GET ".../messages": the newest 50 with the ticket's status; with "before", the 50 before that id.
Response listMessages(CloudState& state, const Request& request) {
    const SupportTicket& ticket = ownTicket(state, request);
    const std::optional<qint64> before = beforeOf(request);
    // Pointers avoid copying clips and photos; they hold because nothing is added to the ticket
    // during this call.
    std::vector<const SupportMessage*> chosen;
    for (auto it = ticket.messages.rbegin();
         it != ticket.messages.rend() && qsizetype(chosen.size()) < kSupportPage; ++it)
        if (!before || it->id < *before)
            chosen.push_back(&*it);
    Json messages = Json::array();
    // Chosen newest first, answered oldest first. For ticket #51 the first page is messages 11 to
    // 60, and "before" 11 gives 1 to 10.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it)
        messages.push_back(messageJson(**it));
    // The status goes out with the newest page only; older pages carry just messages.
    if (before)
        return Response::json(Json{{"messages", std::move(messages)}});
    return Response::json(
        Json{{"ticket", Json{{"status", ticket.status.toStdString()}}}, {"messages", std::move(messages)}});
}

// POST ".../messages": the person's next message; a closed ticket takes it too and opens again.
Response sendMessage(CloudState& state, const Request& request) {
    SupportTicket& ticket = ownTicket(state, request);
    const QString now = isoTimeText(state.nowMs());
    // Comes before the status change, so a refused message does not reopen a closed ticket.
    SupportMessage message = personMessage(bodyObject(request), now);
    ticket.status = QStringLiteral("open");
    return Response::json(messageJson(store(ticket, std::move(message), now)));
}

// POST ".../read": the team's messages are read.
Response markRead(CloudState& state, const Request& request) {
    SupportTicket& ticket = ownTicket(state, request);
    const QString now = isoTimeText(state.nowMs());
    // Messages already read keep their first time, so repeating the call changes nothing for them.
    for (SupportMessage& message : ticket.messages)
        if (!message.fromDriver && !message.readAt)
            message.readAt = now;
    return Response::json(Json{{"ok", true}});
}

// GET ".../{m}/media": a voice message's WAV or a photo's bytes.
Response media(CloudState& state, const Request& request) {
    const SupportTicket& ticket = ownTicket(state, request);
    const qint64 id = pathNumber(request, "m");
    for (const SupportMessage& message : ticket.messages)
        if (message.id == id && !message.media.isEmpty()) {
            Response response(200, message.media, message.mediaType);
            // Keeps browsers and proxies from storing a person's clip or photo.
            response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("private, no-store"));
            return response;
        }
    // Also the answer for a message that exists but is plain text, since it has no media.
    throw notFound();
}

// Takes the request by value so that it lives in the coroutine's own frame. The state is only
// pointed to and must outlive the routes.
QCoro::Task<Response> servedBody(CloudState* state, StateAnswer answer, Request request) {
    co_return answer(*state, request);
}

void addWithBody(CloudRoutes& routes, CloudState& state, const char* path, StateAnswer answer) {
    CloudState* s = &state;
    CloudRoutes::BodyLimit limit;
    // The routes registered here take a clip or photo inside the JSON, so they need this limit of
    // their own.
    limit.maxBytes = kLargestBody;
    limit.tooLarge = [] {
        return errorResponse(413, QStringLiteral("payload_too_large"),
                             QStringLiteral("That photo is too big. Please choose a smaller one."));
    };
    routes.addServed(
        "POST", QLatin1String(path),
        [s, answer](Request request) { return servedBody(s, answer, std::move(request)); }, limit);
}

// Unlike ownTicket it compares no account, so the control routes reach any person's ticket by
// number.
SupportTicket& controlTicket(const Request& request) {
    const qint64 id = pathNumber(request, "id");
    const auto found = supportDesk().tickets.find(id);
    if (found == supportDesk().tickets.end())
        throw notFound();
    return found->second;
}

// POST "/_standin/support/{id}/reply" {"body", "sender"?}: the team's message; the ticket is answered.
Response controlReply(CloudState& state, const Request& request) {
    SupportTicket& ticket = controlTicket(request);
    const Json body = bodyObject(request);
    SupportMessage message;
    message.fromDriver = false;
    message.body = boundedText(body, "body", kLongestText);
    if (message.body.isEmpty())
        throw badRequest(QStringLiteral("Write a message first."), "body");
    message.sender = optionalText(body, "sender").value_or(QLatin1String(kTeamSender));
    if (message.sender->size() > kLongestSender)
        throw badRequest(QStringLiteral("\"sender\" is too long."), "sender");
    const QString now = isoTimeText(state.nowMs());
    message.at = now;
    // Set after all the checks, so a refused reply leaves the status alone. The reply itself has
    // no readAt and stays unread until the person calls markRead.
    ticket.status = QStringLiteral("answered");
    return Response::json(messageJson(store(ticket, std::move(message), now)));
}

// POST "/_standin/support/{id}/status" {"status"}.
Response controlStatus(CloudState&, const Request& request) {
    SupportTicket& ticket = controlTicket(request);
    ticket.status = boundedText(bodyObject(request), "status", kLongestVersion);
    if (ticket.status.isEmpty())
        throw badRequest(QStringLiteral("\"status\" must not be empty."), "status");
    // updatedAt in this row is unchanged by a new status; after seeding, only store moves it.
    return Response::json(ticketRow(ticket));
}

// GET "/_standin/support/{id}": the ticket as kept, with where its first message came from.
Response controlTicketRead(CloudState&, const Request& request) {
    // Gives all messages at once, without the paging of listMessages, and a null tenant when the
    // first message named none.
    const SupportTicket& ticket = controlTicket(request);
    Json messages = Json::array();
    for (const SupportMessage& message : ticket.messages)
        messages.push_back(messageJson(message));
    return Response::json(Json{{"id", ticket.id},
                               {"account", ticket.account.toStdString()},
                               {"status", ticket.status.toStdString()},
                               {"app", ticket.app.toStdString()},
                               {"version", ticket.version.toStdString()},
                               {"page", ticket.page.toStdString()},
                               {"tenant", ticket.tenant ? Json(ticket.tenant->toStdString()) : Json()},
                               {"messages", std::move(messages)}});
}

QCoro::Task<Response> supportControl(CloudState* state, StateAnswer answer, Request request) {
    // Binds the state and request so that controlAnswer can call the handler without arguments.
    // The references point to this coroutine's own parameters, which live until it ends.
    const auto work = [&] { return answer(*state, request); };
    co_return controlAnswer(work);
}

void addControl(platform::http::Router& router, CloudState& state, const QByteArray& method, const char* path,
                StateAnswer answer) {
    CloudState* s = &state;
    auto handler = [s, answer](Request request) { return supportControl(s, answer, std::move(request)); };
    router.add(method, QLatin1String(path), std::move(handler));
}

} // namespace support_routes
} // namespace

// The two POST routes that carry a message go through addWithBody for its larger body limit; the
// others take no media.
void addSupportRoutes(CloudRoutes& routes, CloudState& state) {
    using namespace support_routes;
    addStateRoute(routes, state, "GET", "/api/support", listTickets);
    addWithBody(routes, state, "/api/support", openTicket);
    addStateRoute(routes, state, "GET", "/api/support/{id}/messages", listMessages);
    addWithBody(routes, state, "/api/support/{id}/messages", sendMessage);
    addStateRoute(routes, state, "POST", "/api/support/{id}/messages/read", markRead);
    addStateRoute(routes, state, "GET", "/api/support/{id}/messages/{m}/media", media);
}

// These go on the plain router instead of CloudRoutes, yet work on the same desk as the routes
// above.
void addSupportControlRoutes(platform::http::Router& router, CloudState& state) {
    using namespace support_routes;
    addControl(router, state, "GET", "/_standin/support/{id}", controlTicketRead);
    addControl(router, state, "POST", "/_standin/support/{id}/reply", controlReply);
    addControl(router, state, "POST", "/_standin/support/{id}/status", controlStatus);
}

} // namespace cloud_standin
