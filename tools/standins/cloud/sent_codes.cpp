/*
 * Issues short numeric codes, checks what a person types against the stored hash, and ends codes.
 * Each code is a row of sent_codes that counts as live while ended_ms is null and expires_ms lies
 * ahead; spending, replacing and too many wrong tries all end it by setting ended_ms. A caller
 * either redeems in one step, or checks first and spends the returned id later.
 */
#include "tools/standins/cloud/sent_codes.h"

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/secrets.h"

namespace cloud_standin {

namespace {

// Every refusal in check() gives this same answer, so the caller can't tell a missing code from a
// mistyped one.
CloudError wrongCode() {
    return CloudError(400, QStringLiteral("invalid_code"),
                      QStringLiteral("That code isn't right, or it's too old. Ask for a new one."));
}

// Six ASCII digits and nothing else: anything other is refused before the code is looked at, so letters
// cost no try.
bool sixDigits(const QString& code) {
    if (code.size() != 6)
        return false;
    for (const QChar c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QString SentCodes::issue(const QString& scope, const QString& target, std::optional<qint64> challenge) {
    const QString code = randomDigits();
    const qint64 now = _clock.nowMs();
    _db.transaction([&] {
        // Ending comes before the insert: the other way round, the new row would match the scope
        // too and end at once.
        end(scope);
        _db.run("INSERT INTO sent_codes (scope, target, code_hash, challenge, created_ms, expires_ms) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {scope, target, secretHash(code), challenge ? QVariant(*challenge) : QVariant(), now,
                 now + kSentCodeSeconds * 1000});
    });
    return code;
}

std::optional<qint64> SentCodes::lastSentMs(const QString& scope) {
    const std::optional<QVariantList> row =
        _db.row("SELECT max(created_ms) FROM sent_codes WHERE scope = ?", {scope});
    // max() over no rows still returns one row, holding null. Ended codes count here as well,
    // since only the scope is matched.
    if (!row || row->at(0).isNull())
        return std::nullopt;
    return row->at(0).toLongLong();
}

SentCode SentCodes::check(const QString& scope, const QString& code, std::optional<qint64> challenge) {
    const qint64 now = _clock.nowMs();
    // The expiry is exclusive: a code issued at 0 ms works at 599999 and is gone at 600000.
    const std::optional<QVariantList> row =
        _db.row("SELECT id, target, challenge, created_ms, code_hash, wrong FROM sent_codes "
                "WHERE scope = ? AND ended_ms IS NULL AND expires_ms > ? ORDER BY id DESC LIMIT 1",
                {scope, now});
    if (!row)
        throw wrongCode();
    SentCode sent;
    sent.id = row->at(0).toLongLong();
    sent.target = row->at(1).toString();
    if (!row->at(2).isNull())
        sent.challenge = row->at(2).toLongLong();
    sent.createdMs = row->at(3).toLongLong();
    // A replaced challenge's code is gone with it.
    if (challenge && sent.challenge != challenge)
        throw wrongCode();
    const QString typed = code.trimmed();
    if (!sixDigits(typed))
        throw wrongCode();
    if (secretHash(typed) != row->at(4).toString()) {
        // With four wrong tries stored, the next makes five and sets ended_ms; below that, null is
        // written, which leaves the live row live.
        const int wrong = row->at(5).toInt() + 1;
        _db.run("UPDATE sent_codes SET wrong = ?, ended_ms = ? WHERE id = ?",
                {wrong, wrong >= kSentCodeTries ? QVariant(now) : QVariant(), sent.id});
        throw wrongCode();
    }
    return sent;
}

void SentCodes::spend(qint64 id) {
    _db.run("UPDATE sent_codes SET ended_ms = ? WHERE id = ?", {_clock.nowMs(), id});
}

SentCode SentCodes::redeem(const QString& scope, const QString& code, std::optional<qint64> challenge) {
    SentCode sent = check(scope, code, challenge);
    spend(sent.id);
    return sent;
}

// Rows that have already ended keep their first end time, and a scope with no live code is left
// unchanged.
void SentCodes::end(const QString& scope) {
    _db.run("UPDATE sent_codes SET ended_ms = ? WHERE scope = ? AND ended_ms IS NULL",
            {_clock.nowMs(), scope});
}

} // namespace cloud_standin
