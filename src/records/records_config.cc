#include "records/records_config.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "base/hex.h"
#include "records/line_database.h"

namespace tarvo::records {

std::filesystem::path DefaultRecordsPath() {
  if (const char* dir = std::getenv("TARVO_DATA_DIR"); dir && *dir) {
    return std::filesystem::path(dir) / "records.sqlite";
  }
  return FileSettingsStore::DefaultPath().parent_path() / "records.sqlite";
}

namespace {

// A value written by hand into the settings file as plain text: the store, which keeps bytes as
// hex, takes it for no value.
std::string PlainTextSetting(const std::filesystem::path& file) {
  std::ifstream in(file);
  const auto json = nlohmann::json::parse(in, nullptr, false);
  if (!json.is_object()) return {};
  const auto key = json.find(std::string(kProgramKey));
  if (key == json.end() || !key->is_object()) return {};
  const auto value = key->find(std::string(kRecordsUrlName));
  if (value == key->end() || !value->is_string()) return {};
  return value->get<std::string>();
}

std::string Blanked(const std::string& text, const std::string& url) {
  return BlankPassword(text, url);
}

}  // namespace

std::string LineDatabaseUrl(SettingsStore& settings) {
  if (const char* url = std::getenv("TARVO_RECORDS_URL"); url && *url) return url;
  return RecordsUrlSetting(settings);
}

std::string RecordsUrlSetting(SettingsStore& settings) {
  // The plain text first: the store would take it for a value that is no hex and tell so,
  // quoting the start of the URL.
  if (auto* file = dynamic_cast<FileSettingsStore*>(&settings)) {
    std::string plain = PlainTextSetting(file->path());
    if (!plain.empty() && !FromHex(plain)) return plain;
  }
  std::optional<std::vector<uint8_t>> value = settings.Read(kProgramKey, kRecordsUrlName);
  if (value) return std::string(value->begin(), value->end());
  return {};
}

std::optional<std::string> UrlProblem(const std::string& url) {
  constexpr const char* kForm =
      "; a URL is postgresql://USER:PASSWORD@HOST[:PORT]/DATABASE, or a key/value string "
      "\"host=HOST user=USER dbname=DATABASE\"";
  if (const size_t scheme = url.find("://"); scheme != std::string::npos) {
    const std::string name = url.substr(0, scheme);
    if (name != "postgresql" && name != "postgres") {
      return "the scheme \"" + Blanked(name, url) + "://\" is not postgresql://" + kForm;
    }
  }
  char* parse_error = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &parse_error);
  if (!options) {
    std::string why = parse_error ? parse_error : "it cannot be parsed";
    PQfreemem(parse_error);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    return Blanked(why, url) + kForm;
  }
  std::optional<std::string> problem;
  for (PQconninfoOption* o = options; o->keyword && !problem; ++o) {
    if (!o->val) continue;
    const std::string keyword = o->keyword;
    const std::string value = o->val;
    const bool number = !value.empty() && std::all_of(value.begin(), value.end(),
                                                      [](char c) { return c >= '0' && c <= '9'; });
    if ((keyword == "port" || keyword == "connect_timeout") && !number) {
      problem = "the " + keyword + " \"" + Blanked(value, url) + "\" is not a number" + kForm;
    }
  }
  PQconninfoFree(options);
  return problem;
}

std::string ShownUrl(const std::string& url) {
  return BlankPassword(url, url);
}

Origin ThisMachine(std::string_view tool_version, const Edition& edition) {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return {host, std::string(tool_version), std::string(edition.name)};
}

}  // namespace tarvo::records
