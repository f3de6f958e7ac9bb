#include "harlune_ui/ui/shared/shared_functions.h"

namespace harlune::ui {

Json accessOf(const harlune::DbRow& row) {
    const QVariant value = row.value(QStringLiteral("access"));
    const QString text = value.isNull() ? QStringLiteral("{}") : value.toString();
    // An unreadable value, or one that is not a map, reads as no settings.
    std::optional<Json> parsed = platform::parseJson(text);
    if (parsed && parsed->is_object())
        return *parsed;
    return Json::object();
}

void markRequestDone(harlune::Db& db, const harlune::DbRow& row, const std::function<void()>& refresh) {
    db.update(QStringLiteral("requests"), row.integer(QStringLiteral("id")),
              harlune::DbRow{{QStringLiteral("status"), QStringLiteral("done")}});
    if (refresh)
        refresh();
}

} // namespace harlune::ui
