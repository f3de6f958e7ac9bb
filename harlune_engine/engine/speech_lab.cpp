/*
 * Keeps a local speech server available over HTTP and asks it for audio. A request first goes
 * through startSpeechLab, which reuses a lab with the expected renderer number, or ends the old
 * one, writes the scripts, starts a new process and polls its health address until it answers.
 * Only then is the text posted for synthesis. The process is detached, so a running lab is found
 * by its port and command line, not by a handle kept here.
 */
#include "harlune_engine/engine/speech_lab.h"

#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/engine_log.h"
#include "platform/async/timeout_error.h"
#include "platform/core/user_error.h"
#include "platform/http/http_client.h"
#include "platform/process/process_ids.h"
#include "platform/process/run_and_capture.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace harlune {

namespace {

using namespace std::chrono_literals;

// The scripts the lab runs, each written from the asset of the same name.
const QStringList kLabScripts = {QStringLiteral("speech_lab.py"), QStringLiteral("voice_policy.py"),
                                 QStringLiteral("offline_voice.py"), QStringLiteral("harlune_voice.py")};
constexpr auto kLabEndGrace = 3s;

// "python …/speech_lab.py --port <port>", as the engine starts it, under any interpreter path.
platform::CommandLineMatch isLabOn(quint16 port) {
    // The space added to both the marker and the joined line ends the port number: a search for
    // port 892 does not match a lab on 8920. Starting the marker at the script's name leaves the
    // folder and interpreter free to differ.
    const QString marker = QStringLiteral("speech_lab.py --port %1").arg(port);
    return [marker](const QStringList& commandLine) {
        const QString line = commandLine.join(u' ') + u' ';
        return line.contains(marker + u' ');
    };
}

void writeLabScript(const QString& path, const QString& text) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the earlier script whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw platform::UserError(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
}

} // namespace

SpeechLab::SpeechLab(SpeechLabDeps deps, SpeechLabOptions options)
    : _deps(std::move(deps))
    , _options(options)
    , _http(std::make_unique<platform::http::HttpClient>()) {}

SpeechLab::~SpeechLab() = default;

QString SpeechLab::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(_options.port);
}

