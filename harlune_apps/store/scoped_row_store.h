#pragma once

#include "harlune_apps/store/row_store.h"

#include <map>

namespace harlune {

// Stores that stand in for others while a booking is made: a map from a store to the store its record
// code must use instead. Handed down the calls explicitly; nothing installs one yet.
using BookingScope = std::map<const RowStore*, RowStore*>;

// The store that record code must use: the scope's entry for `store`, else `store` itself.
inline RowStore& scopedRowStore(RowStore& store, const BookingScope* scope = nullptr) {
    if (scope) {
        if (const auto entry = scope->find(&store); entry != scope->end() && entry->second)
            return *entry->second;
    }
    return store;
}

} // namespace harlune
