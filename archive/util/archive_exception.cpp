/*
 * Turns an exception into "Name: message" text by testing its dynamic type, falling back to the
 * bare message.
 */
#include "archive/util/archive_exception.h"

namespace archive {

std::string describeError(const std::exception& error) {
    if (auto* archiveError = dynamic_cast<const ArchiveException*>(&error)) {
        return archiveError->describe();
    }
    // Standard out_of_range errors, such as those from vector::at, are labelled RangeError too.
    if (dynamic_cast<const RangeError*>(&error) || dynamic_cast<const std::out_of_range*>(&error)) {
        return std::string("RangeError: ") + error.what();
    }
    if (dynamic_cast<const FormatError*>(&error)) {
        return std::string("FormatError: ") + error.what();
    }
    if (dynamic_cast<const std::invalid_argument*>(&error)) {
        return std::string("ArgumentError: ") + error.what();
    }
    return error.what();
}

} // namespace archive
