#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune::voice {

// The Piper voices in one folder: "<name>.onnx" with its "<name>.onnx.json" beside it. The descriptions are
// read once, at the first question.
class VoiceShelf {
public:
    explicit VoiceShelf(QString dir);

    // The ".onnx" file to speak with: the voice `wanted` (a name, ".onnx" optional) when its files are there;
    // else the first voice, by name, of `language` ("en", "fa"; a language family or the part of a code
    // such as "en_US" before "_"); else, for no language (or "auto"), the first English voice; else none. A
    // wanted name that could reach outside the folder is ignored.
    std::optional<QString> voiceFile(const QString& wanted, const QString& language) const;
    // The voices with a readable description, sorted.
    QStringList names() const;

private:
    struct Voice {
        QString name;
        QString family;
        QString code;
    };

    const QList<Voice>& voices() const;
    bool hasVoice(const QString& name) const;

    QString _dir;
    mutable std::optional<QList<Voice>> _voices;
};

} // namespace harlune::voice
