#include "records/line_database.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <span>
#include <vector>

#include "base/hex.h"
#include "model/printer_text.h"
#include "records/reader_setup.h"
#include "records/records_config.h"
#include "records/step_columns.h"
#include "records/step_rollup.h"

namespace tarvo::records {
namespace {

struct Column {
  const char* name;
  const char* type;  // a TIMESTAMPTZ is sent as null when the record has none
};

// The station's identity, on every table after the origin columns; no station number for a
// record made outside a station run.
constexpr Column kStationColumns[] = {
    {"station_no", "INTEGER"},
    {"belt_name", "TEXT"},
    {"pc_name", "TEXT"},
    {"jig_no", "TEXT"},
};

// The journal's and the dot weights' own columns; the steps' come from records/step_columns.h.
constexpr Column kJournalOwnColumns[] = {
    {"operation", "TEXT"},        {"time", "TEXT"},
    {"model_code", "TEXT"},       {"usb_serial", "TEXT"},
    {"head_id", "TEXT"},          {"area", "TEXT"},
    {"before_bytes", "BYTEA"},    {"written_bytes", "BYTEA"},
    {"read_back_bytes", "BYTEA"}, {"check_result", "TEXT"},
    {"model_code_hex", "TEXT"},   {"usb_serial_hex", "TEXT"},
    {"head_id_hex", "TEXT"},      {"time_utc", "TIMESTAMPTZ"},
};
constexpr Column kDotWeightOwnColumns[] = {
    {"time", "TEXT"},
    {"kind", "TEXT"},
    {"weights", "JSONB"},
    {"average", "DOUBLE PRECISION"},
    {"low", "DOUBLE PRECISION"},
    {"high", "DOUBLE PRECISION"},
    {"passed", "BOOLEAN"},
    {"model_code", "TEXT"},
    {"usb_serial", "TEXT"},
    {"head_id", "TEXT"},
    {"model_code_hex", "TEXT"},
    {"usb_serial_hex", "TEXT"},
    {"head_id_hex", "TEXT"},
    {"time_utc", "TIMESTAMPTZ"},
};
constexpr const char* kTables[] = {"tarvo_steps", "tarvo_journal", "tarvo_dot_weights"};

template <typename Own>
std::vector<Column> WithStation(const Own& own) {
  std::vector<Column> out(std::begin(kStationColumns), std::end(kStationColumns));
  out.insert(out.end(), std::begin(own), std::end(own));
  return out;
}

const std::vector<Column> kJournalColumns = WithStation(kJournalOwnColumns);
const std::vector<Column> kDotWeightColumns = WithStation(kDotWeightOwnColumns);

std::vector<Column> StepTableColumns() {
  std::vector<Column> out = WithStation(std::span<const Column>());
  for (const StepColumn& c : StepColumns()) {
    out.push_back({c.name.data(), c.integer ? "INTEGER" : c.utc_time ? "TIMESTAMPTZ" : "TEXT"});
  }
  out.push_back({"slots", "JSONB"});
  return out;
}

bool Nullable(const Column& c) {
  return std::string_view(c.type) == "TIMESTAMPTZ" || std::string_view(c.name) == "station_no";
}

// A table with the origin columns, `columns` and the time of arrival; a table made by an older
// version gets the columns it lacks, with a neutral value for the rows it holds.
std::string TableSql(const std::string& table, std::span<const Column> columns) {
  std::string sql = "CREATE TABLE IF NOT EXISTS " + table +
                    " (\n  uid TEXT PRIMARY KEY,\n  host TEXT NOT NULL,\n"
                    "  tool_version TEXT NOT NULL,\n  edition TEXT NOT NULL,\n";
  for (const Column& c : columns) {
    sql += "  " + std::string(c.name) + " " + c.type + (Nullable(c) ? ",\n" : " NOT NULL,\n");
  }
  sql += "  received TIMESTAMPTZ NOT NULL DEFAULT now()\n);\n";
  for (const Column& c : columns) {
    const std::string type = c.type;
    if (Nullable(c)) {
      sql += "ALTER TABLE " + table + " ADD COLUMN IF NOT EXISTS " + c.name + " " + type + ";\n";
      continue;
    }
    const std::string neutral = type == "TEXT"      ? "''"
                                : type == "BYTEA"   ? "''::bytea"
                                : type == "JSONB"   ? "'[]'::jsonb"
                                : type == "BOOLEAN" ? "false"
                                                    : "0";
    sql += "ALTER TABLE " + table + " ADD COLUMN IF NOT EXISTS " + c.name + " " + type +
           " NOT NULL DEFAULT " + neutral + ";\nALTER TABLE " + table + " ALTER COLUMN " + c.name +
           " DROP DEFAULT;\n";
  }
  return sql;
}

void IgnoreNotice(void*, const char*) {}

std::string Bytea(const std::vector<uint8_t>& bytes) {
  return "\\x" + ToHex(bytes);
}

// What goes to the server as text is UTF-8 without zero bytes, whatever a record holds.
std::string Text(const std::string& value) {
  std::string out = AsText(value);
  std::erase(out, '\0');
  return out;
}

// The origin columns and the station's: an empty value of a nullable column goes as null.
std::vector<std::string> OriginValues(const std::string& uid, const Origin& o) {
  const StationIdentity& s = o.station;
  return {uid,
          Text(o.host),
          Text(o.tool_version),
          Text(o.edition),
          s.station_no == 0 ? std::string() : std::to_string(s.station_no),
          Text(s.belt_name),
          Text(s.pc_name),
          Text(s.jig_no)};
}

std::string InsertSql(const std::string& table, std::span<const Column> columns) {
  std::string sql = "INSERT INTO " + table + " (uid, host, tool_version, edition";
  for (const Column& c : columns) sql += ", " + std::string(c.name);
  sql += ") VALUES ($1";
  for (size_t i = 2; i <= 4 + columns.size(); ++i) sql += ", $" + std::to_string(i);
  return sql + ") ON CONFLICT (uid) DO NOTHING";
}

bool StartsWith(const char* text, std::string_view prefix) {
  return text && std::string_view(text).substr(0, prefix.size()) == prefix;
}

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool Succeeded(const PGresult* r) {
  const ExecStatusType status = PQresultStatus(r);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

}  // namespace

std::string SetupSql() {
  std::string sql = "SELECT pg_advisory_xact_lock(7352001);\n";
  sql += TableSql("tarvo_steps", StepTableColumns());
  sql += TableSql("tarvo_journal", kJournalColumns);
  sql += TableSql("tarvo_dot_weights", kDotWeightColumns);
  sql += R"sql(CREATE INDEX IF NOT EXISTS tarvo_steps_by_serial ON tarvo_steps (usb_serial);
CREATE INDEX IF NOT EXISTS tarvo_steps_by_started ON tarvo_steps (started);
CREATE INDEX IF NOT EXISTS tarvo_journal_by_serial ON tarvo_journal (usb_serial);
CREATE INDEX IF NOT EXISTS tarvo_dot_weights_by_serial ON tarvo_dot_weights (usb_serial);
)sql";
  sql += ReaderSetupSql();
  sql += R"sql(DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tarvo_station') THEN
    CREATE ROLE tarvo_station NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tarvo_reader') THEN
    CREATE ROLE tarvo_reader NOLOGIN;
  END IF;
  EXECUTE format('GRANT USAGE ON SCHEMA %I TO tarvo_station, tarvo_reader', current_schema());
END
$$;
)sql";
  for (const char* table : kTables) {
    const std::string t = table;
    // Granted afresh: a run after an upgrade takes away what the roles should no longer have.
    // The stations read the ids alone, which "ON CONFLICT (uid)" needs.
    sql += "REVOKE ALL ON " + t + " FROM PUBLIC, tarvo_station, tarvo_reader;\n";
    sql += "GRANT INSERT ON " + t + " TO tarvo_station;\n";
    sql += "GRANT SELECT (uid) ON " + t + " TO tarvo_station;\n";
    sql += "GRANT SELECT ON " + t + " TO tarvo_reader;\n";
  }
  sql += StepRollupSql();
  return sql;
}

