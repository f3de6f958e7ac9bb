#pragma once

#include "platform/json/json.h"

#include <QString>

namespace cloud_standin {

// The readers a business paired and forgot through the API, laid over the "readers" of its listed answer: the
// forgotten ones leave it, the paired ones follow in the order they were paired.
Json withPairedReaders(const QString& business, Json answer);

// The business's card readers answer as GET "/api/t/{tenant}/card-readers" gives it, pairings included
// (served with the hub's routes, which keep the seeded and laid answers).
Json hubCardReaders(const QString& business);

} // namespace cloud_standin
