#pragma once

#include "platform/core/user_error.h"

#include <QHash>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace brenvik {

// The journal's file cannot be read or written; the station must not print without it.
class PrintJournalError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

struct PrintJournalLimits {
    // How many reported jobs that were sent are remembered, for the never-twice check.
    int keptSent = 500;
    // The file is rewritten once this many records were added since the last rewrite.
    int rewriteAfter = 1024;
};

// What this device did with the jobs it took, on disk before each step takes effect, so that a job
// comes out of a printer at most once and its outcome reaches the engine even across a crash:
// "sending" before the first byte may leave, "printed" once the printer confirmed the job, the outcome
// before it is reported, "reported" once the engine has it. Every record but "reported" is synced
// before the call returns. Job ids are the engine's, so a journal serves one business's engine only.
//
// The file is an append-only list of JSON lines, rewritten (to a new file that then replaces it) when
// it is opened and whenever it has grown: only jobs not yet reported and the last jobs sent are kept.
class PrintJournal {
public:
    struct Outcome {
        qint64 job = 0;
        bool ok = false;
        std::optional<QString> error{};
        // The printer provably never got the job: it goes back to waiting.
        bool retry = false;

        bool operator==(const Outcome&) const = default;
    };

    // A job whose "sending" has no "printed" and no outcome: this device died while it printed.
    struct Interrupted {
        qint64 job = 0;
        QString printerName{};

        bool operator==(const Interrupted&) const = default;
    };

    using Limits = PrintJournalLimits;

    // Opens (creating the folder and the file when missing) and compacts the journal in `folder`.
    // Throws PrintJournalError.
    explicit PrintJournal(QString folder, Limits limits = {});
    ~PrintJournal();
    PrintJournal(const PrintJournal&) = delete;
    PrintJournal& operator=(const PrintJournal&) = delete;

    // Each of these throws PrintJournalError when the record could not be synced to disk.
    void sending(qint64 job, const QString& printerName);
    // The printer confirmed the job; its outcome (printed) waits to be reported.
    void printed(qint64 job);
    void outcome(const Outcome& outcome);
    // The engine has the outcome: the job's entry goes; a job that was sent is still remembered.
    void reported(qint64 job);

    // Whether the job's bytes may have left this device (a "sending" is recorded).
    bool wasSent(qint64 job) const;
    // Whether the printer confirmed the job.
    bool wasPrinted(qint64 job) const;
    std::optional<QString> printerNameOf(qint64 job) const;
    // The outcome recorded for a job and not yet reported.
    std::optional<Outcome> pendingOutcome(qint64 job) const;
    // Outcomes not yet reported, oldest first.
    std::vector<Outcome> unreported() const;
    // Jobs interrupted between "sending" and their outcome, oldest first.
    std::vector<Interrupted> interrupted() const;

    QString filePath() const { return _path; }

private:
    struct Job {
        qint64 id = 0;
        QString printerName{};
        bool sent = false;
        bool printed = false;
        std::optional<Outcome> outcome{};
        bool reported = false;
        // Order of first appearance, so that lists come out oldest first.
        quint64 order = 0;
    };

    void replay(const QByteArray& bytes);
    void apply(const QByteArray& line);
    Job& jobFor(qint64 id);
    const Job* find(qint64 id) const;
    void markPrinted(qint64 id);
    void markReported(qint64 id);
    void forget(qint64 id);
    void rememberSent(qint64 id);
    void append(const QByteArray& line, bool sync = true);
    void compact();
    QByteArray liveRecords() const;
    void openForAppend();
    void closeFile();

    QString _folder;
    Limits _limits;
    QString _path;
    int _fd = -1;
    int _appended = 0;
    quint64 _nextOrder = 0;
    QHash<qint64, Job> _jobs;
    // The reported jobs that were sent, oldest first; their entries stay in _jobs.
    std::deque<qint64> _sentReported;
};

} // namespace brenvik
