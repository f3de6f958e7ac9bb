#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace brenvik {

class ControlApi;

// The path and query of a photo address as the API base serves it, or none when the address has no usable
// path. Scheme, host and port are dropped on purpose: the photo always comes from the API base, and the
// person's token never goes anywhere else. Dot segments are refused so the address cannot reach another
// route with that token.
std::optional<QString> evidencePhotoPath(const QString& address);

// One hand-over photo: fetched once when first shown, decoded once, kept while shown.
class EvidencePhoto : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the evidence view for one photo address.")
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QImage image READ image NOTIFY changed)
public:
    enum class State { Idle, Loading, Ready, Failed, Undecodable };
    Q_ENUM(State)

    EvidencePhoto(ControlApi& api, QString address, QObject* parent = nullptr);
    ~EvidencePhoto() override;

    State state() const { return _state; }
    // "Loading photo…", the failure or undecodable sentence, or empty once the picture is there.
    QString statusText() const;
    const QImage& image() const { return _image; }
    const QString& address() const { return _address; }
    void setWording(const QString& wording);

    // Starts the one fetch; later calls do nothing.
    Q_INVOKABLE void show();
    QCoro::Task<void> fetch();

signals:
    void changed();

private:
    ControlApi& _api;
    QString _address{};
    QString _wording{QStringLiteral("en")};
    State _state = State::Idle;
    QImage _image{};
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

} // namespace brenvik
