#pragma once

#include "platform/http/response.h"
#include "tools/standins/geo/geo_fixture.h"

#include <QString>
#include <QStringList>
#include <QUrlQuery>

namespace geo_standin {

// Typed text split into lower-case tokens (at white space and commas), and the whole of it normalised.
struct TextQuery {
    QStringList tokens;
    QString whole;

    static TextQuery of(const QString& text);
};

// How well a feature matches: 0 not at all (some token is no word's prefix), 1 with the help of its
// postcode, district or town, 2 on its own name, number and street, 3 when its title is the whole text.
int matchScore(const Feature& feature, const Fixture& fixture, const TextQuery& query);

// Each answers one request of its service from the fixture, in that service's JSON shape.
platform::http::Response photonSearch(const Fixture& fixture, const QUrlQuery& query);
platform::http::Response photonReverse(const Fixture& fixture, const QUrlQuery& query);
platform::http::Response nominatimSearch(const Fixture& fixture, const QUrlQuery& query);
platform::http::Response nominatimReverse(const Fixture& fixture, const QUrlQuery& query);
// `postcode` as it came in the path (any case and spacing).
platform::http::Response postcodeLookup(const Fixture& fixture, const QString& postcode);
platform::http::Response terminatedPostcodeLookup(const Fixture& fixture, const QString& postcode);
// `body` is the request body ("data=<QL>" form or the bare query); `getData` the "data" query value.
platform::http::Response overpassAnswer(const Fixture& fixture, const QByteArray& body,
                                        const QString& getData);

} // namespace geo_standin
