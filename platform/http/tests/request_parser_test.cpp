#include "platform/http/request_parser.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <string>

using platform::http::detail::RequestParser;

namespace {

struct Parsed {
    RequestParser::Result result = RequestParser::Result::NeedMore;
    qsizetype headerBytes = 0;
    QByteArray method;
    QByteArray target;
    QByteArray host;
    QByteArray body;
};

// Parses a request that arrives in two pieces, the way the server reads it: until the header is whole
// the parser is given everything from the header's start again; after it, only what it has not taken.
Parsed parseInTwo(const QByteArray& request, qsizetype split) {
    RequestParser parser(8 * 1024);
    Parsed parsed;
    QByteArray unread = request.left(split);
    bool restGiven = false;
    for (;;) {
        const bool inHeader = !parser.headerDone();
        qsizetype consumed = 0;
        const RequestParser::Result result = parser.feed(unread.constData(), unread.size(), consumed);
        parsed.result = result;
        if (result == RequestParser::Result::Error)
            return parsed;
        if (result == RequestParser::Result::HeaderDone) {
            parsed.headerBytes = consumed;
            parser.setBodyLimit(1024);
        }
        if (inHeader && result == RequestParser::Result::NeedMore) {
            EXPECT_EQ(consumed, 0) << "took part of a header";
        } else {
            unread.remove(0, consumed);
        }
        if (parser.done())
            break;
        if (result == RequestParser::Result::NeedMore) {
            if (restGiven)
                return parsed;
            unread += request.mid(split);
            restGiven = true;
        }
    }
    parsed.result = RequestParser::Result::Done;
    parsed.method = parser.method;
    parsed.target = parser.target;
    for (const auto& field : parser.headers) {
        if (field.first.compare("host", Qt::CaseInsensitive) == 0)
            parsed.host = field.second;
    }
    parsed.body = parser.body;
    return parsed;
}

} // namespace

// A header may reach the server in pieces cut anywhere, even right after its request line or a field line;
// every cut gives the same request.
TEST(RequestParser, AHeaderCutAnywhereIsTheSameRequest) {
    const struct {
        const char* name;
        QByteArray request;
        QByteArray method;
        QByteArray body;
    } cases[] = {
        {"GET with two fields", "GET /menu?x=1 HTTP/1.1\r\nHost: bistro\r\nAccept: */*\r\n\r\n", "GET", ""},
        {"POST with a length", "POST /echo HTTP/1.1\r\nHost: bistro\r\nContent-Length: 5\r\n\r\nhello",
         "POST", "hello"},
        {"POST chunked",
         "POST /echo HTTP/1.1\r\nHost: bistro\r\nTransfer-Encoding: "
         "chunked\r\n\r\n2\r\nhe\r\n3\r\nllo\r\n0\r\n\r\n",
         "POST", "hello"},
    };
    for (const auto& c : cases) {
        const qsizetype headerBytes = c.request.indexOf("\r\n\r\n") + 4;
        for (qsizetype split = 1; split < c.request.size(); ++split) {
            SCOPED_TRACE(std::string(c.name) + ", cut after byte " + std::to_string(split));
            const Parsed parsed = parseInTwo(c.request, split);
            ASSERT_EQ(parsed.result, RequestParser::Result::Done);
            EXPECT_EQ(parsed.method, c.method);
            EXPECT_EQ(parsed.host, "bistro");
            EXPECT_EQ(parsed.body, c.body);
            if (split < headerBytes) {
                EXPECT_EQ(parsed.headerBytes, headerBytes);
            }
        }
    }
}

// The field limit holds over a header that arrives in pieces, as over one that arrives whole.
TEST(RequestParser, TheHeaderLimitHoldsOverPieces) {
    RequestParser parser(256);
    QByteArray header = "GET / HTTP/1.1\r\nHost: x\r\n";
    qsizetype consumed = 0;
    RequestParser::Result result = RequestParser::Result::NeedMore;
    while (result == RequestParser::Result::NeedMore && header.size() < 4096) {
        header += "X-Long: " + QByteArray(40, 'a') + "\r\n";
        result = parser.feed(header.constData(), header.size(), consumed);
    }
    EXPECT_EQ(result, RequestParser::Result::Error);
    EXPECT_EQ(parser.errorStatus(), 431);
    EXPECT_LT(header.size(), 512);
}
