#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A database failure, with SQLite's extended result code so callers can tell a refused duplicate
// (a UNIQUE constraint) from a broken file.
class DbError : public platform::UserError {
public:
    DbError(QString message, int sqliteCode = 0)
        : UserError(std::move(message))
        , _code(sqliteCode) {}

    int sqliteCode() const { return _code; }
    bool isConstraintViolation() const { return (_code & 0xff) == 19; }       // SQLITE_CONSTRAINT
    bool isUniqueViolation() const { return _code == 2067 || _code == 1555; } // UNIQUE, PRIMARY KEY

private:
    int _code = 0;
};

} // namespace harlune
