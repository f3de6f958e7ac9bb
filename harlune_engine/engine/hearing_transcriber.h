#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace harlune {

class Speech;

// Where the voice engine's hearing servers listen, and how long one may take to start answering.
struct HearingServers {
    // The fast server, for every clip.
    QUrl fast{QStringLiteral("http://127.0.0.1:8910")};
    // The accurate server, for languages the fast one hears less well.
    QUrl accurate{QStringLiteral("http://127.0.0.1:8912")};
    std::chrono::milliseconds startTimeout{30'000};
    // Once the answer began, how long its body may take.
    std::chrono::milliseconds bodyTimeout{30'000};
};

// Writes down a recorded voice note for the pages that let the person dictate: through the hearing servers
// of the running voice engine when they answer, else with the local whisper.cpp tool and the hearing model
// in use.
class HearingTranscriber {
public:
    static inline const QString noModel =
        QStringLiteral("Download a hearing model first (Settings → Voice & hearing), or start Live voice.");

    // `sttModel` names the hearing model in use.
    HearingTranscriber(Speech& speech, std::function<QString()> sttModel, HearingServers servers = {});

    // The text of the audio file. Fails with `noModel` when no server answered and no model is there.
    QCoro::Task<QString> transcribe(QString path);
    // One request to a hearing server; none when it does not answer, answers another status than 200, takes
    // too long or sends something that is not a JSON object.
    QCoro::Task<std::optional<Json>> server(QUrl base, QString path, QString language) const;

    // Whether the fast server's result should be heard again by the accurate one: a language it names that
    // is not one of the European languages the fast model hears well.
    static bool needsAccurate(const QString& language);

private:
    Speech& _speech;
    std::function<QString()> _sttModel;
    HearingServers _servers;
};

} // namespace harlune
