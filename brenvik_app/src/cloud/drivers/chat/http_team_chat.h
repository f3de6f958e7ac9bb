#pragma once

#include "brenvik_app/src/cloud/drivers/chat/chat_message.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace brenvik {

class ControlApi;

// The most messages a list keeps, the newest: a conversation of tens of thousands cannot hold up a page.
inline constexpr std::size_t kMaxListedMessages = 2000;
// The longest voice note the cloud takes, in milliseconds.
inline constexpr qint64 kLongestVoiceMs = 120'000;

// One conversation of the team chat over the cloud's REST calls. The kinds differ in their base path, their
// conversation key and the side of the local user. Every failure is the ApiException of the ControlApi.
class HttpTeamChat {
public:
    virtual ~HttpTeamChat() = default;

    // The answer's "messages" in the order given (none or null: empty).
    virtual QCoro::Task<std::vector<ChatMessage>> list();
    virtual QCoro::Task<ChatMessage> send(QString text);
    // {"order"} plus "body" (unchanged) when the trimmed text is not empty.
    virtual QCoro::Task<ChatMessage> sendAbout(OrderRef order, QString text);
    virtual QCoro::Task<void> markRead();
    // POST base + "/voice"?ms= the length in whole milliseconds clamped to 1..120000, raw audio/mp4.
    virtual QCoro::Task<ChatMessage> sendVoice(QByteArray audio, std::chrono::microseconds length);
    // The voice note's bytes (an MPEG-4 audio file).
    virtual QCoro::Task<QByteArray> voice(qint64 messageId);

    // The key push messages and the page on screen compare ("team:" + tenant + ":" + driver, ...).
    virtual QString key() const = 0;
    virtual bool isDriverSide() const = 0;
    // The conversation's path below the API base.
    virtual QString basePath() const = 0;

    ControlApi& api() const { return _api; }
    const QString& tenant() const { return _tenant; }

protected:
    HttpTeamChat(ControlApi& api, QString tenant);

private:
    ControlApi& _api;
    QString _tenant;
};

// The business's staff with one driver.
class ManagerSideChat : public HttpTeamChat {
public:
    ManagerSideChat(ControlApi& api, QString tenant, QString driverId);
    QString key() const override;
    bool isDriverSide() const override { return false; }
    QString basePath() const override;
    const QString& driverId() const { return _driverId; }

private:
    QString _driverId;
};

// A driver with the business.
class DriverSideChat : public HttpTeamChat {
public:
    DriverSideChat(ControlApi& api, QString tenant);
    QString key() const override;
    bool isDriverSide() const override { return true; }
    QString basePath() const override;
};

// A driver with the customer of one order.
class DriverOrderChat : public HttpTeamChat {
public:
    DriverOrderChat(ControlApi& api, QString tenant, qint64 app, qint64 order);
    QString key() const override;
    bool isDriverSide() const override { return true; }
    QString basePath() const override;
    qint64 app() const { return _app; }
    qint64 order() const { return _order; }

private:
    qint64 _app = 0;
    qint64 _order = 0;
};

} // namespace brenvik
