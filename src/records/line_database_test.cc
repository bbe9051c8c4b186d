#include "records/line_database.h"

#include <gmock/gmock.h>
#include <libpq-fe.h>

#include <fstream>
#include <iterator>

#include "records/pg_server_test.h"
#include "records/record_keeper.h"
#include "records/station_run_test.h"
#include "testing/scratch_dir.h"

namespace tarvo::records {
namespace {

JournalEntry Entry(const std::string& operation) {
  JournalEntry entry;
  entry.operation = operation;
  return entry;
}

StepRecord Step(int station, const std::string& text) {
  StepRecord step;
  step.station = station;
  step.text = text;
  return step;
}

using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;

const Origin kOrigin{"station-b", "0.1.0", "program"};

TEST(LineDatabaseSecrets, ErrorTextsLoseThePasswordAndTheConnectionString) {
  const std::string uri = "postgresql://station:Sekr1tPass@db.line/records";
  EXPECT_EQ(RedactSecrets("failed for " + uri, uri), "failed for ***");
  EXPECT_EQ(RedactSecrets("password Sekr1tPass refused", "host=db password=Sekr1tPass"),
            "password *** refused");
  LineDatabase line("host=/nonexistent/socket dbname=x password=Sekr1tPass");
  EXPECT_FALSE(line.Connect());
  EXPECT_THAT(line.error(), Not(HasSubstr("Sekr1tPass")));
  EXPECT_FALSE(line.error().empty());
}

struct LineDatabaseTest : ::testing::Test {
  void SetUp() override {
    server = testing::PgServer::Get();
    if (!server) GTEST_SKIP() << testing::PgServer::why();
    // Each test its own database, so the counts are its own.
    name = "t" + NewUid().substr(0, 12);
    ASSERT_TRUE(Admin("CREATE DATABASE " + name)) << name;
    if (set_up) {
      LineDatabase owner(Url());
      ASSERT_TRUE(owner.Setup()) << owner.error();
    }
    RomImage& e = rig.printer.eeprom();
    e.fill(0);
    std::copy_n("031", 3, e.begin());
    rig.Open();
  }

  bool Admin(const std::string& sql) {
    const std::string command =
        "psql -q -X -d \"" + server->conninfo() + "\" -c \"" + sql + "\" >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  std::string Url(const std::string& user = "tarvo") const {
    std::string url = server->conninfo().replace(server->conninfo().find("dbname=postgres"), 15,
                                                 "dbname=" + name);
    return url.replace(url.find("user=tarvo"), 10, "user=" + user);
  }
  // The first value of a query's first row, as `user`; "ERROR: ..." when the server refuses it.
  std::string Query(const std::string& sql, const std::string& user = "tarvo") {
    PGconn* conn = PQconnectdb(Url(user).c_str());
    PGresult* r = PQexec(conn, sql.c_str());
    std::string out;
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_TUPLES_OK) {
      out = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    } else if (status != PGRES_COMMAND_OK) {
      out = std::string("ERROR: ") + PQresultErrorMessage(r);
    }
    PQclear(r);
    PQfinish(conn);
    return out;
  }
  KeeperOptions Options() {
    return {scratch.File("records.sqlite"), Url(), kOrigin,
            [this](const std::string& w) { warnings.push_back(w); }, 60'000};
  }

  testing::PgServer* server = nullptr;
  bool set_up = true;  // the administrator's setup made the tables and roles
  std::string name;
  tarvo::testing::ScratchDir scratch;
  tarvo::testing::DeviceRig rig;
  std::vector<std::string> warnings;
};

TEST_F(LineDatabaseTest, TheStationRunArrivesInTheLineDatabase) {
  RecordKeeper keeper(Options(), rig.clock);
  rig.ctx.records = &keeper;
  testing::StationRun run(rig);
  run.Station1("AB12CD");
  run.Station2();
  rig.ctx.records = nullptr;

  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(keeper.Local()->UnsentCount(), 0);
  LineDatabase line(Url());
  EXPECT_EQ(line.Count("steps"), 29);
  EXPECT_EQ(line.Count("journal"), 2);
  // Time stamps in UTC with their zone, as the server's own type.
  EXPECT_EQ(Query("SELECT count(*) FROM tarvo_steps WHERE started_utc IS NOT NULL AND "
                  "ended_utc >= started_utc"),
            "29");
  EXPECT_EQ(Query("SELECT pg_typeof(time_utc)::text FROM tarvo_journal LIMIT 1"),
            "timestamp with time zone");
}

TEST_F(LineDatabaseTest, AServerStoppedMidRunGetsEveryRecordOnceWhenItIsBack) {
  RecordKeeper keeper(Options(), rig.clock);
  rig.ctx.records = &keeper;
  testing::StationRun run(rig);
  run.Station1("AB12CD");
  ASSERT_TRUE(server->Stop());

  run.Station2();  // the station goes on; its records wait in the local file
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("cannot be reached"));
  EXPECT_THAT(warnings[0], HasSubstr("records push"));
  EXPECT_EQ(keeper.Local()->UnsentCount(), 27 + 1);

