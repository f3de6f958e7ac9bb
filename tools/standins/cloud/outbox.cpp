#include "tools/standins/cloud/outbox.h"

#include <QDateTime>
#include <QUrl>

namespace cloud_standin {

QString isoTimeText(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

QString emailLink(const char* path, const QString& token) {
    // Percent-encoding keeps the token one fragment value: "a&b" goes in as "a%26b".
    return QStringLiteral("brenvik-business:%1#token=%2")
        .arg(QLatin1String(path), QString::fromLatin1(QUrl::toPercentEncoding(token)));
}

void Outbox::add(SentMessage message) {
    _messages.append(std::move(message));
    // With 500 kept, the 501st message removes exactly one from the front.
    if (_messages.size() > kKept)
        _messages.remove(0, _messages.size() - kKept);
}

Json Outbox::toJson(const QString& account, const QString& to, const QString& kind) const {
    Json list = Json::array();
    for (const SentMessage& message : _messages) {
        // The filters combine, so a message must match each one that is not empty, by exact,
        // case-sensitive comparison.
        if ((!account.isEmpty() && message.account != account) || (!to.isEmpty() && message.to != to) ||
            (!kind.isEmpty() && message.kind != kind))
            continue;
        Json entry = Json::object();
        entry["kind"] = platform::toStdString(message.kind);
        entry["via"] = platform::toStdString(message.via);
        entry["to"] = platform::toStdString(message.to);
        entry["account"] = message.account.isEmpty() ? Json() : Json(platform::toStdString(message.account));
        entry["code"] = message.code ? Json(platform::toStdString(*message.code)) : Json();
        entry["token"] = message.token ? Json(platform::toStdString(*message.token)) : Json();
        entry["link"] = message.link ? Json(platform::toStdString(*message.link)) : Json();
        entry["at"] = platform::toStdString(isoTimeText(message.atMs));
        list.push_back(std::move(entry));
    }
    return Json{{"messages", std::move(list)}};
}

} // namespace cloud_standin
