#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <vector>

namespace brenvik {

class ControlApi;

// One card reader of the business as the cloud lists it; its "device_type" is not kept.
struct CardReader {
    QString id{};
    QString label{};
    bool online = false;

    // "id" as text (a number as written), "label" empty when absent, "online" only when exactly true.
    static CardReader fromJson(const Json& json);

    bool operator==(const CardReader&) const = default;
};

// The business's card payments in person and its readers.
struct CardReaders {
    bool enabled = false;
    bool available = false;
    // Test mode: readers are test readers and no real card is charged.
    bool test = false;
    bool androidTapToPay = false;
    bool iosTapToPay = false;
    std::vector<CardReader> readers{};

    // Flags only when exactly true; "readers" in the order received, empty when absent. An answer that is
    // no object, a "readers" that is no list or an entry that is no object throws SignedIn::invalidAnswer().
    static CardReaders fromJson(const Json& json);

    int onlineCount() const;
};

// GET tenantApiPath(tenant) + "/card-readers". An ApiException propagates.
QCoro::Task<CardReaders> fetchCardReaders(ControlApi& api, QString tenant);

} // namespace brenvik