namespace {

void Blank(std::string& text, const std::string& secret) {
  if (secret.empty()) return;
  for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
    text.replace(at, secret.size(), "***");
  }
}

// The password as written in a URL's user information ("postgresql://user:PASSWORD@host").
std::string UriPassword(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  const size_t start = scheme + 3;
  const size_t end = url.find_first_of("/?", start);
  const size_t at = url.rfind('@', end == std::string::npos ? url.size() : end);
  if (at == std::string::npos || at < start) return {};
  const size_t colon = url.find(':', start);
  if (colon == std::string::npos || colon > at) return {};
  return url.substr(colon + 1, at - colon - 1);
}

// The value of "password=" in a key/value string as written, also when the rest of the string
// cannot be parsed.
std::string KeyValuePassword(const std::string& conninfo) {
  for (size_t at = conninfo.find("password"); at != std::string::npos;
       at = conninfo.find("password", at + 1)) {
    size_t i = at + 8;
    while (i < conninfo.size() && conninfo[i] == ' ') ++i;
    if (i >= conninfo.size() || conninfo[i] != '=') continue;
    ++i;
    while (i < conninfo.size() && conninfo[i] == ' ') ++i;
    if (i < conninfo.size() && conninfo[i] == '\'') {
      const size_t close = conninfo.find('\'', i + 1);
      return conninfo.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
    }
    return conninfo.substr(i, conninfo.find(' ', i) - i);
  }
  return {};
}

}  // namespace

