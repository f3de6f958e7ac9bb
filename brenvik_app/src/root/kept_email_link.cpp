/*
 * Carries one e-mail link through the token vault as JSON text stamped with the time it was kept.
 * What keep() writes, take() reads back, erases and checks for form and age, so a link is handed
 * out only while fresh.
 */
#include "brenvik_app/src/root/kept_email_link.h"

#include "brenvik_app/src/root/root_log.h"
#include "brenvik_app/src/token_vault.h"
#include "platform/json/json.h"

namespace brenvik {

namespace {

// A text member, or none when it is missing or of another kind (a damaged record is read as no link).
std::optional<QString> keptLinkText(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return platform::toQString(found->get<std::string>());
}

} // namespace

QString KeptEmailLink::toText(const EmailLink& link, qint64 keptAtMs) {
    Json object = Json::object();
    object["kind"] = platform::toStdString(emailLinkKindName(link.kind));
    object["token"] = platform::toStdString(link.token);
    // Unset optional members are left out, which fromText() reads back as none.
    if (link.id)
        object["id"] = platform::toStdString(*link.id);
    if (link.error)
        object["error"] = platform::toStdString(*link.error);
    object["at"] = keptAtMs;
    return platform::dumpJsonQ(object);
}

std::optional<KeptEmailLink::Kept> KeptEmailLink::fromText(const QString& text) {
    const std::optional<Json> object = platform::parseJson(text);
    if (!object || !object->is_object())
        return std::nullopt;
    const std::optional<QString> kindName = keptLinkText(*object, "kind");
    const std::optional<EmailLinkKind> kind = kindName ? emailLinkKindFromName(*kindName) : std::nullopt;
    const std::optional<QString> token = keptLinkText(*object, "token");
    const auto at = object->find("at");
    // Kind, token and an integer time are required; a missing or mistyped id or error merely
    // becomes none and the record still counts.
    if (!kind || !token || at == object->end() || !at->is_number_integer())
        return std::nullopt;
    Kept kept;
    kept.link = EmailLink{*kind, *token, keptLinkText(*object, "id"), keptLinkText(*object, "error")};
    kept.keptAtMs = at->get<qint64>();
    return kept;
}

// The vault and link are taken by value because the coroutine frame must own them across the
// suspension.
QCoro::Task<void> KeptEmailLink::keep(std::shared_ptr<TokenVault> vault, EmailLink link, qint64 nowMs) {
    co_await vault->write(QString::fromLatin1(vaultKey), toText(link, nowMs));
}

QCoro::Task<std::optional<EmailLink>> KeptEmailLink::take(std::shared_ptr<TokenVault> vault, qint64 nowMs) {
    const QString key = QString::fromLatin1(vaultKey);
    const std::optional<QString> text = co_await vault->read(key);
    if (!text)
        co_return std::nullopt;
    // Cleared before the text is parsed, so a damaged or expired record is not met again at the
    // next take, and a good one is not replayed.
    co_await vault->write(key, std::nullopt);
    const std::optional<Kept> kept = fromText(*text);
    if (!kept) {
        qCWarning(lcRoot) << "dropped an unreadable kept e-mail link";
        co_return std::nullopt;
    }
    const qint64 age = nowMs - kept->keptAtMs;
    // A negative age means the clock now reads earlier than when the link was kept, so its real
    // age is unknown and it is dropped. An age of exactly maxAge still passes.
    if (age < 0 || age > maxAge.count()) {
        qCInfo(lcRoot) << "dropped a kept e-mail link of age" << age << "ms";
        co_return std::nullopt;
    }
    co_return kept->link;
}

} // namespace brenvik
