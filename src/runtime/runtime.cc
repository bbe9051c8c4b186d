#include "runtime/runtime.h"

#include <iostream>

#include "runtime/operator_factory.h"
#include "runtime/settings_factory.h"
#include "runtime/station_dir.h"
#ifdef TARVO_HAVE_RECORDS
#include "records/record_keeper.h"
#include "records/records_config.h"
#endif

namespace tarvo::runtime {
namespace {

std::unique_ptr<LineSink> OpenLog(const std::string& path, const std::string& name,
                                  FileLineSink::Writes writes, std::string* notes) {
  if (path.empty()) return std::make_unique<NullLineSink>();
  auto sink = std::make_unique<FileLineSink>(path, writes);
  if (!sink->ok()) *notes += name + ": cannot write " + path + "\n";
  return sink;
}

// Each line as a notice of the device layer.
class ToldLines : public LineSink {
 public:
  explicit ToldLines(std::function<void(const std::string&)> tell) : tell_(std::move(tell)) {}
  void Line(std::string_view line) override { tell_(std::string(line)); }

 private:
  std::function<void(const std::string&)> tell_;
};

}  // namespace

std::string EnvironmentHelp() {
  std::string text =
      "Environment (beside the variables of the options above):\n"
#ifdef TARVO_HAVE_WIN32
      "  TARVO_CONFIG_DIR   folder of settings.json, the settings shared with the program, the\n"
      "                     library and tarvo-cli (default: the registry)\n";
#else
      "  TARVO_CONFIG_DIR   folder of settings.json, the settings shared with the program, the\n"
      "                     library and tarvo-cli (default /var/lib/tarvo)\n";
#endif
#ifdef TARVO_HAVE_RECORDS
  text +=
      "  TARVO_DATA_DIR     folder of this machine's records file, records.sqlite (default: the\n"
      "                     settings folder)\n"
      "  TARVO_RECORDS_URL  the line database, a PostgreSQL URL\n"
      "                     (postgresql://USER:PASSWORD@HOST/DATABASE); wins over the setting\n"
      "                     \"RecordsUrl\"\n";
#endif
  return text;
}

std::string Notice::Line() const {
  return from == From::kRecords ? "records: " + text : text;
}

std::unique_ptr<Runtime> Runtime::Make(Options options, std::string* error, std::string* notes) {
  std::unique_ptr<Runtime> rt(new Runtime);
  const Names& names = options.names;
  const Edition& edition = *options.edition;
  if (options.stop) rt->stop_ = options.stop;
  rt->tell_ = options.tell ? std::move(options.tell)
                           : [](const Notice& n) { std::cerr << n.Line() << "\n"; };
  auto tell = [t = rt.get()](Notice::From from) {
    return [t, from](const std::string& text) { t->tell_(Notice{from, text}); };
  };

  std::string problem;
  const std::optional<std::filesystem::path> station_dir =
      StationDir(options.station_dir, &problem);
  if (!station_dir) {
    *error = names.station_dir + ": " + problem;
    return nullptr;
  }

  // Every wait of every clock ends when the stop is requested.
  rt->real_clock_.set_stop(rt->stop_);
  rt->virtual_clock_.set_stop(rt->stop_);
  if (options.virtual_time) {
    rt->virtual_clock_.SetLocalTime(rt->real_clock_.LocalTime());
    rt->clock_ = &rt->virtual_clock_;
  }

  rt->transcript_ =
      OpenLog(options.transcript, names.transcript, FileLineSink::Writes::kEveryLine, notes);
  if (options.make_operator) {
    rt->own_op_ = options.make_operator(*rt->transcript_, *rt->stop_, &problem);
    if (!rt->own_op_) {
      *error = names.op + ": " + problem;
      return nullptr;
    }
    rt->op_ = rt->own_op_.get();
  } else if (options.op == kWindowsOperator) {
    const std::string instead = "; set " + names.op + "=tty or " + names.op + "=script:FILE";
    if (!DisplayAvailable()) {
      *error = "no operator: " + names.op +
               " is not set and there is no display to show the dialogs on (DISPLAY, "
               "WAYLAND_DISPLAY or QT_QPA_PLATFORM)" +
               instead;
      return nullptr;
    }
    rt->windows_ = LoadGuiParts(edition, *rt->transcript_, rt->stop_, &problem);
    if (!rt->windows_) {
      *error = "no operator: " + problem + instead;
      return nullptr;
    }
    rt->op_ = rt->windows_->op.get();
    // Waits of the real clock keep the windows painted.
    rt->windows_->clock->set_stop(rt->stop_);
    if (!options.virtual_time) rt->clock_ = rt->windows_->clock.get();
  } else {
    rt->own_op_ = MakeOperator(options.op, options.in ? *options.in : std::cin,
                               options.out ? *options.out : std::cerr, *rt->transcript_, &problem);
    if (!rt->own_op_) {
      *error = names.op + ": " + problem;
      return nullptr;
    }
    rt->op_ = rt->own_op_.get();
  }

  problem.clear();
  std::optional<Printer> printer = MakePrinter(options.printer, *rt->clock_, &problem);
  if (!printer) {
    *error = names.printer + ": " + problem;
    return nullptr;
  }
  if (!problem.empty()) *notes += names.printer + ": " + problem + "\n";
  if (options.virtual_time && printer->real()) {
    *error = names.virtual_time + " is refused with a real printer: its motors need the real waits";
    return nullptr;
  }
  rt->printer_ = std::move(*printer);
  if (rt->printer_.sim) rt->printer_.sim->set_problem_sink(tell(Notice::From::kPrinter));

  // Print data streams through the wire log: it is written at every wait, read and close.
  rt->wire_sink_ = OpenLog(options.wire_log, names.wire_log, FileLineSink::Writes::kOnFlush, notes);
  rt->wire_ = std::make_unique<WireLog>(*rt->wire_sink_);

  if (options.settings) {
    rt->settings_ = std::move(options.settings);
  } else {
    rt->settings_ =
        std::make_unique<ToldSettingsStore>(&MakeSettingsStore, tell(Notice::From::kSettings));
  }

#ifdef TARVO_HAVE_RECORDS
  records::KeeperOptions keep;
  keep.local_path = records::DefaultRecordsPath().string();
  keep.line_url = records::LineDatabaseUrl(*rt->settings_);
  keep.origin = records::ThisMachine(TARVO_VERSION, edition);
  keep.warn = tell(Notice::From::kRecords);
  // The line database is sent to from the keeper's own thread: no step waits for it.
  keep.background = true;
  auto keeper = std::make_unique<records::RecordKeeper>(std::move(keep), *rt->clock_);
  rt->keeper_ = keeper.get();
  rt->records_ = std::move(keeper);
#endif

  rt->ctx_ = std::make_unique<Context>(
      Context{edition, *rt->clock_, *rt->op_, *rt->settings_, *rt->wire_, *station_dir, rt->stop_});
  rt->ctx_->records = rt->records_.get();
  rt->ctx_->waits = options.waits ? options.waits : dynamic_cast<WaitObserver*>(rt->op_);
  rt->notes_ = std::make_unique<ToldLines>(tell(Notice::From::kDevice));
  rt->ctx_->notes = rt->notes_.get();
  rt->link_ = std::make_unique<PrinterLink>(*rt->ctx_, *rt->printer_.backend);
  return rt;
}

Runtime::~Runtime() = default;

}  // namespace tarvo::runtime
