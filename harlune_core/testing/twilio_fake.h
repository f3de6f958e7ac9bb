#pragma once

#include "platform/http/form_encode.h"
#include "platform/http/http_server.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace harlune::testing {

// Twilio's REST and Elastic SIP trunking APIs, as far as the line set-up uses them, on a loopback port:
// Basic authentication, form bodies (parsed and kept), trunks, credential lists, SIP domains with their
// credential list mappings, and the account's numbers with their voice URLs and trunks. List answers come
// in pages of `pageSize` entries, linked the way Twilio links them.
class TwilioFake {
public:
    struct Call {
        QByteArray method;
        // The path without the query, percent-decoded; the query as sent.
        QString path;
        QByteArray query;
        QByteArray authorization;
        QByteArray contentType;
        platform::http::FormFields form;

        QString field(const QString& name) const;
    };

    // Answers only requests signed in as `user` with `secret`, for the account `accountSid`.
    TwilioFake(QString accountSid, QString user, QString secret);
    ~TwilioFake();

    QUrl url() const;
    // Under "/2010-04-01/Accounts/<sid>".
    QString accountPath() const;

    // Account contents; tests fill them before the set-up runs and read them after.
    Json trunks = Json::array();
    Json domains = Json::array();
    Json numbers = Json::array();
    Json credentialLists = Json::array();
    Json credentials = Json::array();
    // "<domain sid> <Registrations|Calls> <list sid>".
    std::set<QString> mappings;
    // Number sids by trunk sid.
    std::map<QString, std::set<QString>> trunkNumbers;
    int pageSize = 50;
    // When set, every list answer points to this next page (a path or a whole URL).
    QString forcedNextPage;

    using Fault = std::function<platform::http::Response(const Call&)>;
    // The next request whose method is `method` and whose path ends with `pathEnd` gets this answer.
    void failNext(const QByteArray& method, const QString& pathEnd, platform::http::Response answer);
    void failNext(const QByteArray& method, const QString& pathEnd, Fault fault);
    const std::vector<Call>& calls() const { return _calls; }
    // The calls with that method whose paths end with `pathEnd`.
    std::vector<Call> callsTo(const QByteArray& method, const QString& pathEnd) const;

    QString addTrunk(const QString& friendlyName, const QString& domainName);
    QString addDomain(const QString& friendlyName, const QString& domainName);
    QString addNumber(const QString& phoneNumber, const QString& voiceUrl, const QString& voiceMethod,
                      const QString& trunkSid = {});
    Json* number(const QString& sid);

private:
    QCoro::Task<platform::http::Response> answer(platform::http::Request request);
    platform::http::Response route(const platform::http::Request& request, const Call& call);
    platform::http::Response page(const platform::http::Request& request, const char* key, const Json& items,
                                  bool trunkingStyle) const;
    QString newSid(const char* prefix);

    QString _accountSid;
    QByteArray _expectedAuth;
    std::unique_ptr<platform::http::HttpServer> _server;
    std::vector<Call> _calls;
    std::vector<std::tuple<QByteArray, QString, Fault>> _faults;
    int _lastSid = 0;
};

} // namespace harlune::testing
