#pragma once

#include "brenvik_app/src/cloud/settings/website/site_requests.h"

#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class QQuickItem;

namespace brenvik {

// The add dialog's state for one kind: the name and invite e-mail as typed, the chosen website, and the
// create body once "Add device" closed it with a name.
class AddDeviceState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AddDeviceState)
    QML_UNCREATABLE("Made by addDeviceDialog.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString counter READ counter NOTIFY changed)
    // [{value: app number, label: host}], offered only when there are two or more.
    Q_PROPERTY(QVariantList sites READ sites CONSTANT)
    Q_PROPERTY(bool siteChoice READ siteChoice CONSTANT)
    Q_PROPERTY(qint64 appId READ appId WRITE setAppId NOTIFY changed)

public:
    static constexpr int maxName = 80;

    AddDeviceState(QString kind, std::vector<Site> sites, qint64 appId, QString wording,
                   QObject* parent = nullptr);

    QString title() const;
    QVariantMap words() const;
    const QString& name() const { return _name; }
    void setName(const QString& name);
    const QString& email() const { return _email; }
    void setEmail(const QString& email);
    // The typed count and the maximum, in Persian digits under the Persian wordings.
    QString counter() const;
    QVariantList sites() const;
    bool siteChoice() const { return _sites.size() > 1; }
    qint64 appId() const { return _appId; }
    // Only one of the websites' app numbers is taken.
    void setAppId(qint64 appId);

    // With a name left after trimming: the create body, and the dialog closes. Otherwise nothing.
    Q_INVOKABLE void submit();
    const std::optional<Json>& body() const { return _body; }

signals:
    void changed();
    void answered();

private:
    QString _kind{};
    std::vector<Site> _sites{};
    qint64 _appId = 0;
    QString _wording{};
    QString _name{};
    QString _email{};
    std::optional<Json> _body{};
};

// The add dialog for the kind over the websites, the first chosen: the create body, or none when it was
// closed without one. Its state, with what was typed, goes after the next frame.
QCoro::Task<std::optional<Json>> addDeviceDialog(QQuickItem* context, QString kind, std::vector<Site> sites);

// "Rename device": the field preset to the name (at most 80 characters); the text trimmed on "Save", none
// on any other close.
QCoro::Task<std::optional<QString>> askDeviceName(QQuickItem* context, QString name);

} // namespace brenvik
