#pragma once

#include "brenvik_app/src/claims/fetched_photo.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class ControlApi;

// The picture of one photo message of a support conversation, kept while the bubble lives.
class SupportPhoto : public FetchedPhoto {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the support conversation for one photo message.")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString loadingLabel READ loadingLabel NOTIFY changed)
public:
    // `mediaPath` is below the API base; the client must outlive the photo.
    SupportPhoto(ControlApi& api, QString mediaPath, QObject* parent = nullptr);
    ~SupportPhoto() override;

    bool loading() const { return state() == State::Idle || state() == State::Loading; }
    // The failure or undecodable sentence; empty while loading and once the picture is there.
    QString statusText() const;
    QString loadingLabel() const;
    const QString& mediaPath() const { return _mediaPath; }

private:
    QString _mediaPath{};
};

} // namespace brenvik
