#pragma once

#include "harlune_model/phone/sip_line.h"
#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace harlune::ui {

// One input of a provider's form: the config key it fills, its label, and whether it holds a secret.
struct LineFormField {
    QString key;
    QString label;
    bool secret = false;
};

struct LineProvider {
    QString key;
    QString label;
    QList<LineFormField> fields;
};

// The providers a line can be on, in the order they are offered.
const QList<LineProvider>& lineProviders();
// The provider of that key, or null.
const LineProvider* lineProvider(const QString& key);
// The providers the dialog offers: on a hosted engine only the ones reached over the internet.
QList<LineProvider> offeredProviders(bool hosted);

// The usual settings of a known SIP provider.
struct SipPreset {
    QString id;
    QString name;
    QString domain;
    QString transport;
    QString tip;
    std::optional<int> port;
};

const QList<SipPreset>& sipPresets();
// The first preset with that id, else the generic one.
const SipPreset& sipPresetOf(const QString& id);

// Digits only, with a leading "+" kept and a leading "00" read as "+".
QString cleanNumber(const QString& typed);

// A line row's `config` column as an object; empty when missing, unreadable or not an object.
Json lineConfigMap(const Json& row);

// What the SIP form holds, as typed.
struct SipForm {
    QString number;
    QString domain;
    QString port;
    QString transport = QStringLiteral("tls");
    QString username;
    QString authUsername;
    QString password;
    QString outboundProxy;
    QString preset = QStringLiteral("generic");
};

// The line the SIP form describes: number cleaned, "sip:"/"sips:" dropped from the server, port read
// when it is a number.
SipLine formSipLine(const SipForm& form);

// The first thing wrong with a Twilio account's details, or none. An empty token is fine when a saved one
// is kept.
std::optional<QString> twilioProblem(const QString& sid, const QString& token, const QString& keySid,
                                     bool tokenSaved = false);

// Why a typed number is not a phone number (letters or other signs, or too few digits), or none. An empty
// one is none: it has its own words.
std::optional<QString> notAPhoneNumber(const QString& typed);

// What is wrong with a typed gateway address, or none: it is a host name or an IPv4 or IPv6 address, with an
// optional port from 1 to 65535 (after "]" for an IPv6 address, as in "[fd00::40]:5060").
std::optional<QString> gatewayProblem(const QString& typed);

// A secret input's value: what was typed when anything was, else the saved value.
QString secretValue(const QString& typed, const Json& saved, const QString& key);

// The config a SIP line is saved with: the saved one with the form's settings over it.
Json sipConfig(const Json& saved, const SipLine& line);

} // namespace harlune::ui