  ASSERT_TRUE(server->Start());
  rig.clock.Tick(60'000);
  run.Station1("EF34GH");  // the first record after the retry time takes the waiting ones along
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_THAT(warnings[1], HasSubstr("takes records again"));
  EXPECT_EQ(keeper.Local()->UnsentCount(), 0);

  // A station killed between the server's commit and its own note sends the same records again:
  // the line database keeps one of each.
  ASSERT_TRUE(keeper.Local()->db().Exec("UPDATE steps SET sent = 0; UPDATE journal SET sent = 0"));
  std::string error;
  int64_t sent = 0;
  ASSERT_TRUE(keeper.Push(&error, &sent)) << error;
  EXPECT_EQ(sent, 31 + 3);
  LineDatabase line(Url());
  EXPECT_EQ(line.Count("steps"), 31);
  EXPECT_EQ(line.Count("steps", true), 31);
  EXPECT_EQ(line.Count("journal"), 3);
  rig.ctx.records = nullptr;
}

TEST_F(LineDatabaseTest, WarningsNeverShowThePassword) {
  KeeperOptions options = Options();
  options.line_url = Url() + " password=Sekr1tPass dbname=nosuchdb";
  RecordKeeper keeper(options, rig.clock);
  keeper.Record(StepRecord{});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("nosuchdb"));
  EXPECT_THAT(warnings[0], Not(HasSubstr("Sekr1tPass")));
  std::string error;
  EXPECT_FALSE(keeper.Push(&error));
  EXPECT_THAT(error, Not(HasSubstr("Sekr1tPass")));
}

}  // namespace
}  // namespace tarvo::records

