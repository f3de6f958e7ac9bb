/*
 * Reads, checks and changes the social account of one business app. The free functions turn what a
 * person typed or pasted into a bare username and build the profile's address back from one.
 * BusinessSocialApi turns its fields into a path, sends the request through the session and, for
 * load and save, parses the answer with PlaceSocialAccount::fromJson. Failures travel as
 * exceptions and come out where the caller awaits the task.
 */
#include "brenvik_app/src/cloud/business/hub/settings/social_account.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_environment/api_exception.h"

#include <QRegularExpression>
#include <QUrl>

namespace brenvik {

namespace {

// The link read with "https://" before it when it names no scheme ("instagram.com/yourplace").
QUrl profileLinkOf(const QString& text) {
    // StrictMode makes a link with illegal characters invalid instead of quietly repairing it,
    // which isInstagramLink() relies on.
    return QUrl(text.contains(QStringLiteral("://")) ? text : QStringLiteral("https://") + text,
                QUrl::StrictMode);
}

ControlApi& socialControlApi(const QPointer<CloudSession>& session) {
    // The QPointer turns null when the session is destroyed, so this also covers a session that
    // ended after the front was built.
    if (!session)
        throw ApiException(0, QStringLiteral("client_error"),
                           transportMessage(QStringLiteral("client_error")));
    return session->api();
}

} // namespace

PlaceSocialAccount PlaceSocialAccount::fromJson(const Json& json) {
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    PlaceSocialAccount account;
    account.network = socialAnswerText(json, "network");
    account.name =
        json.contains("name") && !json["name"].is_null() ? socialAnswerText(json, "name") : account.network;
    account.username = answer_fields::optionalString(json, "username");
    // Called for its type check alone: a "profile_url" of the wrong type fails the whole answer,
    // while its value is dropped.
    answer_fields::optionalString(json, "profile_url");
    const auto feedValue = json.find("feed");
    if (feedValue != json.end() && feedValue->is_object())
        account.feed = SocialFeed::fromJson(*feedValue);
    account.problem = answer_fields::optionalString(json, "problem");
    return account;
}

bool isSocialUsername(const QString& text) {
    static const QRegularExpression chars(QStringLiteral("^@?[A-Za-z0-9._]{1,30}$"));
    return chars.match(text).hasMatch();
}

bool isInstagramLink(const QString& text) {
    const QUrl link = profileLinkOf(text.trimmed());
    const QString host = link.host();
    return link.isValid() && (link.scheme() == u"https" || link.scheme() == u"http") &&
           link.userInfo().isEmpty() && (host == u"instagram.com" || host == u"www.instagram.com");
}

// For example " @your.place " gives "your.place", and "instagram.com/yourplace/reels" has the path
// "/yourplace/reels" and gives "yourplace". No text at all counts as an empty one, which the last
// check turns down.
std::optional<QString> usernameFrom(const std::optional<QString>& text) {
    QString candidate = text.value_or(QString()).trimmed();
    if (candidate.contains(u'/')) {
        if (!isInstagramLink(candidate))
            return std::nullopt;
        candidate = profileLinkOf(candidate).path().section(u'/', 0, 0, QString::SectionSkipEmpty);
        // A step up the path names nobody.
        if (candidate == u"." || candidate == u"..")
            return std::nullopt;
    } else {
        candidate.remove(u'@');
    }
    if (!isSocialUsername(candidate))
        return std::nullopt;
    return candidate;
}

QString instagramProfileLink(const QString& username) {
    return QStringLiteral("https://www.instagram.com/") + pathSegment(username) + u'/';
}

QString BusinessSocialApi::path() const {
    return tenantPath(tenant,
                      QStringLiteral("/social/") + QString::number(app) + u'/' + pathSegment(network));
}

QCoro::Task<PlaceSocialAccount> BusinessSocialApi::load() const {
    // Path and session are read before the co_await and no member after it, so the front's fields
    // may change while the request is under way.
    const QString where = path();
    QCoro::Task<Json> loading = socialControlApi(session).send(QByteArrayLiteral("GET"), where);
    const Json answer = co_await std::move(loading);
    co_return PlaceSocialAccount::fromJson(answer);
}

QCoro::Task<PlaceSocialAccount> BusinessSocialApi::save(QString username) const {
    const QString where = path();
    RequestOptions options;
    options.body = Json{{"username", username.toStdString()}};
    QCoro::Task<Json> saving =
        socialControlApi(session).send(QByteArrayLiteral("PUT"), where, std::move(options));
    const Json answer = co_await std::move(saving);
    co_return PlaceSocialAccount::fromJson(answer);
}

QCoro::Task<void> BusinessSocialApi::clear() const {
    const QString where = path();
    QCoro::Task<Json> clearing = socialControlApi(session).send(QByteArrayLiteral("DELETE"), where);
    co_await std::move(clearing);
}

} // namespace brenvik
