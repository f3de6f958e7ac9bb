/*
 * Reads the arguments of a call with strict type checks and keeps posted files on disk under
 * random references. Positional and named arguments share the same readers and differ only in how
 * the value is found and how the error names it. An absent argument becomes a shared null, which
 * the required forms refuse as a wrong type and the optional forms turn into none beforehand. The
 * upload store maps references to files in memory only, so a reference means something just to the
 * store that gave it out.
 */
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace cloud_standin {

namespace {

// One static null for every absent argument, so functions returning a reference have something
// lasting to refer to.
const Json& nullJson() {
    static const Json value;
    return value;
}

// Indexes count from 0 but people count from 1: index 1 reads "Argument 2".
QString positionName(std::size_t index) {
    return QStringLiteral("Argument %1").arg(index + 1);
}

QString keyName(const char* key) {
    return QStringLiteral("\"%1\"").arg(QString::fromUtf8(key));
}

// Being noreturn, it lets readInt end in a call to it without a return value.
[[noreturn]] void wrongType(const QString& what, const char* expected) {
    throw platform::UserError(QStringLiteral("%1 must be %2.").arg(what, QString::fromUtf8(expected)));
}

QString readString(const Json& value, const QString& what) {
    if (!value.is_string())
        wrongType(what, "text");
    return platform::toQString(value.get<std::string>());
}

qint64 readInt(const Json& value, const QString& what) {
    if (value.is_number_integer()) {
        // A value above INT64_MAX would turn negative in the conversion: 18446744073709551615
        // would become -1. Such values exist only as unsigned, so the signed ones need no check.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            wrongType(what, "a whole number");
        return value.get<qint64>();
    }
    // 3.0 gives 3, while 3.5 falls through to the refusal at the end, as do text and null.
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Doubles beyond ±2^53 are not exact; refuse rather than round.
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) <= 9007199254740992.0)
            return qint64(number);
    }
    wrongType(what, "a whole number");
}

bool readBool(const Json& value, const QString& what) {
    if (!value.is_boolean())
        wrongType(what, "true or false");
    return value.get<bool>();
}

// Takes whole numbers as well as fractions; whole numbers beyond 2^53 may lose their last digits
// as a double.
double readNumber(const Json& value, const QString& what) {
    if (!value.is_number())
        wrongType(what, "a number");
    return value.get<double>();
}

// Returns the same reference it was given, so the result is valid only as long as the call's own
// JSON. The same goes for readArray.
const Json& readObject(const Json& value, const QString& what) {
    if (!value.is_object())
        wrongType(what, "an object");
    return value;
}

const Json& readArray(const Json& value, const QString& what) {
    if (!value.is_array())
        wrongType(what, "a list");
    return value;
}

QString randomRef() {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The alphabet has 36 characters, so bounded(36) gives 0 to 35 and never reaches the closing
    // zero. Change the two together.
    QString ref = QStringLiteral("up_");
    for (int i = 0; i < 24; ++i)
        ref += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    return ref;
}

// The last part of an outside name, without folders, dots-only names or control characters.
QString safeFileName(const QString& name) {
    // Both kinds of slash are cut, whatever the platform: "docs/a\b.txt" becomes "b.txt".
    QString last = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    QString clean;
    for (const QChar c : last)
        if (c.unicode() >= 0x20 && c != QLatin1Char(':'))
            clean += c;
    // A name ending in a slash leaves nothing here, and "." or ".." would mean a folder; all of
    // them become "file".
    if (clean.isEmpty() || clean == QLatin1String(".") || clean == QLatin1String(".."))
        return QStringLiteral("file");
    return clean.left(120);
}

} // namespace

UploadStore::UploadStore(QString dir)
    : _dir(std::move(dir)) {
    // The result isn't checked here, because put() makes the whole path again and reports a
    // failure then.
    QDir().mkpath(_dir);
}

QString UploadStore::put(const QString& name, const QByteArray& bytes) {
    QString ref = randomRef();
    // Draws again if the reference is taken, so an earlier upload is never replaced.
    while (_entries.contains(ref))
        ref = randomRef();
    // Each upload has a folder of its own, so two files of one name never meet.
    const QString folder = QDir(_dir).filePath(ref);
    if (!QDir().mkpath(folder))
        throw platform::UserError(QStringLiteral("The file could not be stored."));
    const QString path = QDir(folder).filePath(safeFileName(name));
    QFile file(path);
    // Writing fewer bytes than given counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw platform::UserError(QStringLiteral("The file could not be stored."));
    file.close();
    // Recorded last, after the file is closed and its bytes are flushed, so a failed upload never
    // leaves a reference that resolves. The entry keeps the name as it was sent; only the path
    // uses the cleaned one.
    _entries.insert(ref, Entry{path, name});
    return ref;
}

