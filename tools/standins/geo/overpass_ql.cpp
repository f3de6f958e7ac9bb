/*
 * Parses query text by recursive descent and runs the result against the nodes and ways of the
 * fixture. parseQl drives one QlParser from the settings to the last block, and the first failure
 * ends the parse. runQl then takes each block by itself: its statements gather the ids of matching
 * nodes and ways, with QlFilter::accepts judging the tags, and nodeJson and wayJson print those
 * ids in the form the block's out asks for. Nothing is kept between calls.
 */
#include "tools/standins/geo/overpass_ql.h"

#include <algorithm>
#include <set>

namespace geo_standin {

namespace {

// The cursor _at only moves forward, past what has been read. Methods that return bool or an
// optional record the reason through fail(), so a caller just passes the false or nullopt on. An
// object serves one parse, as neither cursor nor error is reset.
class QlParser {
public:
    explicit QlParser(const QString& text)
        : _text(text) {}

    std::optional<QlQuery> parse(QString* error) {
        QlQuery query;
        if (!settings(query) || !blocks(query)) {
            *error = QStringLiteral("%1 at character %2").arg(_error).arg(_at + 1);
            return std::nullopt;
        }
        return query;
    }

private:
    // Keeps the first reason, the one closest to the trouble, and returns false so that callers
    // can write "return fail(...)".
    bool fail(const QString& why) {
        if (_error.isEmpty())
            _error = why;
        return false;
    }

    void skipSpace() {
        while (_at < _text.size()) {
            if (_text.at(_at).isSpace()) {
                ++_at;
            } else if (_text.mid(_at, 2) == u"//") {
                while (_at < _text.size() && _text.at(_at) != u'\n')
                    ++_at;
            } else if (_text.mid(_at, 2) == u"/*") {
                const qsizetype end = _text.indexOf(QStringLiteral("*/"), _at + 2);
                _at = end < 0 ? _text.size() : end + 2;
            } else {
                break;
            }
        }
    }

    // Even when the answer is false the cursor has moved past white space and comments. Loops that
    // test for the end of the text after a failed take() rely on this.
    bool peek(QChar c) {
        skipSpace();
        return _at < _text.size() && _text.at(_at) == c;
    }

    bool take(QChar c) {
        if (!peek(c))
            return false;
        ++_at;
        return true;
    }

    bool expect(QChar c) { return take(c) || fail(QStringLiteral("expected '%1'").arg(c)); }

    static bool isWordChar(QChar c, bool colon) {
        return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || (colon && c == u':');
    }

    // Bare keys may hold colons ("addr:street"); setting names and values may not.
    QString word(bool colon = false) {
        skipSpace();
        const qsizetype start = _at;
        // This may take nothing and return an empty word without recording an error; what that
        // means is left to the caller.
        while (_at < _text.size() && isWordChar(_text.at(_at), colon))
            ++_at;
        return _text.mid(start, _at - start);
    }

    // A quoted string (with backslash escapes) or a bare word.
    std::optional<QString> string() {
        skipSpace();
        if (_at < _text.size() && (_text.at(_at) == u'"' || _text.at(_at) == u'\'')) {
            const QChar quote = _text.at(_at++);
            QString value;
            while (_at < _text.size() && _text.at(_at) != quote) {
                // A backslash is dropped and the next character taken as it stands, so an escaped
                // quote does not end the string and \n gives a plain n. A regular expression needs
                // its backslashes doubled to keep them. The bound stops a backslash at the very
                // end from moving the cursor past the text.
                if (_text.at(_at) == u'\\' && _at + 1 < _text.size())
                    ++_at;
                value += _text.at(_at++);
            }
            if (_at >= _text.size()) {
                fail(QStringLiteral("unterminated string"));
                return std::nullopt;
            }
            ++_at;
            return value;
        }
        // An empty string is accepted in quotes, but an empty bare word is an error.
        QString bare = word(true);
        if (bare.isEmpty()) {
            fail(QStringLiteral("expected a key or value"));
            return std::nullopt;
        }
        return bare;
    }

