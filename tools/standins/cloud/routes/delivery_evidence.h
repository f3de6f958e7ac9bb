#pragma once

// Hand-over photos the cloud keeps for a business's deliveries, by business, app number and order id, what
// is known of each hand-over, and the drop-offs saved for the business's delivery addresses. The control and
// proof routes record them; the cloud routes serve them; the hosted engine's hand-over row reports whether a
// photo is on record. Process-wide: the stand-in serves one set of businesses.

#include "platform/json/json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cloud_standin {

void recordEvidencePhoto(const QString& business, qint64 app, const QString& order, QByteArray jpeg);
std::optional<QByteArray> evidencePhoto(const QString& business, qint64 app, const QString& order);
// Whether any business has a photo of this app's order (the engine link does not say whose business it
// serves).
bool hasEvidencePhoto(qint64 app, const QString& order);
void clearEvidencePhotos(const QString& business);

// One hand-over as the evidence view shows it; empty texts and a null payment are left out of the answer.
struct HandoverEvidence {
    QString at{};     // ISO time of the hand-over
    QString driver{}; // the driver's name
    QString method{}; // as the driver's app sends it ("Customer PIN", "Contactless photo", ...)
    Json payment{};   // the order's payment in its wire shape, or null
};
void recordHandoverEvidence(const QString& business, qint64 app, const QString& order,
                            HandoverEvidence evidence);
std::optional<HandoverEvidence> handoverEvidence(const QString& business, qint64 app, const QString& order);

// The drop-offs saved for a business's delivery addresses ({"id", "created_at", "accuracy", "note", "lat",
// "lng", "src"}), oldest first. The businesses with seeded claims start with two.
std::vector<Json> savedDropoffs(const QString& business);
void saveDropoff(const QString& business, Json dropoff);
// False when the business has no drop-off of that id.
bool forgetSavedDropoff(const QString& business, const QString& id);

// Points (lat, lng) as an encoded polyline of precision 6, the routing engine's form.
std::string encodePolyline6(const std::vector<std::pair<double, double>>& points);

} // namespace cloud_standin