std::string BlankPassword(std::string text, const std::string& conninfo) {
  Blank(text, UriPassword(conninfo));
  Blank(text, KeyValuePassword(conninfo));
  char* parse_error = nullptr;
  if (PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &parse_error)) {
    for (PQconninfoOption* o = options; o->keyword; ++o) {
      if (o->val && std::string(o->keyword) == "password") Blank(text, o->val);
    }
    PQconninfoFree(options);
  }
  PQfreemem(parse_error);
  return text;
}

std::string RedactSecrets(std::string text, const std::string& conninfo) {
  if (conninfo.size() >= 2) Blank(text, conninfo);
  return BlankPassword(std::move(text), conninfo);
}

LineDatabase::LineDatabase(std::string conninfo) : conninfo_(std::move(conninfo)) {}

LineDatabase::~LineDatabase() {
  Disconnect();
}

void LineDatabase::Disconnect() {
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
}

void LineDatabase::Fail(const std::string& what) {
  std::string text = what;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  error_ = RedactSecrets(text, conninfo_);
  if (problem_ == LineProblem::kNone) problem_ = LineProblem::kUnreachable;
  Disconnect();
}

bool LineDatabase::Wait(short events, int64_t deadline_ms, const char* what) {
  for (;;) {
    const int64_t left = deadline_ms - SteadyMs();
    if (left <= 0) {
      wait_problem_ = std::string("the server gave no answer in time (") + what + ")";
      return false;
    }
    pollfd fds[2] = {{PQsocket(conn_), events, 0}, {cancel_fd_, POLLIN, 0}};
    const int n = poll(fds, cancel_fd_ >= 0 ? 2 : 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      wait_problem_ = std::string("cannot wait for the server: ") + std::strerror(errno);
      return false;
    }
    if (cancel_fd_ >= 0 && fds[1].revents) {
      cancelled_ = true;
      wait_problem_ = "the wait for the server was ended";
      return false;
    }
    if (n > 0) return true;
  }
}

PGresult* LineDatabase::Run(const std::string& sql, int count, const char* const* values) {
  wait_problem_.clear();
  const int queued = count < 0 ? PQsendQuery(conn_, sql.c_str())
                               : PQsendQueryParams(conn_, sql.c_str(), count, nullptr, values,
                                                   nullptr, nullptr, 0);
  if (!queued) return nullptr;
  const int64_t deadline = SteadyMs() + statement_ms_;
  for (int left; (left = PQflush(conn_)) != 0;) {
    if (left < 0 || !Wait(POLLIN | POLLOUT, deadline, "running a statement") ||
        !PQconsumeInput(conn_)) {
      return nullptr;
    }
  }
  PGresult* kept = nullptr;
  for (;;) {
    while (PQisBusy(conn_)) {
      if (!Wait(POLLIN, deadline, "running a statement") || !PQconsumeInput(conn_)) {
        PQclear(kept);
        return nullptr;
      }
    }
    PGresult* r = PQgetResult(conn_);
    if (!r) return kept;
    if (kept && !Succeeded(kept)) {
      PQclear(r);
    } else {
      PQclear(kept);
      kept = r;
    }
  }
}

bool LineDatabase::Exec(const char* sql) {
  PGresult* r = Run(sql);
  if (r && Succeeded(r)) {
    PQclear(r);
    return true;
  }
  const bool ok = Failed(r, RecordKind::kStep, 0, {});
  PQclear(r);
  return ok;
}