    std::optional<double> number() {
        skipSpace();
        const qsizetype start = _at;
        while (_at < _text.size() &&
               (_text.at(_at).isDigit() || _text.at(_at) == u'.' || _text.at(_at) == u'-' ||
                _text.at(_at) == u'+' || _text.at(_at) == u'e'))
            ++_at;
        bool ok = false;
        const double value = _text.mid(start, _at - start).toDouble(&ok);
        if (!ok) {
            fail(QStringLiteral("expected a number"));
            return std::nullopt;
        }
        return value;
    }

    // Reads exactly count numbers with commas between them. A further comma is left unread, and
    // the caller's expect(')') then refuses it.
    std::optional<std::vector<double>> numbers(int count) {
        std::vector<double> values;
        for (int i = 0; i < count; ++i) {
            if (i > 0 && !expect(u','))
                return std::nullopt;
            std::optional<double> value = number();
            if (!value)
                return std::nullopt;
            values.push_back(*value);
        }
        return values;
    }

    std::optional<Box> box() {
        std::optional<std::vector<double>> values = numbers(4);
        if (!values)
            return std::nullopt;
        // The text gives south, west, north, east, the same order as the members of Box.
        return Box{(*values)[0], (*values)[1], (*values)[2], (*values)[3]};
    }

    bool settings(QlQuery& query) {
        bool any = false;
        while (take(u'[')) {
            any = true;
            // Read without colons, or "out:json" would come back as one word and the expect(':')
            // below would fail.
            const QString name = word();
            if (!expect(u':'))
                return false;
            const QString value = word();
            // Another output format is no parse error; it leaves outJson false. runQl does not
            // look at the flag, and timeout and maxsize are read and dropped.
            if (name == u"out")
                query.outJson = value == u"json";
            else if (name != u"timeout" && name != u"maxsize")
                return fail(QStringLiteral("unknown setting '%1'").arg(name));
            if (!expect(u']'))
                return false;
        }
        // The semicolon closes the whole row of settings, so it is demanded only if there was at
        // least one.
        return !any || expect(u';');
    }

    bool blocks(QlQuery& query) {
        while (true) {
            skipSpace();
            // The text may end only here, between blocks, and at least one block must have been
            // read by then.
            if (_at >= _text.size())
                return !query.blocks.empty() || fail(QStringLiteral("empty query"));
            QlBlock block;
            if (take(u'(')) {
                // An empty union "()" is accepted and gives a block without statements, which
                // prints nothing.
                while (!take(u')')) {
                    if (_at >= _text.size())
                        return fail(QStringLiteral("expected ')'"));
                    QlStatement statement;
                    // The local variable hides the method of the same name, hence this->.
                    if (!this->statement(statement) || !expect(u';'))
                        return false;
                    block.statements.push_back(std::move(statement));
                }
                if (!expect(u';'))
                    return false;
            } else {
                QlStatement statement;
                if (!this->statement(statement) || !expect(u';'))
                    return false;
                block.statements.push_back(std::move(statement));
            }
            if (!out(block.out))
                return false;
            query.blocks.push_back(std::move(block));
        }
    }

    bool statement(QlStatement& statement) {
        const QString type = word();
        if (type == u"node")
            statement.type = QlStatement::Type::node;
        else if (type == u"way")
            statement.type = QlStatement::Type::way;
        else if (type == u"nwr")
            statement.type = QlStatement::Type::nwr;
        else
            return fail(QStringLiteral("unknown statement '%1'").arg(type));
        // Conditions may follow in any order and number. Filters add up, while a second around or
        // box replaces the first. The loop ends at the first character that opens neither kind,
        // normally the semicolon the caller expects.
        while (true) {
            if (take(u'(')) {
                skipSpace();
                if (_text.mid(_at, 7) == u"around:") {
                    _at += 7;
                    std::optional<std::vector<double>> values = numbers(3);
                    if (!values)
                        return false;
                    // The radius comes first, then the two coordinates of the point.
                    statement.around = QlStatement::Around{(*values)[0], Point{(*values)[1], (*values)[2]}};
                } else {
                    std::optional<Box> box = this->box();
                    if (!box)
                        return false;
                    statement.box = box;
                }
                if (!expect(u')'))
                    return false;
            } else if (take(u'[')) {
                QlFilter filter;
                if (!this->filter(filter) || !expect(u']'))
                    return false;
                statement.filters.push_back(std::move(filter));
            } else {
                return true;
            }
        }
    }