// Looks in the map only and doesn't check that the file is still on disk.
std::optional<QString> UploadStore::path(const QString& ref) const {
    const auto found = _entries.constFind(ref);
    if (found == _entries.constEnd())
        return std::nullopt;
    return found->path;
}

QString UploadStore::requirePath(const QString& ref) const {
    std::optional<QString> found = path(ref);
    if (!found)
        throw platform::UserError(QStringLiteral("That file isn’t available."));
    return *found;
}

QString UploadStore::name(const QString& ref) const {
    // value() gives an empty entry for an unknown reference, so an empty name doesn't prove that
    // the reference is unknown.
    return _entries.value(ref).name;
}

const Json& arg(const RpcCall& call, std::size_t index) {
    // A list that is too short and a value that isn't a list both read as null, so callers never
    // need to check the length.
    if (!call.a.is_array() || index >= call.a.size())
        return nullJson();
    return call.a[index];
}

const Json& named(const RpcCall& call, const char* key) {
    if (!call.n.is_object())
        return nullJson();
    const auto found = call.n.find(key);
    return found == call.n.end() ? nullJson() : *found;
}

bool hasArg(const RpcCall& call, std::size_t index) {
    return !arg(call, index).is_null();
}
bool hasNamed(const RpcCall& call, const char* key) {
    return !named(call, key).is_null();
}

// With the arguments ["x"], index 1 reads as null and fails with "Argument 2 must be text."
QString argString(const RpcCall& call, std::size_t index) {
    return readString(arg(call, index), positionName(index));
}
qint64 argInt(const RpcCall& call, std::size_t index) {
    return readInt(arg(call, index), positionName(index));
}
bool argBool(const RpcCall& call, std::size_t index) {
    return readBool(arg(call, index), positionName(index));
}
double argNumber(const RpcCall& call, std::size_t index) {
    return readNumber(arg(call, index), positionName(index));
}
const Json& argObject(const RpcCall& call, std::size_t index) {
    return readObject(arg(call, index), positionName(index));
}
const Json& argArray(const RpcCall& call, std::size_t index) {
    return readArray(arg(call, index), positionName(index));
}

std::optional<QString> optArgString(const RpcCall& call, std::size_t index) {
    // The check comes first because the reader would refuse a null. [] gives none, but a number at
    // this place still fails.
    if (!hasArg(call, index))
        return std::nullopt;
    return argString(call, index);
}
std::optional<qint64> optArgInt(const RpcCall& call, std::size_t index) {
    if (!hasArg(call, index))
        return std::nullopt;
    return argInt(call, index);
}
std::optional<bool> optArgBool(const RpcCall& call, std::size_t index) {
    if (!hasArg(call, index))
        return std::nullopt;
    return argBool(call, index);
}

QString namedString(const RpcCall& call, const char* key) {
    return readString(named(call, key), keyName(key));
}
qint64 namedInt(const RpcCall& call, const char* key) {
    return readInt(named(call, key), keyName(key));
}
bool namedBool(const RpcCall& call, const char* key) {
    return readBool(named(call, key), keyName(key));
}
double namedNumber(const RpcCall& call, const char* key) {
    return readNumber(named(call, key), keyName(key));
}
// The reference points into the call's named arguments, so copy the object if it must outlive the
// call.
const Json& namedObject(const RpcCall& call, const char* key) {
    return readObject(named(call, key), keyName(key));
}
const Json& namedArray(const RpcCall& call, const char* key) {
    return readArray(named(call, key), keyName(key));
}

std::optional<QString> optNamedString(const RpcCall& call, const char* key) {
    if (!hasNamed(call, key))
        return std::nullopt;
    return namedString(call, key);
}
std::optional<qint64> optNamedInt(const RpcCall& call, const char* key) {
    if (!hasNamed(call, key))
        return std::nullopt;
    return namedInt(call, key);
}
std::optional<bool> optNamedBool(const RpcCall& call, const char* key) {
    if (!hasNamed(call, key))
        return std::nullopt;
    return namedBool(call, key);
}
// Like the other optional forms, only absence gives none: {"total": null} does, {"total": "5"}
// fails.
std::optional<double> optNamedNumber(const RpcCall& call, const char* key) {
    if (!hasNamed(call, key))
        return std::nullopt;
    return namedNumber(call, key);
}

} // namespace cloud_standin
