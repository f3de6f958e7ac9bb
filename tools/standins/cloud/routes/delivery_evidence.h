#pragma once

// Hand-over photos the cloud keeps for a business's deliveries, by business, app number and order id. The
// control route records them; the cloud routes serve them; the hosted engine's hand-over row reports
// whether one is on record. Process-wide: the stand-in serves one set of businesses.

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

// Points (lat, lng) as an encoded polyline of precision 6, the routing engine's form.
std::string encodePolyline6(const std::vector<std::pair<double, double>>& points);

} // namespace cloud_standin
