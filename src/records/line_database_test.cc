#include "records/line_database.h"

#include <gmock/gmock.h>

#include "records/pg_server_test.h"
#include "records/record_keeper.h"
#include "records/station_run_test.h"
#include "testing/scratch_dir.h"

namespace tarvo::records {
namespace {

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
  std::string Url() const {
    return server->conninfo().replace(server->conninfo().find("dbname=postgres"), 15,
                                      "dbname=" + name);
  }
  KeeperOptions Options() {
    return {scratch.File("records.sqlite"), Url(), kOrigin,
            [this](const std::string& w) { warnings.push_back(w); }, 60'000};
  }

  testing::PgServer* server = nullptr;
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
