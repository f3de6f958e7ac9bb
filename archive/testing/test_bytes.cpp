/*
 * Compresses a whole buffer with a single zlib deflate call.
 */
#include "archive/testing/test_bytes.h"

#include <zlib.h>

namespace archive::testing {

Bytes rawDeflate(const Bytes& data, int level) {
    z_stream stream{};
    // Negative window bits leave out zlib's header and trailer; 15 stands for a 32 KiB window.
    deflateInit2(&stream, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // Enough room for one Z_FINISH call to complete; the surplus is cut off below.
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace archive::testing
