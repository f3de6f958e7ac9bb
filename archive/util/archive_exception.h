#pragma once

#include <stdexcept>
#include <string>

namespace archive {

// Malformed input. Every failure a decoder reports about its data is one of these; subclasses say
// which kind of failure it was.
class ArchiveException : public std::runtime_error {
public:
    explicit ArchiveException(const std::string& message)
        : std::runtime_error(message) {}
    // The class name, as it appears in the text form "Name: message".
    virtual const char* kind() const noexcept { return "ArchiveException"; }
    std::string describe() const { return std::string(kind()) + ": " + what(); }
};

// More output than the caller allowed.
class ArchiveLimitException : public ArchiveException {
public:
    using ArchiveException::ArchiveException;
    const char* kind() const noexcept override { return "ArchiveLimitException"; }
};

class ArchivePasswordException : public ArchiveException {
public:
    using ArchiveException::ArchiveException;
    const char* kind() const noexcept override { return "ArchivePasswordException"; }
};

class ArchiveChecksumException : public ArchiveException {
public:
    using ArchiveException::ArchiveException;
    const char* kind() const noexcept override { return "ArchiveChecksumException"; }
};

// An authentication code that does not match: the data was changed or the password is wrong.
class ArchiveMacException : public ArchiveChecksumException {
public:
    using ArchiveChecksumException::ArchiveChecksumException;
    const char* kind() const noexcept override { return "ArchiveMacException"; }
};

// A structural error found by a low-level reader (for example a malformed UTF-8 sequence); the decode
// guard turns it into an ArchiveException naming the format.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reading past the end of a view, or an index outside a buffer.
class RangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A caller passed an argument that can never be valid.
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(const std::string& name, const std::string& message)
        : std::invalid_argument(name + ": " + message)
        , _name(name)
        , _message(message) {}
    const std::string& name() const noexcept { return _name; }
    const std::string& message() const noexcept { return _message; }

private:
    std::string _name;
    std::string _message;
};

// The text form of an error used where a message quotes another error.
std::string describeError(const std::exception& error);

} // namespace archive
