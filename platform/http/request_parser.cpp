#include "platform/http/request_parser.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <limits>

namespace platform::http::detail {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;

namespace {

bool isSafeFieldText(beast::string_view text) {
    for (char c : text) {
        if (c == '\0' || c == '\r' || c == '\n')
            return false;
    }
    return true;
}

} // namespace

class BeastParser final : public bhttp::basic_parser<true> {
public:
    explicit BeastParser(RequestParser& owner)
        : _owner(owner) {}

    bool bodyTooLarge = false;
    qint64 bodyLimit = -1;

private:
    void on_request_impl(bhttp::verb, beast::string_view method, beast::string_view target, int version,
                         beast::error_code& ec) override {
        if (version != 10 && version != 11) {
            ec = bhttp::error::bad_version;
            return;
        }
        _owner.method = QByteArray(method.data(), qsizetype(method.size()));
        _owner.target = QByteArray(target.data(), qsizetype(target.size()));
        _owner.version = version;
    }

    void on_response_impl(int, beast::string_view, int, beast::error_code& ec) override {
        ec = bhttp::error::bad_method;
    }

    void on_field_impl(bhttp::field name, beast::string_view nameText, beast::string_view value,
                       beast::error_code& ec) override {
        // Beast folds obsolete line folding into the value; anything that could split a field in a
        // proxy or a log is refused outright.
        if (!isSafeFieldText(nameText) || !isSafeFieldText(value)) {
            ec = bhttp::error::bad_value;
            return;
        }
        if (name == bhttp::field::transfer_encoding && !beast::iequals(value, "chunked")) {
            // Only plain "chunked" has a length a request can be framed by; anything else would be read
            // as "no body" here and as a body by someone else.
            ec = bhttp::error::bad_transfer_encoding;
            return;
        }
        if (name == bhttp::field::host)
            ++_owner.hostFields;
        _owner.headers.append({QByteArray(nameText.data(), qsizetype(nameText.size())),
                               QByteArray(value.data(), qsizetype(value.size()))});
    }

    void on_header_impl(beast::error_code&) override {}

    void on_body_init_impl(const boost::optional<std::uint64_t>& length, beast::error_code&) override {
        if (length && bodyLimit >= 0 && *length <= std::uint64_t(bodyLimit))
            _owner.body.reserve(qsizetype(*length));
    }

    std::size_t on_body_impl(beast::string_view piece, beast::error_code& ec) override {
        if (bodyLimit >= 0 && _owner.body.size() + qint64(piece.size()) > bodyLimit) {
            bodyTooLarge = true;
            ec = bhttp::error::body_limit;
            return 0;
        }
        _owner.body.append(piece.data(), qsizetype(piece.size()));
        return piece.size();
    }

    void on_chunk_header_impl(std::uint64_t size, beast::string_view, beast::error_code& ec) override {
        // Refuse before the chunk arrives, not after it has been buffered.
        if (bodyLimit >= 0 && size > std::uint64_t(bodyLimit - _owner.body.size())) {
            bodyTooLarge = true;
            ec = bhttp::error::body_limit;
        }
    }

    std::size_t on_chunk_body_impl(std::uint64_t, beast::string_view piece, beast::error_code& ec) override {
        return on_body_impl(piece, ec);
    }

    void on_finish_impl(beast::error_code&) override {}

    RequestParser& _owner;
};

RequestParser::RequestParser(qint64 maxHeaderBytes)
    : _parser(std::make_unique<BeastParser>(*this)) {
    _parser->header_limit(std::uint32_t(maxHeaderBytes));
    // The body limit is the route's, known only after the header, and checked by BeastParser. (Beast's
    // "no limit" compares as smaller than any length in this version, so it gets the largest one.)
    _parser->body_limit(std::numeric_limits<std::uint64_t>::max());
    _parser->eager(false);
}

RequestParser::~RequestParser() = default;

RequestParser::Result RequestParser::feed(const char* data, qsizetype size, qsizetype& consumed) {
    consumed = 0;
    beast::error_code ec;
    const bool wasHeaderDone = _parser->is_header_done();
    // Beast takes the start line and each whole field line as they come, before the header is whole, while
    // the caller gives the header again from its start until it is: what Beast took is passed over here.
    qsizetype at = wasHeaderDone ? 0 : std::min(_headerTaken, size);
    while (at < size) {
        const std::size_t used =
            _parser->put(boost::asio::const_buffer(data + at, std::size_t(size - at)), ec);
        at += qsizetype(used);
        if (ec == bhttp::error::need_more) {
            ec = {};
            break;
        }
        if (ec) {
            if (ec == bhttp::error::header_limit)
                _errorStatus = 431;
            else if (ec == bhttp::error::body_limit)
                _errorStatus = 413;
            else
                _errorStatus = 400;
            return Result::Error;
        }
        if (!wasHeaderDone && _parser->is_header_done()) {
            consumed = at;
            return Result::HeaderDone;
        }
        if (_parser->is_done()) {
            consumed = at;
            return Result::Done;
        }
        if (used == 0)
            break;
    }
    if (!wasHeaderDone) {
        _headerTaken = at;
        return Result::NeedMore;
    }
    consumed = at;
    return _parser->is_done() ? Result::Done : Result::NeedMore;
}

int RequestParser::errorStatus() const {
    return _errorStatus;
}

void RequestParser::setBodyLimit(qint64 bytes) {
    _parser->bodyLimit = bytes;
    _parser->eager(true);
}

bool RequestParser::headerDone() const {
    return _parser->is_header_done();
}

bool RequestParser::done() const {
    return _parser->is_done();
}

bool RequestParser::keepAlive() const {
    return _parser->keep_alive();
}

bool RequestParser::hasBody() const {
    return _parser->chunked() || (_parser->content_length() && *_parser->content_length() > 0);
}

bool RequestParser::upgrade() const {
    return _parser->upgrade();
}

std::optional<quint64> RequestParser::contentLength() const {
    auto length = _parser->content_length();
    if (!length)
        return std::nullopt;
    return *length;
}

} // namespace platform::http::detail
