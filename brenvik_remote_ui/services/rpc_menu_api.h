#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

class RemoteLink;

// Menu availability and automatic order acceptance of a business app, over the engine link. The answers
// are the engine's objects, read by the calling page.
class RpcMenuApi {
public:
    explicit RpcMenuApi(RemoteLink& link)
        : _link(link) {}

    // The dishes and categories of a business app with their holds, and the apps that have a menu; the
    // engine picks the app when none is given. Only the given keys are sent.
    [[nodiscard]] QCoro::Task<Json> availability(std::optional<QString> section = std::nullopt,
                                                 std::optional<qint64> app = std::nullopt);
    // Per business app that takes orders: its kinds, the automatically accepted ones, and whether sold-out
    // dishes are hidden.
    [[nodiscard]] QCoro::Task<Json> autoAccept();
    // Holds a dish (`item`) or a whole category: kind "today", "until" (with `until`) or "off"; no kind
    // clears the hold. Only the given keys are sent.
    [[nodiscard]] QCoro::Task<Json> setAvailability(qint64 app, std::optional<qint64> item = std::nullopt,
                                                    std::optional<QString> section = std::nullopt,
                                                    std::optional<QString> category = std::nullopt,
                                                    std::optional<QString> kind = std::nullopt,
                                                    std::optional<QString> until = std::nullopt);
    // The full new set of automatically accepted kinds, and whether sold-out dishes are hidden.
    [[nodiscard]] QCoro::Task<Json> setAutoAccept(qint64 app, std::optional<bool> hide = std::nullopt,
                                                  std::optional<QStringList> kinds = std::nullopt);

    RemoteLink& link() const { return _link; }

private:
    RemoteLink& _link;
};

} // namespace brenvik