    // Must run before pattern(), because the options are handed over when the expression is built.
    bool regexFlag(QRegularExpression::PatternOptions& options) {
        if (take(u',')) {
            if (word() != u"i")
                return fail(QStringLiteral("expected ',i'"));
            options |= QRegularExpression::CaseInsensitiveOption;
        }
        return true;
    }

    bool pattern(const QString& text, QRegularExpression::PatternOptions options, QRegularExpression& into) {
        into = QRegularExpression(text, options);
        return into.isValid() || fail(QStringLiteral("bad regular expression '%1'").arg(text));
    }

    bool filter(QlFilter& filter) {
        if (take(u'~')) {
            std::optional<QString> key = string();
            if (!key || !expect(u'~'))
                return false;
            std::optional<QString> value = string();
            if (!value)
                return false;
            QRegularExpression::PatternOptions options;
            if (!regexFlag(options))
                return false;
            filter.op = QlFilter::Op::anyKeyMatches;
            // One ",i" at the end makes both the key and the value pattern ignore case.
            return pattern(*key, options, filter.keyPattern) && pattern(*value, options, filter.valuePattern);
        }
        // A "!" before the key asks for its absence, as in [!"name"]; one after the key, handled
        // below, belongs to "!=" or "!~".
        const bool negated = take(u'!');
        std::optional<QString> key = string();
        if (!key)
            return false;
        filter.key = *key;
        if (negated) {
            filter.op = QlFilter::Op::hasNot;
            return true;
        }
        bool notOp = false;
        if (take(u'!'))
            notOp = true;
        if (take(u'=')) {
            filter.op = notOp ? QlFilter::Op::differs : QlFilter::Op::equals;
        } else if (take(u'~')) {
            filter.op = notOp ? QlFilter::Op::matchesNot : QlFilter::Op::matches;
        } else {
            // No operator follows, so this is the plain [key] test. The closing bracket is left to
            // statement().
            if (notOp)
                return fail(QStringLiteral("expected '=' or '~' after '!'"));
            filter.op = QlFilter::Op::has;
            return true;
        }
        std::optional<QString> value = string();
        if (!value)
            return false;
        filter.value = *value;
        if (filter.op == QlFilter::Op::matches || filter.op == QlFilter::Op::matchesNot) {
            QRegularExpression::PatternOptions options;
            return regexFlag(options) && pattern(*value, options, filter.valuePattern);
        }
        return true;
    }