QCoro::Task<bool> SpeechLab::up() const {
    platform::http::ClientRequest request;
    request.url = QUrl(baseUrl() + QStringLiteral("/health"));
    request.timeout = _options.healthTimeout;
    // A refused connection and a timeout both count as not up, so callers can poll without
    // handling errors.
    try {
        const platform::http::ClientResponse response = co_await _http->send(std::move(request));
        co_return response.status == 200;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<std::optional<int>> SpeechLab::runningRenderer() const {
    platform::http::ClientRequest request;
    request.url = QUrl(baseUrl() + QStringLiteral("/health"));
    request.timeout = _options.healthTimeout;
    try {
        const Json health = co_await _http->sendJson(std::move(request));
        if (health.is_object() && health.value("renderer", Json()).is_number_integer())
            co_return health["renderer"].get<int>();
    } catch (const std::exception&) {
        // Counts as an older lab: it is ended and started again.
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> SpeechLab::startSpeechLab() {
    if (co_await up()) {
        // An empty optional never equals the number, so a lab that gives no integer renderer is
        // replaced just like one that gives a different number.
        if (co_await runningRenderer() == renderer)
            co_return baseUrl();
        // The new lab needs the same port, so the old one is ended first and given a pause before
        // the launch.
        co_await endOldLab();
        co_await pause();
    }
    // The voice engine supplies both the Python interpreter and the hearing addresses; without it,
    // or when the interpreter file does not exist, no launch is tried.
    VoiceEngine* voice = _deps.voiceEngine ? _deps.voiceEngine() : nullptr;
    if (!voice)
        co_return std::nullopt;
    const QString python = voice->pythonPath();
    if (!QFileInfo::exists(python))
        co_return std::nullopt;
    // C++ does not allow co_await inside a catch handler, so the message is carried out of it and
    // the activity log is written below.
    std::optional<QString> failure;
    try {
        co_await launch(python, voice->hearingUrls());
    } catch (const platform::UserError& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure) {
        qCWarning(lcEngine).noquote() << "Speech lab could not start:" << *failure;
        if (_deps.log)
            co_await _deps.log(QStringLiteral("Speech lab could not start: ") + *failure);
        co_return std::nullopt;
    }
    // A successful launch only means that the process was started, not that it can answer. With
    // the default options, the 90 tries pause for 90 seconds in total, and health checks that run
    // into their one-second limit can stretch this to about three minutes.
    for (int attempt = 0; attempt < _options.tries; ++attempt) {
        if (co_await up())
            co_return baseUrl();
        co_await pause();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> SpeechLab::speakNatural(QString text, std::optional<QString> voice) {
    const std::optional<QString> base = co_await startSpeechLab();
    if (!base)
        co_return std::nullopt;
    // The voice in use fills in only for a missing voice; an empty string that was passed is sent
    // as it is.
    const QString chosen = voice.value_or(_deps.ttsVoice ? _deps.ttsVoice() : QString());
    const QString language = _deps.voiceLanguage ? _deps.voiceLanguage() : QStringLiteral("auto");
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = QUrl(*base + QStringLiteral("/synthesize"));
    request.setHeader("content-type", "application/json");
    request.body =
        QByteArray::fromStdString(platform::dumpJson(Json{{"text", platform::toStdString(text)},
                                                          {"voice", platform::toStdString(chosen)},
                                                          {"lang", platform::toStdString(language)}}));
    request.timeout = _options.synthesizeTimeout;
    // Unlike in the health checks, a failed send is not caught here and reaches the caller; an
    // answer other than 200 becomes none.
    const platform::http::ClientResponse response = co_await _http->send(std::move(request));
    if (response.status != 200)
        co_return std::nullopt;
    co_return response.body;
}

QCoro::Task<void> SpeechLab::endOldLab() const {
    const platform::CommandLineMatch match = isLabOn(_options.port);
    // On Linux each process has a folder under /proc named after its id. Other entries there, such
    // as "sys", fail the number conversion and are skipped; where /proc does not exist, the list
    // is empty and nothing is ended.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        // endOurProcess checks the owner and the command line again as it signals.
        if (isNumber && platform::isOurProcess(pid, match))
            co_await platform::endOurProcess(pid, match, kLabEndGrace);
    }
}

QCoro::Task<void> SpeechLab::launch(QString python, QStringList hearingUrls) {
    const QDir data(_deps.dataDir);
    const QString folder = data.filePath(QStringLiteral("engine"));
    if (!QDir().mkpath(folder))
        throw platform::UserError(QStringLiteral("Could not make the folder %1").arg(folder));
    // The scripts are written again on every launch, before the process starts, so the lab runs
    // the ones packaged with this build even when older copies lie in the folder.
    co_await writeScripts(folder);
    platform::ProcessCommand command;
    command.program = python;
    command.arguments = {QDir(folder).filePath(QStringLiteral("speech_lab.py")), QStringLiteral("--port"),
                         QString::number(_options.port)};
    command.workingDirectory = folder;
    command.environment.insert(QStringLiteral("HL_KOKORO_DIR"),
                               data.filePath(QStringLiteral("models/kokoro")));
    command.environment.insert(QStringLiteral("HL_VOICES_DIR"),
                               _deps.speechModelsDir + QStringLiteral("/tts"));
    command.environment.insert(QStringLiteral("HL_WHISPER_URL"), QStringLiteral("http://127.0.0.1:8910"));
    // Several hearing addresses travel as one comma-separated value; an empty list still sets the
    // variable, to an empty string.
    command.environment.insert(QStringLiteral("HL_WHISPER_URLS"), hearingUrls.join(u','));
    platform::startDetached(command);
}

QCoro::Task<void> SpeechLab::writeScripts(const QString& folder) {
    if (!_deps.packageAssetText)
        throw platform::UserError(QStringLiteral("The speech lab's scripts are not part of this build."));
    // The first script that cannot be read or written throws, so launch stops before starting a
    // process; scripts already written stay in the folder.
    for (const QString& name : kLabScripts) {
        const QString text = co_await _deps.packageAssetText(QStringLiteral("assets/engine/") + name);
        writeLabScript(QDir(folder).filePath(name), text);
    }
}

QCoro::Task<void> SpeechLab::pause() const {
    co_await QCoro::sleepFor(_options.pause);
}

} // namespace harlune
