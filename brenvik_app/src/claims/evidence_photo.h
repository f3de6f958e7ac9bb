#pragma once

#include "brenvik_app/src/claims/fetched_photo.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

class ControlApi;

// The path and query of a photo address as the API base serves it, or none when the address has no usable
// path. Scheme, host and port are dropped on purpose: the photo always comes from the API base, and the
// person's token never goes anywhere else. Dot segments are refused so the address cannot reach another
// route with that token.
std::optional<QString> evidencePhotoPath(const QString& address);

// One hand-over photo, kept while shown; an address without a usable path fails without a request.
class EvidencePhoto : public FetchedPhoto {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the evidence view for one photo address.")
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
public:
    EvidencePhoto(ControlApi& api, QString address, QObject* parent = nullptr);
    ~EvidencePhoto() override;

    // "Loading photo…", the failure or undecodable sentence, or empty once the picture is there.
    QString statusText() const;
    const QString& address() const { return _address; }

private:
    QString _address{};
};

} // namespace brenvik
