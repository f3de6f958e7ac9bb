#pragma once

#include "brenvik_wire/wire_type_error.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"

#include <QFile>
#include <QString>

#include <stdexcept>

namespace brenvik::testing {

// A JSON fixture of tests/fixtures, read as the remote link reads an engine's answer.
inline Json wireFixture(const char* name) {
    QFile file(platform::testing::sourcePath(QStringLiteral(WIRE_FIXTURES)) + u'/' + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing fixture ") + name);
    const std::optional<Json> json = platform::parseJson(file.readAll());
    if (!json)
        throw std::runtime_error(std::string("fixture is not JSON: ") + name);
    return *json;
}

// Runs read and answers the field its WireTypeError names; empty when it threw none.
template <typename Read>
QString wireTypeErrorField(Read read) {
    try {
        read();
    } catch (const WireTypeError& error) {
        return error.field().isEmpty() ? QStringLiteral("(value)") : error.field();
    }
    return QString();
}

} // namespace brenvik::testing
