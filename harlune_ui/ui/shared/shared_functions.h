#pragma once

#include "harlune_core/data/db.h"
#include "platform/json/json.h"

#include <functional>

namespace harlune::ui {

/** @brief The parsed "access" column of an agents row; an empty object when missing, invalid or not a map. */
Json accessOf(const harlune::DbRow& row);

/**
 * @brief The "Mark done" action of a request row: stores status "done" for the row's id, then refreshes
 * the views. A failed update reaches the caller and the request stays as it was.
 */
void markRequestDone(harlune::Db& db, const harlune::DbRow& row, const std::function<void()>& refresh);

} // namespace harlune::ui