namespace tarvo::records {
namespace {

// A printer whose EEPROM holds bytes that are no UTF-8 (model code E9 27 3B, a head ID with 0xFF
// and a line break), then a good printer: both arrive, the first as printer text with its bytes
// beside it.
TEST_F(LineDatabaseTest, APrinterWithAnyBytesArrivesReadableAndHoldsUpNoOther) {
  RecordKeeper keeper(Options(), rig.clock);
  rig.ctx.records = &keeper;
  testing::StationRun run(rig);
  std::copy_n("\xE9\x27\x3B", 3, rig.printer.eeprom().begin());
  run.Station1("A\xFF\nB12");
  run.Station2();
  std::copy_n("031", 3, rig.printer.eeprom().begin());
  run.Station1("AB12CD");
  run.Station2();
  rig.ctx.records = nullptr;

  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(keeper.Local()->UnsentCount(), 0);
  EXPECT_TRUE(keeper.Local()->SetAsideRecords().empty());
  EXPECT_EQ(LineDatabase(Url()).Count("steps"), 58);
  EXPECT_EQ(Query("SELECT count(*) FROM tarvo_steps WHERE head_id = 'AB12CD'"), "28");
  EXPECT_EQ(Query("SELECT model_code || '|' || model_code_hex || '|' || head_id || '|' || "
                  "head_id_hex FROM tarvo_steps WHERE position = 5 AND model_code_hex = 'e9273b'"),
            "\xC3\xA9';|e9273b|A\xC3\xBF\nB12|41ff0a423132");
  EXPECT_EQ(Query("SELECT count(*) FROM tarvo_journal WHERE model_code_hex = 'e9273b'"), "2");
}

// A record the server refuses for what it holds (here a rule of the line's own) is set aside and
// told once; the others go on, and a retry after the fix sends it.
TEST_F(LineDatabaseTest, ARecordTheServerRefusesIsSetAsideToldOnceAndSentOnRetry) {
  ASSERT_EQ(Query("ALTER TABLE tarvo_steps ADD CONSTRAINT no_poison CHECK (head_id <> 'POISON')"),
            "");
  RecordKeeper keeper(Options(), rig.clock);
  rig.ctx.records = &keeper;
  testing::StationRun run(rig);
  run.Station1("POISON");
  run.Station1("GOOD01");
  rig.ctx.records = nullptr;

  // Each record naming the printer is refused and told once, by its number and the server's
  // reason.
  std::vector<int64_t> poisoned;
  for (const StoredStep& step : keeper.Local()->Steps()) {
    if (step.record.printer.head_id == "POISON") poisoned.push_back(step.id);
  }
  ASSERT_FALSE(poisoned.empty());
  ASSERT_EQ(warnings.size(), poisoned.size());
  EXPECT_THAT(warnings[0], HasSubstr("refused step " + std::to_string(poisoned[0])));
  EXPECT_THAT(warnings[0], HasSubstr("no_poison"));
  EXPECT_THAT(warnings[0], HasSubstr("records push --retry"));
  const std::vector<SetAsideRecord> aside = keeper.Local()->SetAsideRecords();
  ASSERT_EQ(aside.size(), poisoned.size());
  EXPECT_EQ(aside[0].kind, RecordKind::kStep);
  EXPECT_EQ(aside[0].id, poisoned[0]);
  EXPECT_EQ(keeper.Local()->UnsentCount(), 0);
  const auto n = static_cast<int64_t>(poisoned.size());
  EXPECT_EQ(LineDatabase(Url()).Count("steps"), 4 - n);
  EXPECT_EQ(LineDatabase(Url()).Count("journal"), 2);

  // A push leaves them aside (and says nothing more); a retry after the fix sends them.
  std::string error;
  int64_t sent = 0;
  EXPECT_TRUE(keeper.Push(&error, &sent)) << error;
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(keeper.Local()->SetAsideRecords().size(), poisoned.size());
  EXPECT_EQ(warnings.size(), poisoned.size());
  ASSERT_EQ(Query("ALTER TABLE tarvo_steps DROP CONSTRAINT no_poison"), "");
  EXPECT_TRUE(keeper.Push(&error, &sent, true)) << error;
  EXPECT_EQ(sent, n);
  EXPECT_TRUE(keeper.Local()->SetAsideRecords().empty());
  EXPECT_EQ(LineDatabase(Url()).Count("steps"), 4);
  EXPECT_EQ(keeper.Local()->Steps().size(), 4u);  // nothing left the records file
}

// After the administrator's setup a station's role inserts (also a batch sent twice) and can do
// nothing else; the reports' role reads.
TEST_F(LineDatabaseTest, AStationRoleInsertsOnlyAndAReaderReadsOnly) {
  ASSERT_EQ(Query("CREATE ROLE priv_station LOGIN IN ROLE tarvo_station"), "");
  ASSERT_EQ(Query("CREATE ROLE priv_reader LOGIN IN ROLE tarvo_reader"), "");
  KeeperOptions options = Options();
  options.line_url = Url("priv_station");
  RecordKeeper keeper(options, rig.clock);
  rig.ctx.records = &keeper;
  testing::StationRun run(rig);
  run.Station1("AB12CD");
  rig.ctx.records = nullptr;
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  ASSERT_TRUE(keeper.Local()->db().Exec("UPDATE steps SET sent = 0"));
  std::string error;
  EXPECT_TRUE(keeper.Push(&error)) << error;
  EXPECT_EQ(Query("SELECT count(*) FROM tarvo_steps", "priv_reader"), "2");

  for (const char* sql :
       {"UPDATE tarvo_steps SET total = 1", "DELETE FROM tarvo_steps", "DROP TABLE tarvo_journal",
        "SELECT head_id FROM tarvo_steps", "ALTER TABLE tarvo_steps ADD COLUMN x TEXT",
        "TRUNCATE tarvo_dot_weights"}) {
    EXPECT_THAT(Query(sql, "priv_station"),
                AnyOf(HasSubstr("permission denied"), HasSubstr("must be owner")))
        << sql;
  }
  for (const char* sql : {"INSERT INTO tarvo_steps (uid) VALUES ('x')",
                          "UPDATE tarvo_steps SET total = 1", "DELETE FROM tarvo_journal"}) {
    EXPECT_THAT(Query(sql, "priv_reader"), HasSubstr("permission denied")) << sql;
  }
  EXPECT_EQ(LineDatabase(Url()).Count("steps"), 2);
}

// A role outside the stations' role is told as a permission problem, not as an unreachable
// server.
TEST_F(LineDatabaseTest, APermissionErrorIsToldAsOne) {
  ASSERT_EQ(Query("CREATE ROLE stranger LOGIN"), "");
  KeeperOptions options = Options();
  options.line_url = Url("stranger");
  RecordKeeper keeper(options, rig.clock);
  keeper.Record(StepRecord{});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("refuses this station's records (permission denied"));
  EXPECT_THAT(warnings[0], HasSubstr("tarvo_station"));
  EXPECT_THAT(warnings[0], Not(HasSubstr("cannot be reached")));
  EXPECT_EQ(keeper.Local()->UnsentCount(), 1);
}

// A line database set up before records named their station: stations say to run the setup, which
// adds the station's columns; then the records go with their station, and one made outside a
// station run with none.
TEST_F(LineDatabaseTest, TheSetupAddsTheStationsColumnsToAnOlderDatabase) {
  for (const char* table : {"tarvo_steps", "tarvo_journal", "tarvo_dot_weights"}) {
    ASSERT_EQ(Query(std::string("ALTER TABLE ") + table +
                    " DROP COLUMN station_no, DROP COLUMN belt_name, DROP COLUMN pc_name, "
                    "DROP COLUMN jig_no"),
              "");
  }
  RecordKeeper keeper(Options(), rig.clock);
  keeper.SetStation({2, "AB1", "Z9", "CT"});
  keeper.Record(Step(2, " 9. Ink DisCharge"));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("run \"tarvo-cli records setup-db\""));