// Tells by the server's error code whether the fault is the connection's, the role's, the
// tables' or the record's own; always false.
bool LineDatabase::Failed(PGresult* r, RecordKind kind, int64_t id, const std::string& uid) {
  const char* code = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  const std::string message = primary                  ? std::string(primary)
                              : !wait_problem_.empty() ? wait_problem_
                                                       : std::string(PQerrorMessage(conn_));
  const bool lost = !r || PQstatus(conn_) != CONNECTION_OK || !code || StartsWith(code, "08") ||
                    StartsWith(code, "57") || StartsWith(code, "53") || StartsWith(code, "58");
  if (lost) {
    problem_ = LineProblem::kUnreachable;
    Fail(message);
    return false;
  }
  const std::string why = RedactSecrets(message, conninfo_);
  if (StartsWith(code, "42501")) {
    problem_ = LineProblem::kPermission;
    Fail(why);
    return false;
  }
  if (StartsWith(code, "42P01") || StartsWith(code, "3F000") || StartsWith(code, "42703")) {
    problem_ = LineProblem::kNoTables;
    Fail(why);
    return false;
  }
  if (!uid.empty() && (StartsWith(code, "22") || StartsWith(code, "23") || StartsWith(code, "54") ||
                       StartsWith(code, "P0"))) {
    problem_ = LineProblem::kRefused;
    error_ = why;
    refused_ = SetAsideRecord{kind, id, uid, why};
    PGresult* rollback = Run("ROLLBACK");
    const bool rolled_back = rollback && PQresultStatus(rollback) == PGRES_COMMAND_OK;
    PQclear(rollback);
    if (!rolled_back) Disconnect();
    return false;
  }
  problem_ = LineProblem::kOther;
  Fail(why);
  return false;
}

bool LineDatabase::Connect() {
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) return true;
  Disconnect();
  cancelled_ = false;
  if (std::optional<std::string> problem = UrlProblem(conninfo_)) {
    problem_ = LineProblem::kOther;
    error_ = "the line database's URL cannot be understood: " + *problem;
    return false;
  }
  // A server that does not answer must not hold the station up for long: a short time limit
  // unless the connection string sets one. The connection is made without blocking (libpq then
  // leaves connect_timeout to its caller), so the limit also holds for a server that takes the
  // connection and never answers.
  int limit_ms = connect_ms_;
  char* parse_error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo_.c_str(), &parse_error);
  PQfreemem(parse_error);
  if (!options) return false;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (o->val && std::string(o->keyword) == "connect_timeout" && std::atoi(o->val) > 0) {
      limit_ms = std::max(2, std::atoi(o->val)) * 1000;
    }
  }
  PQconninfoFree(options);
  const char* keys[] = {"dbname", nullptr};
  const char* values[] = {conninfo_.c_str(), nullptr};
  conn_ = PQconnectStartParams(keys, values, 1);
  if (!conn_ || PQstatus(conn_) == CONNECTION_BAD) {
    problem_ = LineProblem::kUnreachable;
    Fail(conn_ ? PQerrorMessage(conn_) : "out of memory");
    return false;
  }
  const int64_t deadline = SteadyMs() + limit_ms;
  wait_problem_.clear();
  for (PostgresPollingStatusType state = PGRES_POLLING_WRITING; state != PGRES_POLLING_OK;
       state = PQconnectPoll(conn_)) {
    if (state == PGRES_POLLING_FAILED ||
        !Wait(state == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline, "connecting")) {
      problem_ = LineProblem::kUnreachable;
      Fail(wait_problem_.empty() ? PQerrorMessage(conn_) : wait_problem_);
      return false;
    }
  }
  PQsetnonblocking(conn_, 1);
  PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
  return true;
}

bool LineDatabase::Check() {
  problem_ = LineProblem::kNone;
  refused_.reset();
  if (!Connect()) return false;
  for (const char* table : kTables) {
    const std::string sql = std::string("SELECT has_table_privilege('") + table + "', 'INSERT')";
    PGresult* r = Run(sql);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
      Failed(r, RecordKind::kStep, 0, {});
      PQclear(r);
      return false;
    }
    const bool may = PQntuples(r) == 1 && std::string(PQgetvalue(r, 0, 0)) == "t";
    PQclear(r);
    if (!may) {
      problem_ = LineProblem::kPermission;
      Fail(std::string("permission denied for table ") + table);
      return false;
    }
  }
  return true;
}

bool LineDatabase::Setup() {
  problem_ = LineProblem::kNone;
  if (!Connect()) return false;
  static const std::string sql = SetupSql();
  // The first setup after an upgrade counts every step already there into the hourly rollup:
  // minutes for a year of a line. The administrator waits for it; a station never runs it.
  const int statement_ms = statement_ms_;
  statement_ms_ = std::max(statement_ms_, kSetupStatementMs);
  const bool ok = Exec("BEGIN") && Exec(sql.c_str()) && Exec("COMMIT");
  statement_ms_ = statement_ms;
  return ok;
}

