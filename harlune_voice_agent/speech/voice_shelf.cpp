/*
 * Finds the voice file to speak with by looking at one folder. A wanted name is tried first
 * straight against the disk; when that fails, the choice falls to a list of described voices,
 * matched by language. That list is built once and kept for the life of the object, so voices
 * added to the folder later can still be found by name but not by language.
 */
#include "harlune_voice_agent/speech/voice_shelf.h"

#include "platform/json/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace harlune::voice {

namespace {

const QString onnxSuffix = QStringLiteral(".onnx");

// A voice name from outside must stay a plain file name in the folder.
bool safeVoiceName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u"..") &&
           !name.startsWith(u'.');
}

// Voice descriptions are small; a larger file is not one.
constexpr qint64 largestDescriptionBytes = 1024 * 1024;

} // namespace

VoiceShelf::VoiceShelf(QString dir)
    : _dir(std::move(dir)) {}

const QList<VoiceShelf::Voice>& VoiceShelf::voices() const {
    // An empty result is kept too, so a folder without usable voices is scanned once, not at each
    // question.
    if (_voices)
        return *_voices;
    QList<Voice> found;
    const QDir folder(_dir);
    const QStringList files =
        folder.entryList({QStringLiteral("*.onnx")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& file : files) {
        QFile description(folder.filePath(file + QStringLiteral(".json")));
        // A missing description has size 0 and then fails to open, so its voice is left out.
        if (description.size() > largestDescriptionBytes || !description.open(QIODevice::ReadOnly))
            continue;
        const std::optional<Json> json = platform::parseJson(description.readAll());
        if (!json || !json->is_object())
            continue;
        const Json language = json->value("language", Json());
        if (!language.is_object())
            continue;
        Voice voice;
        voice.name = file.chopped(onnxSuffix.size());
        voice.family = platform::stringOf(language.value("family", Json())).toLower();
        voice.code = platform::stringOf(language.value("code", Json()));
        found.append(voice);
    }
    // The folder's order compares names with their suffix: "a-b.onnx" comes before "a.onnx"
    // because "-" sorts before ".". Without the suffix "a" comes first, so a second sort is
    // needed.
    std::sort(found.begin(), found.end(), [](const Voice& a, const Voice& b) { return a.name < b.name; });
    _voices = std::move(found);
    return *_voices;
}

bool VoiceShelf::hasVoice(const QString& name) const {
    const QDir folder(_dir);
    return QFileInfo(folder.filePath(name + onnxSuffix)).isFile() &&
           QFileInfo(folder.filePath(name + onnxSuffix + QStringLiteral(".json"))).isFile();
}

std::optional<QString> VoiceShelf::voiceFile(const QString& wanted, const QString& language) const {
    QString name = wanted.trimmed();
    if (name.endsWith(onnxSuffix))
        name.chop(onnxSuffix.size());
    // The name check must come before hasVoice, which joins the name to the folder's path as it
    // is.
    if (safeVoiceName(name) && hasVoice(name))
        return QDir(_dir).filePath(name + onnxSuffix);
    const QString given = language.trimmed().toLower();
    const QString asked = given.isEmpty() || given == u"auto" ? QStringLiteral("en") : given;
    for (const Voice& voice : voices()) {
        // A code "en_US" gives "en", so a voice whose family is empty can still match.
        const QString codeFamily = voice.code.section(u'_', 0, 0).toLower();
        if (voice.family == asked || codeFamily == asked)
            return QDir(_dir).filePath(voice.name + onnxSuffix);
    }
    return std::nullopt;
}

QStringList VoiceShelf::names() const {
    QStringList list;
    for (const Voice& voice : voices())
        list.append(voice.name);
    return list;
}

} // namespace harlune::voice