  ASSERT_TRUE(keeper.SetupLineDatabase(&warnings.emplace_back())) << warnings.back();
  keeper.SetStation({});
  keeper.Record(Entry("SetHeadID"));
  std::string error;
  ASSERT_TRUE(keeper.Push(&error)) << error;
  EXPECT_EQ(Query("SELECT station_no || '|' || belt_name || '|' || pc_name || '|' || jig_no "
                  "FROM tarvo_steps"),
            "2|AB1|Z9|CT");
  EXPECT_EQ(Query("SELECT coalesce(station_no::text, 'none') || '|' || belt_name || pc_name || "
                  "jig_no || '|' FROM tarvo_journal"),
            "none||");
}

struct LineDatabaseWithoutSetupTest : LineDatabaseTest {
  LineDatabaseWithoutSetupTest() { set_up = false; }
};

// A station never makes tables: meeting a database without them, it says what to run.
TEST_F(LineDatabaseWithoutSetupTest, AStationMeetingNoTablesSaysToRunTheSetup) {
  RecordKeeper keeper(Options(), rig.clock);
  keeper.Record(StepRecord{});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("has no Tarvo tables"));
  EXPECT_THAT(warnings[0], HasSubstr("tarvo-cli records setup-db"));
  EXPECT_EQ(Query("SELECT count(*) FROM pg_tables WHERE tablename LIKE 'tarvo%'"), "0");

  // The setup, run twice (as after an upgrade), then the waiting record goes.
  ASSERT_TRUE(keeper.SetupLineDatabase(&warnings.emplace_back())) << warnings.back();
  ASSERT_TRUE(keeper.SetupLineDatabase(&warnings.emplace_back())) << warnings.back();
  std::string error;
  int64_t sent = 0;
  EXPECT_TRUE(keeper.Push(&error, &sent)) << error;
  EXPECT_EQ(sent, 1);
}

}  // namespace
}  // namespace tarvo::records

namespace tarvo::records {
namespace {

// The README's "Setting up the line database", followed command by command from a server that
// holds nothing of Tarvo, then a station's records arriving through it.
TEST(LineDatabaseGuideTest, TheSetupGuideWorksAsWritten) {
  testing::PgServer* server = testing::PgServer::Get();
  if (!server) GTEST_SKIP() << testing::PgServer::why();
  tarvo::testing::ScratchDir scratch;
  const std::string log = scratch.File("guide.log");
  const std::string command = "PATH=" + server->bin() + ":$PATH PGHOST=" + server->dir() +
                              " PGUSER=tarvo sh " TARVO_RECORDS_DIR "/setup_guide_test.sh " +
                              TARVO_RECORDS_DIR "/README.md " TARVO_CLI_PATH " >" + log + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << output;
  EXPECT_THAT(output, HasSubstr("guide step 8: psql postgresql://reports:"));
  EXPECT_THAT(output, HasSubstr("the guide works"));
}

}  // namespace
}  // namespace tarvo::records
