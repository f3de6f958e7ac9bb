/*
 * Decodes a line's stored config without failing: a null column is parsed as an empty object, and
 * text that yields no object falls back to one.
 */
#include "harlune_core/services/settings/line_config.h"

namespace harlune {

Json lineConfig(const DbRow& line) {
    const QVariant column = line.value(QStringLiteral("config"));
    const QString text = column.isNull() ? QStringLiteral("{}") : column.toString();
    std::optional<Json> config = platform::parseJson(text);
    if (!config || !config->is_object())
        return Json::object();
    return std::move(*config);
}

} // namespace harlune
