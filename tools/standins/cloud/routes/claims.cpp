// Order claims a business answers ("/api/t/{tenant}/claims"), their threads with the evidence the business
// sends, and the saved drop-offs the business may delete ("/api/t/{tenant}/delivery-dropoffs/{id}"). Every
// business starts from its own seeded claims: the bakery has exactly one page of them, the cafe one more, so
// that the page's "older claims" paging has both edges to show.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/delivery_evidence.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace cloud_standin {

namespace {
namespace claims_routes {

using platform::http::Request;
using platform::http::Response;
namespace fields = platform::fields;

// Also the size the seeded businesses are built around: changing it alone would move the paging
// edges away from the seeded counts.
constexpr qsizetype kClaimsPage = 100;
// Counted in QString units after trimming, so a character outside the basic plane, such as most
// emoji, counts as two.
constexpr qsizetype kMostEvidenceText = 8000;
// Room for a photo somewhat over the limit in base64, so that it is refused with its own message.
constexpr qint64 kMostEvidenceBody = 6 * 1024 * 1024;

// The type is kept beside the bytes because it is sent back as the content type when the photo is
// fetched.
struct StoredPhoto {
    QByteArray bytes{};
    QByteArray type{};
};

// One business's claims and photo bytes. A photo is held in two places that must agree: the
// claim's "photos" array lists its id for the app, and the photos map holds the bytes under the
// same claim and photo id.
struct ClaimsBook {
    std::vector<Json> claims{};                                 // newest first
    std::map<QString, std::map<QString, StoredPhoto>> photos{}; // by claim id, then photo id
    int nextPhoto = 1;
};

// A 1 by 1 PNG, real enough for an image decoder.
QByteArray claimsSeedPng() {
    return QByteArray::fromBase64(QByteArrayLiteral(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg=="));
}

// Converted to UTC first, so the text ends in "Z" whatever zone the given time is in.
std::string claimsIso(const QDateTime& at) {
    return at.toUTC().toString(Qt::ISODate).toStdString();
}

// Claims newest first, one hour apart, cycling through every reason and status the app has words for.
ClaimsBook seededClaims(const QString& business) {
    // Six reasons and seven statuses share no common factor, so each of their 42 pairings comes up
    // once before claim 43 repeats the first.
    static const std::array<const char*, 6> reasons{"not_delivered", "missing", "wrong",
                                                    "damaged",       "late",    "food_safety"};
    static const std::array<const char*, 7> statuses{
        "review", "appealed", "rejected", "redelivery", "refund_pending", "refunded", "refund_failed"};
    ClaimsBook book;
    // With pages of 100, the bakery's second page is empty and the cafe's holds one claim. Other
    // businesses have none.
    const int count = business == QStringLiteral("biz_bakery") ? 100
                      : business == QStringLiteral("biz_cafe") ? 101
                                                               : 0;
    const QString prefix = business.startsWith(QStringLiteral("biz_")) ? business.mid(4) : business;
    const QDateTime newest(QDate(2027, 1, 2), QTime(12, 0), Qt::UTC);
    for (int i = 1; i <= count; ++i) {
        // The number is padded to three digits: "biz_bakery" gives "clm_bakery_001" up to
        // "clm_bakery_100".
        const std::string id =
            QStringLiteral("clm_%1_%2").arg(prefix).arg(i, 3, 10, QChar(u'0')).toStdString();
        // Counting back from the newest keeps the vector newest first without sorting: claim 1
        // opens at 12:00 on 2 January and claim 14, thirteen hours earlier, at 23:00 on 1 January.
        const QDateTime opened = newest.addSecs(-3600LL * (i - 1));
        const std::string status = statuses[static_cast<std::size_t>(i - 1) % statuses.size()];
        // The first claim carries markup and text of both directions, as a customer may type them.
        const std::string text =
            i == 1 ? "<b>Nothing came</b> \u202Eسفارش من نرسید\u202C & <script>alert(1)</script>"
                   : "Claim about order " + std::to_string(5000 + i) + ".";
        // Values follow from the claim's number, so tests can predict them: claim 3 is for order
        // 5003, 750 pence, reason "wrong", status "rejected". The opening text is repeated as the
        // thread's first event.
        Json claim{
            {"id", id},
            {"place_name", i == 1 ? "کافه Harbour" : "Harbour Kitchen"},
            {"reason", reasons[static_cast<std::size_t>(i - 1) % reasons.size()]},
            {"status", status},
            {"runtime_id", std::to_string(5000 + i)},
            {"amount_pence", 250 * i},
            {"currency", "gbp"},
            {"response_until", claimsIso(opened.addDays(7))},
            {"text", text},
            {"events",
             Json::array({Json{{"text", text}, {"kind", "opened"}, {"created_at", claimsIso(opened)}}})},
            {"photos", Json::array()}};
        if (status == "rejected" || status == "refunded")
            claim["outcome"] =
                status == "rejected" ? "Delivery was confirmed by the driver's photo." : "Refunded in full.";
        // rfind with position 0 is a test for the prefix, so it matches "refund_pending",
        // "refunded" and "refund_failed" but not "rejected". Claim 5 is the first to match and
        // gets "pending".
        if (status.rfind("refund", 0) == 0)
            claim["refund"] = Json{{"status", status == "refund_pending" ? "pending"
                                              : status == "refunded"     ? "succeeded"
                                                                         : "failed"}};
        // Only the first claim starts with a photo. Its "ph_" id cannot collide with those sent
        // later, which begin with "ev_".
        if (i == 1) {
            claim["photos"].push_back(Json{{"id", "ph_1"}});
            book.photos[QString::fromStdString(id)][QStringLiteral("ph_1")] = {claimsSeedPng(), "image/png"};
        }
        book.claims.push_back(std::move(claim));
    }
    return book;
}

// Process-wide, seeded per business on first use: the stand-in serves one set of businesses.
ClaimsBook& claimsBookOf(const QString& business) {
    // A std::map does not move its entries when others are added, so a reference to one business's
    // book stays valid while another's is seeded.
    static std::map<QString, ClaimsBook> books;
    auto found = books.find(business);
    // Seeding happens only when the book is absent; evidence added later is therefore kept until
    // the process ends.
    if (found == books.end())
        found = books.emplace(business, seededClaims(business)).first;
    return found->second;
}

// Returns the claim itself, not a copy, so evidence can change it in place. The search covers one
// business's book, so another business's claim id is not found.
Json& claimOf(ClaimsBook& book, const QString& id) {
    for (Json& claim : book.claims)
        if (QString::fromStdString(claim["id"].get<std::string>()) == id)
            return claim;
    throw notFound();
}

Response list(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const QString offsetText = request.queryValue(QStringLiteral("offset"));
    const std::optional<qint64> offset =
        offsetText.isEmpty() ? std::optional<qint64>(0) : fields::parseInteger(offsetText);
    // The two refusals share one message: text that gives no number, and a negative number, which
    // would otherwise become a huge index in the cast below.
    if (!offset || *offset < 0)
        throw badRequest(QStringLiteral("\"offset\" must be a whole number of at least 0."), "offset");
    const ClaimsBook& book = claimsBookOf(member.business().id);
    Json page = Json::array();
    const auto size = static_cast<qint64>(book.claims.size());
    // An offset at or past the end gives an empty page, not an error. The sum is evaluated only
    // once the index is known to be below the size, so a very large offset cannot overflow it. For
    // the cafe, offset 100 gives the single claim at index 100.
    for (qint64 i = *offset; i < size && i < *offset + kClaimsPage; ++i)
        page.push_back(book.claims[static_cast<std::size_t>(i)]);
    return Response::json(Json{{"claims", std::move(page)}});
}

Response one(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(
        Json{{"claim", claimOf(claimsBookOf(member.business().id), request.param(QStringLiteral("id")))}});
}

Response photo(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    ClaimsBook& book = claimsBookOf(member.business().id);
    const QString id = request.param(QStringLiteral("id"));
    // Called only for its not-found error. It has to come before the lookup below, where
    // operator[] adds an empty entry for an unknown id; here that can happen only for a real claim
    // without photos.
    claimOf(book, id);
    const auto& photos = book.photos[id];
    const auto found = photos.find(request.param(QStringLiteral("photo")));
    if (found == photos.end())
        throw notFound();
    Response response(200, found->second.bytes, found->second.type);
    // Tells browsers and caches not to keep a copy of the picture.
    response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("private, no-store"));
    return response;
}

// The type is read from the first bytes, so what the sender says about the photo plays no part.
// Content with neither signature is still stored, but served as plain binary.
QByteArray claimsPhotoType(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("image/jpeg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("image/png");
    return QByteArrayLiteral("application/octet-stream");
}

// All checks come before the first change, so a refused request leaves neither an event without
// its photo nor a photo without its event.
Response evidence(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    ClaimsBook& book = claimsBookOf(member.business().id);
    Json& claim = claimOf(book, request.param(QStringLiteral("id")));
    const Json body = bodyObject(request);
    // Trimmed before both length checks: text of spaces alone counts as empty, and padding does
    // not use up the limit.
    const QString text = requiredText(body, "text").trimmed();
    if (text.isEmpty())
        throw badRequest(QStringLiteral("Explain what happened."), "text");
    if (text.size() > kMostEvidenceText)
        throw badRequest(QStringLiteral("\"text\" must be at most 8000 characters."), "text");
    std::optional<QByteArray> picture;
    // The photo is optional, but one that is present is decoded here, ahead of the changes below,
    // because it may be refused.
    if (body.contains("photo"))
        picture = base64Photo(body);
    const std::string now = isoTimeText(state.nowMs()).toStdString();
    claim["events"].push_back(
        Json{{"text", text.toStdString()}, {"kind", "business_challenge"}, {"created_at", now}});
    if (picture) {
        // The counter belongs to the book, not the claim: if the first claim to receive a photo
        // gets "ev_1", the next photo is "ev_2", even on another claim.
        const QString photoId = QStringLiteral("ev_%1").arg(book.nextPhoto++);
        book.photos[request.param(QStringLiteral("id"))][photoId] = {*picture, claimsPhotoType(*picture)};
        claim["photos"].push_back(Json{{"id", photoId.toStdString()}});
    }
    return Response::json(Json{{"ok", true}});
}

Response deleteDropoff(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    // The business id goes along with the drop-off's id, so the request is confined to the
    // member's own business. A false result becomes a 404.
    if (!forgetSavedDropoff(member.business().id, request.param(QStringLiteral("id"))))
        throw notFound();
    return Response::json(Json{{"ok", true}});
}

// The request is taken by value because a coroutine keeps its parameters in its own frame; a
// reference could outlive the caller's request.
QCoro::Task<Response> servedEvidence(CloudState* state, Request request) {
    co_return evidence(*state, request);
}

} // namespace claims_routes
} // namespace

void addClaimsRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/claims", claims_routes::list);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/claims/{id}", claims_routes::one);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/claims/{id}/photos/{photo}", claims_routes::photo);
    CloudState* s = &state;
    CloudRoutes::BodyLimit limit;
    // Base64 grows data by a third, so a 3 MB photo takes about 4 MB of the body and passes this
    // limit with its text. Bodies beyond it get the same wording about photo size.
    limit.maxBytes = claims_routes::kMostEvidenceBody;
    limit.tooLarge = [] {
        return errorResponse(413, QStringLiteral("payload_too_large"),
                             QStringLiteral("A photo is at most 3 MB."));
    };
    // Registered apart from the others because this route carries its own body limit. The handler
    // captures the state as a pointer, so the state must outlive the routes.
    routes.addServed(
        "POST", QStringLiteral("/api/t/{tenant}/claims/{id}/evidence"),
        [s](platform::http::Request request) { return claims_routes::servedEvidence(s, std::move(request)); },
        limit);
    addStateRoute(routes, state, "DELETE", "/api/t/{tenant}/delivery-dropoffs/{id}",
                  claims_routes::deleteDropoff);
}

} // namespace cloud_standin
