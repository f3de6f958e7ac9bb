#pragma once

#include "harlune_core/data/db_row.h"
#include "platform/json/json.h"

#include <QStringList>

#include <memory>

namespace harlune {

class Db;
class McpSecretBox;

// Keeps the credentials in a phone line's stored config protected at rest: the own number's provider
// password, the SIP password of Twilio, Telnyx and landline accounts, Twilio's auth token and Telnyx's API
// key live in one sealed value of the config ("sealed"), through the engine's secret box. Configs stored in
// plain text by earlier versions still read. A secret is never logged.
class LineSecrets {
public:
    static const QStringList& secretKeys();
    static constexpr char kSealedKey[] = "sealed";

    // Without a box (or one without its key), plain configs still read and storing a secret fails.
    explicit LineSecrets(std::shared_ptr<const McpSecretBox> box);

    // The config with its secrets in place and without the sealed value. A sealed value this computer cannot
    // open leaves those secrets out (and a warning naming only the line). A plain secret beside a sealed one
    // was written later and wins.
    Json open(Json stored, qint64 lineId) const;
    // The config to store: its secrets (with any still sealed in it) in the sealed value, none in plain.
    // McpSecretError when there are secrets and this computer cannot seal them.
    Json seal(Json config) const;
    // The config of a lines row (an empty object for a missing or broken one), opened.
    Json configOf(const DbRow& row) const;
    // Seals the configs of stored lines that still hold plain secrets; the number of lines rewritten.
    // Without a key nothing changes.
    int sealPlainLines(Db& db) const;

    // Whether the config holds a secret in plain text.
    static bool holdsPlainSecret(const Json& config);

private:
    std::shared_ptr<const McpSecretBox> _box;
};

} // namespace harlune