    bool out(QlOut& out) {
        if (word() != u"out")
            return fail(QStringLiteral("expected 'out'"));
        // A bare "out;" ends the loop at once and keeps the defaults of QlOut. Otherwise the words
        // add up, so "out tags center;" drops the node lists and still prints centres.
        while (!take(u';')) {
            if (_at >= _text.size())
                return fail(QStringLiteral("expected ';' after out"));
            if (peek(u'(')) {
                ++_at;
                std::optional<Box> box = this->box();
                if (!box || !expect(u')'))
                    return false;
                // Words are handled as they come, so "geom" must already have been read when its
                // box appears.
                if (!out.geometry)
                    return fail(QStringLiteral("a box belongs after 'geom'"));
                out.geometryBox = box;
                continue;
            }
            skipSpace();
            // Tested before word(), which also accepts digits and would take a count such as 20
            // for an unknown mode.
            if (_at < _text.size() && _text.at(_at).isDigit()) {
                std::optional<double> count = number();
                if (!count)
                    return false;
                out.limit = int(*count);
                continue;
            }
            const QString mode = word();
            // Both drop node lists and coordinates; only "tags" keeps the tags. When the two are
            // given, the later one decides about tags.
            if (mode == u"tags" || mode == u"ids") {
                out.withNodeList = false;
                out.withNodeCoordinates = false;
                out.withTags = mode == u"tags";
            } else if (mode == u"skel") {
                out.withTags = false;
            } else if (mode == u"center") {
                out.center = true;
            } else if (mode == u"geom") {
                out.geometry = true;
            } else if (mode == u"bb") {
                // These words are accepted but change nothing. A character that fits no word gives
                // an empty mode, which is refused here too, so the loop cannot stand still.
                out.bounds = true;
            } else if (mode != u"body" && mode != u"meta" && mode != u"qt" && mode != u"asc" &&
                       mode != u"noids") {
                return fail(QStringLiteral("unknown out mode '%1'").arg(mode));
            }
        }
        return true;
    }

