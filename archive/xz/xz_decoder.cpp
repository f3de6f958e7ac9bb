/*
 * Runs a fresh XZStreamDecoder over the input and turns its failures into archive exceptions with
 * a common message prefix. The input's byte order is switched for the run and put back on each way
 * out, whether by return or by exception.
 */
#include "archive/xz/xz_decoder.h"

#include "archive/util/archive_exception.h"
#include "archive/util/decode_guard.h"
#include "archive/xz/xz_stream_decoder.h"

namespace archive {

XZDecoder::XZDecoder(int64_t maxPreallocateSize)
    : _maxPreallocateSize(maxPreallocateSize) {
    if (maxPreallocateSize < 0) {
        throw ArgumentError("maxPreallocateSize", "Must not be negative");
    }
}

bool XZDecoder::decodeStream(InputMemoryStream& input, OutputStream& output) {
    return guardDecode("XZ", false, true, [&]() {
        const ByteOrder saved = input.byteOrder;
        // The index CRC is stored little-endian and is read through the stream's own readUint32.
        input.byteOrder = ByteOrder::littleEndian;
        try {
            XZStreamDecoder decoder(maxDictionarySize);
            decoder.decode(input, output);
        } catch (const XzFailure& failure) {
            input.byteOrder = saved;
            const std::string message = failure.what();
            // Tests for a leading match. readBlockHeader's message about an oversized dictionary
            // starts this way, so rewording it there would turn the limit error into a plain
            // ArchiveException.
            if (message.rfind("LZMA dictionary size ", 0) == 0) {
                throw ArchiveLimitException("Invalid XZ archive: " + message);
            }
            throw ArchiveException("Invalid XZ archive: " + message);
        } catch (const ArchiveChecksumException&) {
            // Handlers are tried in order, so this one stands ahead of the general
            // ArchiveException handler, which builds a new exception instead of passing the caught
            // one on.
            input.byteOrder = saved;
            throw;
        } catch (const ArchiveLimitException&) {
            // Too much output always reaches the caller as what it is.
            input.byteOrder = saved;
            throw;
        } catch (const ArchiveException& error) {
            input.byteOrder = saved;
            throw ArchiveException("Invalid XZ archive: " + error.describe());
        } catch (const FormatError& error) {
            input.byteOrder = saved;
            throw ArchiveException("Invalid XZ archive: " + describeError(error));
        } catch (const std::out_of_range& error) {
            input.byteOrder = saved;
            throw ArchiveException("Invalid XZ archive: " + describeError(error));
        } catch (...) {
            input.byteOrder = saved;
            throw;
        }
        input.byteOrder = saved;
        return true;
    });
}

} // namespace archive
