#pragma once

#include "platform/http/response.h"

#include <QByteArray>
#include <QByteArrayView>

namespace platform::http {

// Bodies smaller than this are sent as they are: gzip's own framing would eat most of the gain.
inline constexpr qsizetype kMinCompressedBodyBytes = 1024;

// Whether an Accept-Encoding value (all of the request's fields joined by ",") lets the answer be gzip:
// "gzip" or "x-gzip", or "*" when gzip is not named, with a q-value above 0. A malformed entry counts as
// absent.
bool acceptsGzip(QByteArrayView acceptEncoding);

// Whether a body of this Content-Type is worth compressing: text, JSON, JavaScript, XML and their "+json" /
// "+xml" kinds. Images (but SVG), fonts, archives and unknown types are already dense or unknown.
bool compressibleType(QByteArrayView contentType);

// The gzip form of `data`.
QByteArray gzipped(QByteArrayView data);

// Applies gzip to a complete response where the request allows it: the body is replaced by its gzip
// form and "Content-Encoding: gzip" set. Every response that could have been compressed gets "Vary:
// Accept-Encoding" whether it was or not, so caches keep the two forms apart. A response that already
// names a Content-Encoding, or is too small, or has a kind that does not compress, is left alone. An
// ETag stays as the handler set it: the gzip form of the same body is always the same bytes.
void compressResponse(Response& response, bool clientAcceptsGzip);

} // namespace platform::http
