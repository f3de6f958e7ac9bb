/*
 * Supplies the schema's whole history as SQL text; nothing here runs it. The position in the list
 * carries the version, so a new database passes through every script in turn, while an older one
 * needs just those after its own version. Later scripts build on earlier ones: script 5 alters
 * knowledge and skills, which script 1 creates, so the order cannot change. Script 11 alone
 * rewrites stored rows instead of the schema. Only chat_messages.chat_id and app_rows.app_id are
 * declared as foreign keys, and SQLite applies their cascades only while enforcement is on; other
 * links, such as kn_chunks.file_id, are plain integers.
 */
#include "harlune_core/data/db.h"

namespace harlune {

// Script N brings a database from version N-1 to N. Each is split at ";" and run one statement at a
// time, so no statement may hold a ";" inside a literal. Never edit a script that has shipped: add one.
const QStringList& Db::migrations() {
    // SQLite adds a NOT NULL column only with a non-null default, which existing rows then take:
    // script 3 gives every stored mcp_servers row auth_mode 'auto'. Columns without a default must
    // stay nullable, and read as NULL in older rows. ADD COLUMN cannot declare UNIQUE either, so
    // script 15 makes write_key unique through an index of its own. The index print_jobs_auto
    // covers only rows whose reason is 'auto': a second automatic job for the same app, printer,
    // tbl and row_id is refused, while jobs with another reason may repeat. No trigger fills
    // kn_fts from kn_chunks, so code that writes one must write the other.
    static const QStringList scripts = {
        // 1
        QStringLiteral(R"sql(
CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, username TEXT NOT NULL UNIQUE,
  role TEXT NOT NULL, pw_hash TEXT NOT NULL, created_at INTEGER NOT NULL, last_active INTEGER);
CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE agents (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, role TEXT NOT NULL,
  greeting TEXT NOT NULL, instructions TEXT NOT NULL, language TEXT NOT NULL DEFAULT 'English', voice TEXT,
  model TEXT, handles TEXT NOT NULL DEFAULT 'incoming', enabled INTEGER NOT NULL DEFAULT 1);
CREATE TABLE calls (id INTEGER PRIMARY KEY AUTOINCREMENT, direction TEXT NOT NULL, name TEXT, number TEXT,
  line TEXT, started_at INTEGER NOT NULL, duration_s INTEGER NOT NULL DEFAULT 0, outcome TEXT NOT NULL,
  summary TEXT, transcript TEXT);
CREATE TABLE call_tasks (id INTEGER PRIMARY KEY AUTOINCREMENT, to_name TEXT, number TEXT NOT NULL,
  goal TEXT NOT NULL, line_id INTEGER, agent_id INTEGER, status TEXT NOT NULL, created_at INTEGER NOT NULL,
  result TEXT);
CREATE TABLE lines (id INTEGER PRIMARY KEY AUTOINCREMENT, provider TEXT NOT NULL, label TEXT NOT NULL,
  number TEXT, config TEXT NOT NULL, status TEXT NOT NULL);
CREATE TABLE contacts (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, number TEXT NOT NULL,
  rule TEXT NOT NULL);
CREATE TABLE skills (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, description TEXT NOT NULL,
  enabled INTEGER NOT NULL);
CREATE TABLE mcp_servers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, kind TEXT NOT NULL,
  target TEXT NOT NULL, scope TEXT NOT NULL, enabled INTEGER NOT NULL);
CREATE TABLE knowledge (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, path TEXT NOT NULL,
  scope TEXT NOT NULL, status TEXT NOT NULL);
CREATE TABLE automations (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, trigger TEXT NOT NULL,
  steps TEXT NOT NULL, enabled INTEGER NOT NULL);
CREATE TABLE audit (id INTEGER PRIMARY KEY AUTOINCREMENT, at INTEGER NOT NULL, who TEXT NOT NULL,
  what TEXT NOT NULL)
)sql"),
        // 2
        QStringLiteral(R"sql(
CREATE TABLE chats (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER, title TEXT NOT NULL, model TEXT,
  updated_at INTEGER NOT NULL);
CREATE TABLE chat_messages (id INTEGER PRIMARY KEY AUTOINCREMENT,
  chat_id INTEGER NOT NULL REFERENCES chats(id) ON DELETE CASCADE, role TEXT NOT NULL, content TEXT NOT NULL,
  at INTEGER NOT NULL)
)sql"),
        // 3
        QStringLiteral(R"sql(
ALTER TABLE mcp_servers ADD COLUMN auth_mode TEXT NOT NULL DEFAULT 'auto';
ALTER TABLE mcp_servers ADD COLUMN secret TEXT;
ALTER TABLE mcp_servers ADD COLUMN status TEXT;
ALTER TABLE mcp_servers ADD COLUMN tools TEXT;
ALTER TABLE mcp_servers ADD COLUMN error TEXT
)sql"),
        // 4
        QStringLiteral(R"sql(
CREATE TABLE devices (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, platform TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE, created_at INTEGER NOT NULL, last_seen INTEGER,
  ring INTEGER NOT NULL DEFAULT 1)
)sql"),
        // 5
        QStringLiteral(R"sql(
ALTER TABLE knowledge ADD COLUMN kind TEXT NOT NULL DEFAULT 'file';
ALTER TABLE knowledge ADD COLUMN files INTEGER NOT NULL DEFAULT 0;
ALTER TABLE knowledge ADD COLUMN chunks INTEGER NOT NULL DEFAULT 0;
ALTER TABLE knowledge ADD COLUMN indexed_at INTEGER;
ALTER TABLE knowledge ADD COLUMN error TEXT;
ALTER TABLE skills ADD COLUMN instructions TEXT;
ALTER TABLE skills ADD COLUMN source_id INTEGER;
CREATE TABLE kn_files (id INTEGER PRIMARY KEY AUTOINCREMENT, source_id INTEGER NOT NULL, path TEXT NOT NULL,
  size INTEGER NOT NULL, mtime INTEGER NOT NULL, chunks INTEGER NOT NULL DEFAULT 0, error TEXT,
  UNIQUE(source_id, path));
CREATE TABLE kn_chunks (id INTEGER PRIMARY KEY AUTOINCREMENT, file_id INTEGER NOT NULL,
  source_id INTEGER NOT NULL, ord INTEGER NOT NULL, heading TEXT, page INTEGER, text TEXT NOT NULL, vec BLOB);
CREATE INDEX kn_chunks_file ON kn_chunks(file_id);
CREATE VIRTUAL TABLE kn_fts USING fts5(text, heading, tokenize = 'unicode61 remove_diacritics 2')
)sql"),
        // 6
        QStringLiteral(R"sql(
CREATE TABLE tool_vecs (text TEXT PRIMARY KEY, vec BLOB NOT NULL)
)sql"),
        // 7
        QStringLiteral(R"sql(
CREATE TABLE apps (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, request TEXT NOT NULL,
  spec TEXT NOT NULL, port INTEGER NOT NULL, pin TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'stopped',
  created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);
CREATE TABLE app_rows (id INTEGER PRIMARY KEY AUTOINCREMENT,
  app_id INTEGER NOT NULL REFERENCES apps(id) ON DELETE CASCADE, tbl TEXT NOT NULL, data TEXT NOT NULL,
  created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);
CREATE INDEX app_rows_tbl ON app_rows(app_id, tbl)
)sql"),
        // 8
        QStringLiteral(R"sql(
ALTER TABLE agents ADD COLUMN transfer_when TEXT;
ALTER TABLE agents ADD COLUMN access TEXT
)sql"),
        // 9
        QStringLiteral(R"sql(
CREATE TABLE requests (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, name TEXT, phone TEXT,
  summary TEXT NOT NULL, details TEXT, agent TEXT, status TEXT NOT NULL DEFAULT 'new',
  created_at INTEGER NOT NULL)
)sql"),
        // 10
        QStringLiteral(R"sql(
ALTER TABLE calls ADD COLUMN recording TEXT
)sql"),
        // 11
        QStringLiteral(R"sql(
UPDATE calls SET direction = CASE direction WHEN 'inbound' THEN 'incoming' WHEN 'outbound' THEN 'outgoing' ELSE direction END
)sql"),
        // 12
        QStringLiteral(R"sql(
ALTER TABLE skills ADD COLUMN app_id INTEGER;
ALTER TABLE skills ADD COLUMN app_kind TEXT
)sql"),
        // 13
        QStringLiteral(R"sql(
CREATE TABLE app_oauth (id INTEGER PRIMARY KEY AUTOINCREMENT, app_id INTEGER NOT NULL, kind TEXT NOT NULL,
  hash TEXT NOT NULL, data TEXT NOT NULL, expires INTEGER NOT NULL, UNIQUE(app_id, kind, hash))
)sql"),
        // 14
        QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS print_jobs (id INTEGER PRIMARY KEY AUTOINCREMENT, app_id INTEGER NOT NULL,
  printer TEXT NOT NULL, tbl TEXT NOT NULL, row_id INTEGER NOT NULL, reason TEXT NOT NULL, style TEXT, by TEXT,
  state TEXT NOT NULL DEFAULT 'waiting', tries INTEGER NOT NULL DEFAULT 0, device TEXT, taken_at INTEGER,
  error TEXT, created_at INTEGER NOT NULL, done_at INTEGER);
CREATE INDEX IF NOT EXISTS print_jobs_state ON print_jobs(app_id, state);
CREATE UNIQUE INDEX IF NOT EXISTS print_jobs_auto ON print_jobs(app_id, printer, tbl, row_id) WHERE reason = 'auto'
)sql"),
        // 15
        QStringLiteral(R"sql(
ALTER TABLE requests ADD COLUMN write_key TEXT;
CREATE UNIQUE INDEX IF NOT EXISTS requests_write_key ON requests(write_key) WHERE write_key IS NOT NULL
)sql"),
        // 16
        QStringLiteral(R"sql(
ALTER TABLE calls ADD COLUMN deleted_at INTEGER;
ALTER TABLE calls ADD COLUMN deleted_by TEXT;
ALTER TABLE calls ADD COLUMN deleted_batch TEXT
)sql"),
        // 17
        QStringLiteral(R"sql(
ALTER TABLE call_tasks ADD COLUMN from_name TEXT
)sql"),
        // 18: lists of one app and table over a window of creation times
        QStringLiteral(R"sql(
CREATE INDEX IF NOT EXISTS app_rows_created ON app_rows(app_id, tbl, created_at)
)sql"),
    };
    // The list is built on the first call and lives until the program ends, so the returned
    // reference stays valid and later calls cost nothing. Indexes start at 0 and versions at 1:
    // script N sits at index N-1, so a database at version 16 still needs indexes 16 and 17, which
    // are scripts 17 and 18. The 18 entries match Db::schemaVersion, and the two must grow
    // together. Removing or inserting an entry before the end would shift the version of each one
    // after it, so a new script goes last.
    return scripts;
}

} // namespace harlune
