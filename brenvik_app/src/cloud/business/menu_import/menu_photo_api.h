#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

class RemoteLink;

// The engine's stored menu photos ("/menu-photos"): one POST per action with the app and the action's keys.
class MenuPhotoApi {
public:
    // Takes the request body, answers the decoded "result".
    using Sender = std::function<QCoro::Task<Json>(Json body)>;

    explicit MenuPhotoApi(Sender sender)
        : _sender(std::move(sender)) {}

    // Body "app", "action", then the further keys; a further key never replaces "app" or "action".
    QCoro::Task<Json> call(qint64 appId, QString action, Json further = Json::object()) const;

    const Sender& sender() const { return _sender; }

private:
    Sender _sender;
};

// The request body of one action (the keys of `further` after "app" and "action", those two kept).
Json menuPhotoBody(qint64 appId, const QString& action, const Json& further);

// Where the link's menu photo requests go: its address as http(s), "/menu-photos" after its path.
QUrl menuPhotoAddress(const RemoteLink& link);

// The sender over an engine link: POST to the link's "/menu-photos" with its bearer token. Over plain http a
// request leaves only for a loopback host; otherwise nothing is sent and it fails "Menu photos are
// unavailable.".
MenuPhotoApi::Sender menuPhotoSender(RemoteLink& link);

// Replaceable in tests. Given an AppModel that is a RemoteModel, answers its MenuPhotoApi; fails otherwise.
extern std::function<MenuPhotoApi(harlune::ui::AppModel& model)> makeMenuPhotoApi;

// True when the model reaches its engine over a remote link, the only case with menu photos.
bool hasMenuPhotos(const harlune::ui::AppModel& model);

} // namespace brenvik
