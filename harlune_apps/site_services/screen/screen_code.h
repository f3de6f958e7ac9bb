#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune {

class Db;

// The six-digit code a kitchen or counter screen shows to read a site's orders. It lives in the engine's
// settings under "app.<id>.screen_code" and nowhere else: every read goes to the settings, so all screens
// and the manager page see the same code. The first read makes one; it then stays until renewed.
class ScreenCode {
public:
    ScreenCode(Db& db, qint64 appId);
    virtual ~ScreenCode() = default;
    ScreenCode(const ScreenCode&) = delete;
    ScreenCode& operator=(const ScreenCode&) = delete;

    // "app.<id>.screen_code".
    QString key() const;
    // The stored code; when none is stored (or what is stored is not six digits) one is made and saved.
    // Two first reads at the same moment make one code between them.
    QCoro::Task<QString> current();
    // A new code, saved in place of the old one.
    QCoro::Task<QString> renew();

protected:
    // The stored text under key(), and storing one. Virtual so that a test can stand a slower store in.
    virtual QCoro::Task<std::optional<QString>> readStored();
    virtual QCoro::Task<void> writeStored(QString code);

private:
    QCoro::Task<QString> makeCode();

    Db& _db;
    qint64 _appId = 0;
};

} // namespace harlune
