#pragma once

#include "platform/core/user_error.h"

#include <QString>
#include <QStringList>

namespace harlune {

// The error of every model service: one sentence for the user. Thrown, never returned.
class CloudError : public platform::UserError {
public:
    using UserError::UserError;
};

// Replaces every occurrence of each secret (API keys) by "[key]", so a server that echoes the key back
// cannot carry it into an error text or a log line.
QString redactSecrets(QString text, const QStringList& secrets);

// The error for a failed HTTP answer: the provider's "error" "message" when it sent one, otherwise
// "Model error <status>: <body>", cut to 300 characters either way. Secrets are removed first.
CloudError cloudErrorFrom(int status, const QString& body, const QStringList& secrets = {});

} // namespace harlune
