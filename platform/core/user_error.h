#pragma once

#include <QString>

#include <exception>
#include <string>

namespace platform {

// An error that carries one English sentence meant for the person using the program. Every error
// class of the system that reaches a screen derives from it.
class UserError : public std::exception {
public:
    explicit UserError(QString message)
        : _message(std::move(message))
        , _utf8(_message.toStdString()) {}

    const QString& message() const noexcept { return _message; }
    const char* what() const noexcept override { return _utf8.c_str(); }

private:
    QString _message;
    std::string _utf8;
};

} // namespace platform
