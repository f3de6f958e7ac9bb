#pragma once

#include <QString>

namespace harlune::ui {

/**
 * @brief One voice note on disk for as long as this object lives: an empty WAV file made exclusively (never
 * an existing file, never a guessable name) inside a folder only this process's user can enter, removed
 * again when the object goes. The folder is the process's own, made once on first use and removed when the
 * process ends. Move-only.
 *
 *     VoiceNoteFile note = VoiceNoteFile::create(QStringLiteral("hl_details_"));
 *     co_await recorder.start(note.path());
 */
class VoiceNoteFile {
public:
    /** @brief A new empty file whose name starts with `prefix` and ends with ".wav"; platform::UserError
     * when none can be made. `prefix` may hold letters, digits, '_' and '-' only (others become '_'). */
    static VoiceNoteFile create(const QString& prefix = QStringLiteral("voice_"));

    VoiceNoteFile() = default;
    VoiceNoteFile(VoiceNoteFile&& other) noexcept;
    VoiceNoteFile& operator=(VoiceNoteFile&& other) noexcept;
    VoiceNoteFile(const VoiceNoteFile&) = delete;
    VoiceNoteFile& operator=(const VoiceNoteFile&) = delete;
    ~VoiceNoteFile();

    /** @brief Empty for a default-made or removed note. */
    const QString& path() const { return _path; }
    bool isNull() const { return _path.isEmpty(); }
    /** @brief Deletes the file now (nothing when there is none). */
    void remove();

    /** @brief The private folder the notes are made in (made on first use); platform::UserError when it
     * cannot be made. */
    static QString folder();

private:
    explicit VoiceNoteFile(QString path)
        : _path(std::move(path)) {}

    QString _path{};
};

} // namespace harlune::ui
