/*
 * Converts Json values to and from text and QVariant. Parsing takes UTF-8 bytes, so the QString
 * overload encodes first and then shares the byte path, while dumping makes UTF-8 and decodes it
 * for Qt callers. The two QVariant conversions walk their input recursively and mirror each other,
 * except that object key order is lost on the way through a QVariantMap.
 */
#include "platform/json/json.h"

#include "platform/json/json_reader.h"

#include <QVariantList>
#include <QVariantMap>

namespace platform {

std::string dumpJson(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QString dumpJsonQ(const Json& value) {
    return toQString(dumpJson(value));
}

std::optional<Json> parseJson(const QByteArray& utf8) {
    // Not Json::parse: the ordered map's insert searches every key, quadratic in the keys of one object.
    return platform::readJson(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::optional<Json> parseJson(const QString& text) {
    return parseJson(text.toUtf8());
}

QString toQString(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toStdString(const QString& text) {
    return text.toStdString();
}

QString stringOf(const Json& value) {
    // get_ref throws when the type does not match, so the check has to come first.
    return value.is_string() ? toQString(value.get_ref<const std::string&>()) : QString();
}

// Recurses once per nesting level. Parsed values have a bounded depth, but a Json built in code is
// only as shallow as its builder made it.
QVariant toVariant(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return QVariant();
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return QVariant::fromValue<qint64>(value.get<qint64>());
    // The parser reports non-negative integers as unsigned, so a parsed 5 becomes a quint64 and -5
    // a qint64; callers that look at the variant's type must expect both.
    case Json::value_t::number_unsigned:
        return QVariant::fromValue<quint64>(value.get<quint64>());
    case Json::value_t::number_float:
        return value.get<double>();
    case Json::value_t::string:
        return stringOf(value);
    case Json::value_t::binary: {
        const auto& bytes = value.get_binary();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    case Json::value_t::array: {
        QVariantList list;
        list.reserve(static_cast<qsizetype>(value.size()));
        for (const auto& item : value)
            list.append(toVariant(item));
        return list;
    }
    case Json::value_t::object: {
        // The map sorts by key: {"b":1,"a":2} comes back from fromVariant as {"a":2,"b":1}.
        QVariantMap map;
        for (const auto& [key, item] : value.items())
            map.insert(toQString(key), toVariant(item));
        return map;
    }
    }
    return QVariant();
}

Json fromVariant(const QVariant& value) {
    // Invalid and null variants both become JSON null, so the difference between them does not
    // survive.
    if (!value.isValid() || value.isNull())
        return nullptr;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return value.toULongLong();
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        return toStdString(value.toString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // Bytes stay a binary value instead of becoming a string, since they need not be valid
        // UTF-8.
        return Json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        Json list = Json::array();
        for (const QVariant& item : value.toList())
            list.push_back(fromVariant(item));
        return list;
    }
    case QMetaType::QVariantMap: {
        Json object = Json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object[toStdString(it.key())] = fromVariant(it.value());
        return object;
    }
    // Other types, such as QUrl or QDateTime, go out in their string form and come back as plain
    // strings; what has no string form becomes null.
    default:
        if (value.canConvert<QString>())
            return toStdString(value.toString());
        return nullptr;
    }
}

} // namespace platform