bool LineDatabase::Send(const Unsent& batch) {
  static const std::vector<Column> step_columns = StepTableColumns();
  static const std::string kStepInsert = InsertSql("tarvo_steps", step_columns);
  static const std::string kJournalInsert = InsertSql("tarvo_journal", kJournalColumns);
  static const std::string kDotWeightInsert = InsertSql("tarvo_dot_weights", kDotWeightColumns);
  problem_ = LineProblem::kNone;
  refused_.reset();
  if (!Connect()) return false;
  if (!Exec("BEGIN")) return false;
  auto insert = [&](const std::string& sql, std::span<const Column> columns,
                    const std::vector<std::string>& values, RecordKind kind, int64_t id,
                    const std::string& uid) {
    std::vector<const char*> params;
    for (size_t i = 0; i < values.size(); ++i) {
      const bool null =
          i >= 4 && i - 4 < columns.size() && Nullable(columns[i - 4]) && values[i].empty();
      params.push_back(null ? nullptr : values[i].c_str());
    }
    PGresult* r = Run(sql, static_cast<int>(params.size()), params.data());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || Failed(r, kind, id, uid);
    PQclear(r);
    return ok;
  };
  for (const StoredStep& s : batch.steps) {
    const StepRecord& r = s.record;
    nlohmann::json slots = nlohmann::json::array();
    for (const SlotResult& slot : r.slot_results) {
      slots.push_back({{"slot", slot.slot}, {"name", Text(slot.name)}, {"result", slot.result}});
    }
    std::vector<std::string> v = OriginValues(s.uid, s.origin);
    for (const StepValue& value : StepValues(r)) {
      v.push_back(std::holds_alternative<int64_t>(value) ? std::to_string(std::get<int64_t>(value))
                                                         : Text(std::get<std::string>(value)));
    }
    v.push_back(slots.dump());
    if (!insert(kStepInsert, step_columns, v, RecordKind::kStep, s.id, s.uid)) return false;
  }
  for (const StoredJournal& s : batch.journal) {
    const JournalEntry& e = s.record;
    std::vector<std::string> v = OriginValues(s.uid, s.origin);
    for (std::string x :
         {Text(e.operation), Text(e.time), Text(e.printer.model_code), Text(e.printer.usb_serial),
          Text(e.printer.head_id), std::string(AreaName(e.area)), Bytea(e.before), Bytea(e.written),
          Bytea(e.read_back), std::string(CheckName(e.check)), Text(e.printer.model_code_hex),
          Text(e.printer.usb_serial_hex), Text(e.printer.head_id_hex), Text(e.time_utc)}) {
      v.push_back(std::move(x));
    }
    if (!insert(kJournalInsert, kJournalColumns, v, RecordKind::kJournal, s.id, s.uid)) {
      return false;
    }
  }
  for (const StoredDotWeight& s : batch.dot_weights) {
    const DotWeightRecord& m = s.record;
    std::vector<std::string> v = OriginValues(s.uid, s.origin);
    for (std::string x :
         {Text(m.time), Text(m.kind), nlohmann::json(m.weights).dump(),
          nlohmann::json(m.average).dump(), nlohmann::json(m.low).dump(),
          nlohmann::json(m.high).dump(), std::string(m.passed ? "true" : "false"),
          Text(m.printer.model_code), Text(m.printer.usb_serial), Text(m.printer.head_id),
          Text(m.printer.model_code_hex), Text(m.printer.usb_serial_hex),
          Text(m.printer.head_id_hex), Text(m.time_utc)}) {
      v.push_back(std::move(x));
    }
    if (!insert(kDotWeightInsert, kDotWeightColumns, v, RecordKind::kDotWeight, s.id, s.uid)) {
      return false;
    }
  }
  return Exec("COMMIT");
}

std::optional<int64_t> LineDatabase::Count(const std::string& table, bool distinct_uids) {
  if (table != "steps" && table != "journal" && table != "dot_weights") return std::nullopt;
  if (!Connect()) return std::nullopt;
  const std::string sql = std::string("SELECT count(") + (distinct_uids ? "DISTINCT uid" : "*") +
                          ") FROM tarvo_" + table;
  PGresult* r = Run(sql);
  std::optional<int64_t> out;
  if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
    out = std::stoll(PQgetvalue(r, 0, 0));
  } else {
    error_ =
        RedactSecrets(wait_problem_.empty() ? PQerrorMessage(conn_) : wait_problem_, conninfo_);
  }
  PQclear(r);
  return out;
}

}  // namespace tarvo::records
