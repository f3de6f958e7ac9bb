#pragma once

#include "archive/util/archive_exception.h"
#include "archive/util/output_stream.h"

#include <optional>
#include <string>
#include <typeinfo>

namespace archive {

// Runs a decoder body and decides which of its failures surface, and how. Password, limit and
// authentication failures always pass; other archive errors pass only with `throwOnError`; low-level
// range and format errors become "Invalid <format> data: ..." with `throwOnError`, else false.
template <typename Body>
bool guardDecode(const std::string& format, bool verify, bool throwOnError, Body&& body) {
    try {
        if (body()) {
            return true;
        }
        if (throwOnError) {
            throw ArchiveException("Invalid " + format + " data");
        }
        return false;
    } catch (const ArchivePasswordException&) {
        throw;
    } catch (const ArchiveLimitException&) {
        throw;
    } catch (const ArchiveMacException&) {
        throw;
    } catch (const ArchiveChecksumException& error) {
        if (!throwOnError) {
            return false;
        }
        if (verify) {
            throw;
        }
        throw ArchiveException(error.what());
    } catch (const ArchiveException&) {
        if (throwOnError) {
            throw;
        }
        return false;
    } catch (const FormatError& error) {
        if (throwOnError) {
            throw ArchiveException("Invalid " + format + " data: " + describeError(error));
        }
        return false;
    } catch (const std::out_of_range& error) {
        if (throwOnError) {
            throw ArchiveException("Invalid " + format + " data: " + describeError(error));
        }
        return false;
    } catch (const std::bad_cast& error) {
        if (throwOnError) {
            throw ArchiveException("Invalid " + format + " data: " + describeError(error));
        }
        return false;
    }
}

// Runs `body` with `output`, or with a LimitedOutputStream over it when a limit is given. A limit that
// was passed always ends in ArchiveLimitException, even when the body swallowed the first one.
template <typename Body>
auto withOutputLimit(OutputStream& output, std::optional<int64_t> maxOutputSize, Body&& body) {
    if (!maxOutputSize) {
        return body(output);
    }
    if (*maxOutputSize < 0) {
        throw ArgumentError("maxOutputSize", "is negative");
    }
    LimitedOutputStream limited(output, *maxOutputSize);
    try {
        auto result = body(static_cast<OutputStream&>(limited));
        if (limited.exceeded()) {
            limited.raise();
        }
        return result;
    } catch (...) {
        if (limited.exceeded()) {
            limited.raise();
        }
        throw;
    }
}

} // namespace archive