    // Held by reference, so the text has to outlive the parser. In parseQl it does, as the parser
    // is a temporary within one expression.
    const QString& _text;
    qsizetype _at = 0;
    QString _error;
};

bool wayNear(const OsmWay& way, const QlStatement::Around& around) {
    return metresBetween(nearestOnLine(way.points, around.point), around.point) <= around.metres;
}

// With no filters the answer is true, so a bare "node(...)" takes whatever lies in its area.
bool acceptsAll(const QlStatement& statement, const Json& tags) {
    return std::all_of(statement.filters.begin(), statement.filters.end(),
                       [&](const QlFilter& filter) { return filter.accepts(tags); });
}

Json latLon(Point p) {
    Json point = Json::object();
    point["lat"] = p.lat;
    point["lon"] = p.lon;
    return point;
}

Json nodeJson(const OsmNode& node, const QlOut& out) {
    Json element = Json::object();
    element["type"] = "node";
    element["id"] = node.id;
    // A geometry word brings the coordinates back after "ids" or "tags": "out ids center;" still
    // gives each node its lat and lon.
    if (out.withNodeCoordinates || out.center || out.geometry || out.bounds) {
        element["lat"] = node.point.lat;
        element["lon"] = node.point.lon;
    }
    if (out.withTags && !node.tags.empty())
        element["tags"] = node.tags;
    return element;
}

Json wayJson(const OsmWay& way, const QlOut& out) {
    Json element = Json::object();
    element["type"] = "way";
    element["id"] = way.id;
    if (out.geometry || out.bounds) {
        // Starts from the first point, so the way must have at least one.
        double minLat = way.points.front().lat, maxLat = minLat, minLon = way.points.front().lon,
               maxLon = minLon;
        for (const Point& p : way.points) {
            minLat = std::min(minLat, p.lat);
            maxLat = std::max(maxLat, p.lat);
            minLon = std::min(minLon, p.lon);
            maxLon = std::max(maxLon, p.lon);
        }
        Json bounds = Json::object();
        bounds["minlat"] = minLat;
        bounds["minlon"] = minLon;
        bounds["maxlat"] = maxLat;
        bounds["maxlon"] = maxLon;
        element["bounds"] = std::move(bounds);
    }
    if (out.center)
        element["center"] = latLon(way.center());
    if (out.withNodeList)
        element["nodes"] = way.nodeIds;
    if (out.geometry) {
        // Points outside the asked box come as null, as the real server clips them.
        Json geometry = Json::array();
        // There is one entry for each point, null or not, so the list keeps the way's length and
        // order.
        for (const Point& p : way.points)
            geometry.push_back(!out.geometryBox || out.geometryBox->contains(p) ? latLon(p) : Json());
        element["geometry"] = std::move(geometry);
    }
    if (out.withTags && !way.tags.empty())
        element["tags"] = way.tags;
    return element;
}

} // namespace

bool QlFilter::accepts(const Json& tags) const {
    const auto it = tags.find(platform::toStdString(key));
    // A tag whose value is not a string counts as absent.
    const bool present = it != tags.end() && it->is_string();
    const QString tagValue = present ? platform::toQString(it->get<std::string>()) : QString();
    switch (op) {
    case Op::has:
        return present;
    case Op::hasNot:
        return !present;
    case Op::equals:
        return present && tagValue == value;
    case Op::differs:
        // The negative tests also accept an element without the key: [access!=private] keeps a way
        // that has no access tag.
        return !present || tagValue != value;
    case Op::matches:
        // The pattern may match anywhere in the value, so "bar" also finds "barber" unless it is
        // anchored with ^ and $.
        return present && valuePattern.match(tagValue).hasMatch();
    case Op::matchesNot:
        return !present || !valuePattern.match(tagValue).hasMatch();
    case Op::anyKeyMatches:
        for (auto tag = tags.begin(); tag != tags.end(); ++tag) {
            // One and the same tag has to satisfy both patterns; a key from one tag and a value
            // from another do not count.
            if (tag->is_string() && keyPattern.match(platform::toQString(tag.key())).hasMatch() &&
                valuePattern.match(platform::toQString(tag->get<std::string>())).hasMatch())
                return true;
        }
        return false;
    }
    return false;
}

// Writes to error only on failure, and then without a check, so the pointer must not be null.
std::optional<QlQuery> parseQl(const QString& text, QString* error) {
    return QlParser(text).parse(error);
}

Json runQl(const QlQuery& query, const Fixture& fixture) {
    Json elements = Json::array();
    for (const QlBlock& block : query.blocks) {
        // The sets drop duplicates, so an element found by several statements of a union is
        // printed once, and they iterate in ascending id order. They are new for each block, so an
        // element may appear again in a later block.
        std::set<qint64> nodeIds, wayIds;
        for (const QlStatement& statement : block.statements) {
            // The type nwr passes both this test and the one for ways below. Area and filters must
            // all agree before an id is kept.
            if (statement.type != QlStatement::Type::way) {
                for (const OsmNode& node : fixture.nodes) {
                    if (statement.around &&
                        metresBetween(node.point, statement.around->point) > statement.around->metres)
                        continue;
                    if (statement.box && !statement.box->contains(node.point))
                        continue;
                    if (acceptsAll(statement, node.tags))
                        nodeIds.insert(node.id);
                }
            }
            if (statement.type != QlStatement::Type::node) {
                for (const OsmWay& way : fixture.ways) {
                    if (statement.around && !wayNear(way, *statement.around))
                        continue;
                    // A way is in the box as soon as one of its points is.
                    if (statement.box && std::none_of(way.points.begin(), way.points.end(),
                                                      [&](Point p) { return statement.box->contains(p); }))
                        continue;
                    if (acceptsAll(statement, way.tags))
                        wayIds.insert(way.id);
                }
            }
        }
        // Printed in id order, nodes before ways, as the server's default order does.
        int printed = 0;
        const int limit = block.out.limit.value_or(INT_MAX);
        // The count covers nodes and ways together: with a limit of 3 and 2 matching nodes, one
        // way is printed. If the nodes use it up, printed has reached the limit and the loop over
        // ways stops at its first test.
        for (qint64 id : nodeIds) {
            if (printed++ >= limit)
                break;
            elements.push_back(nodeJson(*fixture.node(id), block.out));
        }
        for (qint64 id : wayIds) {
            if (printed++ >= limit)
                break;
            // The id was taken from fixture.ways above, so the search finds it and the result can
            // be dereferenced.
            auto way = std::find_if(fixture.ways.begin(), fixture.ways.end(),
                                    [&](const OsmWay& candidate) { return candidate.id == id; });
            elements.push_back(wayJson(*way, block.out));
        }
    }
    return elements;
}

} // namespace geo_standin
