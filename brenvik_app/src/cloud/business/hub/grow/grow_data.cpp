/*
 * Reads the growth service's answers into values the grow page can show, and works out which
 * sharing channels and links a place offers. fetchKitPlaces asks for the kit and turns each listed
 * element into a KitPlace, while fetchGrowthMetrics passes its answer on unread. The kit helpers
 * then work on a KitPlace alone, without another request. Channel words tie the parts together:
 * the same word is a key of a place's links, of the label table and of the ordered channel list.
 */
#include "brenvik_app/src/cloud/business/hub/grow/grow_data.h"

#include "brenvik_app/src/cloud/api.h"
#include "platform/json/json_fields.h"

#include <QUrl>

namespace brenvik {

namespace {

QString placeText(const Json& json, const char* key) {
    return platform::fields::textForm(platform::fields::member(json, key));
}

struct GrowChannelLabel {
    const char16_t* english;
    const char16_t* persian;
};

// The keys must match the words of kitChannels(); a word missing here would be shown raw by
// kitChannelLabel. The entries point at string literals, which live as long as the program, so a
// QString is made only when a label is asked for.
const QHash<QString, GrowChannelLabel>& growChannelLabels() {
    static const QHash<QString, GrowChannelLabel> labels{
        {QStringLiteral("flyer"), {u"Flyers", u"تراکت‌ها"}},
        {QStringLiteral("counter"), {u"Counter", u"صندوق"}},
        {QStringLiteral("table"), {u"Tables", u"میزها"}},
        {QStringLiteral("packaging"), {u"Bags and packaging", u"کیسه‌ها و بسته‌بندی"}},
        {QStringLiteral("social"), {u"Social media", u"شبکه‌های اجتماعی"}},
        {QStringLiteral("whatsapp"), {u"WhatsApp", u"واتساپ"}},
        {QStringLiteral("sms"), {u"Text messages", u"پیامک"}},
        {QStringLiteral("website"), {u"Your website", u"وب‌سایت شما"}},
        {QStringLiteral("direct"), {u"Anywhere else", u"جاهای دیگر"}},
    };
    return labels;
}

} // namespace

QString growthPath(const QString& tenant) {
    return tenantPath(tenant, QStringLiteral("/growth"));
}

KitPlace KitPlace::fromJson(const Json& json) {
    KitPlace place;
    if (!json.is_object())
        return place;
    place.placeId = placeText(json, "place_id");
    place.name = placeText(json, "name");
    place.code = placeText(json, "code");
    place.link = placeText(json, "link");
    // QMap sorts by channel word, so the service's order is not kept; kitChannelsOffered restores
    // the display order.
    const Json& links = platform::fields::member(json, "links");
    if (links.is_object()) {
        for (const auto& [channel, link] : links.items())
            place.links.insert(QString::fromStdString(channel), platform::fields::textForm(link));
    }
    place.shareText = placeText(json, "share_text");
    place.referralConditions = placeText(json, "referral_conditions");
    place.appLink = placeText(json, "app_link");
    // A fraction is cut, so 12.7 counts as 12; without a number the count stays 0.
    const Json& added = platform::fields::member(json, "app_added");
    if (added.is_number())
        place.appAdded = platform::fields::truncatedInteger(added);
    return place;
}

const QStringList& kitChannels() {
    static const QStringList channels{
        QStringLiteral("flyer"),     QStringLiteral("counter"), QStringLiteral("table"),
        QStringLiteral("packaging"), QStringLiteral("social"),  QStringLiteral("whatsapp"),
        QStringLiteral("sms"),       QStringLiteral("website"), QStringLiteral("direct")};
    return channels;
}

QString kitChannelLabel(const QString& wording, const QString& channel) {
    const auto found = growChannelLabels().constFind(channel);
    if (found == growChannelLabels().cend())
        return channel;
    if (wording == u"fa" || wording == u"faDigits")
        return QString::fromUtf16(found->persian);
    return QString::fromUtf16(found->english);
}

QString kitLinkFor(const KitPlace& place, const QString& channel) {
    const auto found = place.links.constFind(channel);
    return found == place.links.cend() ? place.link : *found;
}

QStringList kitChannelsOffered(const KitPlace& place) {
    if (place.links.isEmpty())
        return kitChannels();
    QStringList offered;
    // Walking the fixed list gives its order and drops unknown words: links for "sms", "radio" and
    // "flyer" offer flyer, then sms.
    for (const QString& channel : kitChannels()) {
        if (place.links.contains(channel))
            offered << channel;
    }
    return offered;
}

QString linkHost(const QString& link) {
    // Strict mode refuses a malformed link, where the tolerant default would try to repair it and
    // might give a host.
    const QUrl parsed(link, QUrl::StrictMode);
    return parsed.isValid() ? parsed.host() : QString();
}

// The tenant is taken by value because the coroutine outlives the call; `api` is only a reference
// and must last until the answer is in.
QCoro::Task<std::vector<KitPlace>> fetchKitPlaces(ControlApi& api, QString tenant) {
    auto asking = api.send("GET", growthPath(tenant) + QStringLiteral("/kit"));
    const Json answer = co_await std::move(asking);
    std::vector<KitPlace> places;
    const Json& listed = platform::fields::member(answer, "places");
    if (!listed.is_array())
        co_return places;
    places.reserve(listed.size());
    // An element that is no object still adds an empty place, so positions match the answer's.
    for (const Json& element : listed)
        places.push_back(KitPlace::fromJson(element));
    co_return places;
}

QCoro::Task<Json> fetchGrowthMetrics(ControlApi& api, QString tenant) {
    RequestOptions options;
    options.query = QMap<QString, QString>();
    auto asking = api.send("GET", growthPath(tenant) + QStringLiteral("/metrics"), options);
    Json answer = co_await std::move(asking);
    co_return answer;
}

} // namespace brenvik
