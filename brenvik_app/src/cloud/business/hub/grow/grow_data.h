#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace brenvik {

class ControlApi;

// "/api/t/" + the tenant as one percent-encoded segment + "/growth": the base of the grow page's requests.
QString growthPath(const QString& tenant);

// One place (branch) of the business as the growth service lists it in its kit.
struct KitPlace {
    QString placeId{};
    QString name{};
    // The short code customers type in the app.
    QString code{};
    // The general order link; also what a channel without a link of its own uses.
    QString link{};
    // A tracked order link per sharing channel word ("flyer", "sms", ...).
    QMap<QString, QString> links{};
    // The ready-made message for the "direct" channel.
    QString shareText{};
    QString referralConditions{};
    // The place's page in the customer app: the main QR code.
    QString appLink{};
    // How many customers keep the place in their "My restaurants".
    qint64 appAdded = 0;

    // Leniently: text members take any value's text form, "links" only as an object (its values as text),
    // "app_added" only as a number (truncated); a value that is no object reads as an empty place.
    static KitPlace fromJson(const Json& json);

    bool operator==(const KitPlace&) const = default;
};

// The sharing channels in the order the channel choice offers them.
const QStringList& kitChannels();
// The channel's label in the wording ("en", "fa", "faDigits"); a word not among the channels is its own
// label.
QString kitChannelLabel(const QString& wording, const QString& channel);
// The place's link for that channel, else its general link.
QString kitLinkFor(const KitPlace& place, const QString& channel);
// The channels the choice offers for the place: those its links hold, in channel order; all of them when it
// has no links of its own.
QStringList kitChannelsOffered(const KitPlace& place);
// The host of a link; empty when it has none or does not read as a link.
QString linkHost(const QString& link);

// GET growthPath + "/kit": the "places" in the answer's order (none when it is no list). An ApiException
// propagates.
QCoro::Task<std::vector<KitPlace>> fetchKitPlaces(ControlApi& api, QString tenant);
// GET growthPath + "/metrics" with an empty query: the answer object as it came (the service fixes the
// period). An ApiException propagates.
QCoro::Task<Json> fetchGrowthMetrics(ControlApi& api, QString tenant);

} // namespace brenvik
