#include "records/records_config.h"

#include <gmock/gmock.h>

#include <fstream>

#include "testing/scratch_dir.h"

namespace tarvo::records {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(RecordsConfigTest, AMalformedUrlSaysWhichPartIsWrongAndNeverThePassword) {
  EXPECT_EQ(UrlProblem("postgresql://station01:Sekr1t@db.line/tarvo_line"), std::nullopt);
  EXPECT_EQ(UrlProblem("host=/run/pg dbname=line password=Sekr1t"), std::nullopt);
  const std::pair<const char*, const char*> bad[] = {
      {"postgresq://station01:Sekr1t@db/line", "the scheme \"postgresq://\""},
      {"postgresql://station01:Sekr1t@db:54x2/line", "the port \"54x2\" is not a number"},
      {"postgresql://station01:Sekr1t@db/line?colour=red", "\"colour\""},
      {"host=db password=Sekr1t dbname", "missing \"=\" after \"dbname\""},
      {"host=db password = 'Sekr1t' connect_timeout=soon", "connect_timeout \"soon\""},
  };
  for (const auto& [url, part] : bad) {
    const std::optional<std::string> problem = UrlProblem(url);
    ASSERT_TRUE(problem) << url;
    EXPECT_THAT(*problem, HasSubstr(part)) << url;
    EXPECT_THAT(*problem, HasSubstr("postgresql://USER:PASSWORD@HOST")) << url;
    EXPECT_THAT(*problem, Not(HasSubstr("Sekr1t"))) << url;
  }
}

TEST(RecordsConfigTest, AUrlIsShownWithItsPasswordBlanked) {
  EXPECT_EQ(ShownUrl("postgresql://station01:Sekr1t@db.line/tarvo_line"),
            "postgresql://station01:***@db.line/tarvo_line");
  EXPECT_EQ(ShownUrl("host=db password=Sekr1t dbname=line"), "host=db password=*** dbname=line");
  EXPECT_EQ(ShownUrl("postgresql://db.line/tarvo_line"), "postgresql://db.line/tarvo_line");
}

// Stored by the settings command (hex of the text), or written by hand as the text itself.
TEST(RecordsConfigTest, TheSettingIsReadAsStoredAndAsPlainTextInTheFile) {
  unsetenv("TARVO_RECORDS_URL");
  tarvo::testing::ScratchDir scratch;
  const std::string file = scratch.File("settings.json");
  {
    FileSettingsStore store(file);
    EXPECT_EQ(LineDatabaseUrl(store), "");
    const std::string url = "postgresql://a:b@db/line";
    ASSERT_TRUE(store.Write(kProgramKey, kRecordsUrlName,
                            std::span(reinterpret_cast<const uint8_t*>(url.data()), url.size())));
    EXPECT_EQ(LineDatabaseUrl(store), url);
  }
  std::ofstream(file) << R"({"SOFTWARE\\OrielTarvo\\TarvoDlg": {"MS1": "fdffffff", )"
                      << R"("RecordsUrl": "postgresql://station01:x@db.line/tarvo_line"}})";
  std::vector<std::string> told;
  FileSettingsStore store(file, [&](const std::string& problem) { told.push_back(problem); });
  EXPECT_EQ(LineDatabaseUrl(store), "postgresql://station01:x@db.line/tarvo_line");
  EXPECT_TRUE(told.empty()) << told.front();  // read as text, not told as a value of no hex
  EXPECT_EQ(store.ReadInt32(kProgramKey, "MS1"), -3);
  setenv("TARVO_RECORDS_URL", "host=/run/pg dbname=line", 1);
  EXPECT_EQ(LineDatabaseUrl(store), "host=/run/pg dbname=line");
  unsetenv("TARVO_RECORDS_URL");
}

}  // namespace
}  // namespace tarvo::records
