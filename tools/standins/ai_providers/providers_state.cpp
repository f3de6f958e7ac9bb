/*
 * Checks a JSON script and carries it into the state that the routes read. apply works on a copy
 * and hands it to change, which sets one member after another; the copy replaces the state only if
 * change returns an empty string. Fault texts are split by FaultSwitch::parse, which reports no
 * errors itself, so change has to recognise an unknown kind from the result.
 */
#include "tools/standins/ai_providers/providers_state.h"

namespace ai_standin {

FaultSwitch FaultSwitch::parse(const QString& text) {
    static const std::pair<const char*, Fault> kinds[] = {
        {"html", Fault::html},          {"huge", Fault::huge},        {"endless", Fault::endless},
        {"odd-types", Fault::oddTypes}, {"not-list", Fault::notList}, {"stall", Fault::stall},
        {"hang", Fault::hang},
    };
    FaultSwitch parsed;
    // "429@/v1/models" gives the kind 429 and the path /v1/models. Only the first @ splits, so the
    // path may hold more of them, and without one the path is empty.
    const QString kind = text.section(u'@', 0, 0).trimmed();
    parsed.path = text.section(u'@', 1).trimmed();
    bool number = false;
    const int status = kind.toInt(&number);
    if (number && status >= 100 && status <= 599) {
        parsed.status = status;
        // 200 means a normal answer, so it switches the fault off. A number outside 100 to 599 is
        // looked up as a name below and matches none.
        parsed.fault = status == 200 ? Fault::none : Fault::status;
        return parsed;
    }
    for (const auto& [name, fault] : kinds) {
        if (kind == QLatin1String(name))
            parsed.fault = fault;
    }
    return parsed;
}

QString ProvidersState::apply(const Json& changes) {
    if (!changes.is_object())
        return QStringLiteral("the script must be a JSON object");
    // All or nothing: a wrong member leaves the state as it was.
    ProvidersState next = *this;
    QString wrong = next.change(changes);
    if (wrong.isEmpty())
        *this = std::move(next);
    return wrong;
}

// May stop halfway with some members already set, so it must run on a copy, as apply does.
QString ProvidersState::change(const Json& changes) {
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const std::string& name = it.key();
        const Json& value = it.value();
        // Name and type are tested together, so a known name with a wrong type falls through to
        // the refusal at the end.
        if (name == "key" && value.is_string()) {
            key = platform::stringOf(value);
        } else if (name == "models" && value.is_array()) {
            QStringList names;
            for (const Json& model : value) {
                if (!model.is_string())
                    return QStringLiteral("\"models\" must list names");
                names.append(platform::stringOf(model));
            }
            models = names;
        } else if (name == "reply" && value.is_string()) {
            reply = platform::stringOf(value);
        } else if (name == "fault" && value.is_string()) {
            const QString text = platform::stringOf(value);
            fault = FaultSwitch::parse(text);
            // No fault is a valid result only for an empty kind or 200; for anything else, such as
            // "htm", it means the kind was not recognised.
            if (fault.fault == Fault::none && !text.section(u'@', 0, 0).isEmpty() &&
                text.section(u'@', 0, 0) != u"200")
                return QStringLiteral("unknown fault \"%1\"").arg(text);
        } else if (name == "silenceMs" && value.is_number_integer() && value.get<int>() >= 0) {
            silenceMs = value.get<int>();
        } else if (name == "hugeBytes" && value.is_number_integer() && value.get<qint64>() > 0) {
            hugeBytes = value.get<qint64>();
        } else if (name == "clear" && value.is_boolean()) {
            // An action and not a setting: true empties the record, false does nothing.
            if (value.get<bool>())
                requests = Json::array();
        } else {
            return QStringLiteral("cannot set \"%1\" to %2")
                .arg(QString::fromStdString(name), platform::dumpJsonQ(value));
        }
    }
    return {};
}

} // namespace ai_standin
