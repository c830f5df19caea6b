// mozaret-pack: packs BMP and PNG pictures into a sheet from the command line, for build
// pipelines, writing what Mozaret saves for the same pictures; writes a saved sheet as a PNG;
// or prints a saved catalogue.

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "pack/catalogue_listing.h"
#include "pack/pack_job.h"
#include "pack/pack_options.h"
#include "pack/progress_line.h"
#include "pack/watch.h"
#include "platform/file_io.h"

namespace {

using namespace moz::pack;

constexpr int kExitWritten = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int ReportErrors(const std::vector<std::string>& errors) {
  for (const std::string& e : errors) std::cerr << "mozaret-pack: " << e << "\n";
  return kExitFailed;
}

// Warnings are given even with -q: the outputs were written, but an engine may refuse them.
void ReportWarnings(const std::vector<std::string>& warnings) {
  for (const std::string& w : warnings) std::cerr << "mozaret-pack: " << w << "\n";
}

template <typename Run>
PackResult RunReportingMemory(const Run& run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    return PackResult{false, {"out of memory: nothing was written"}};
  }
}

// A burst of changes ends after this much quiet: an editor's save in several steps is one.
constexpr int kSettleMs = 300;

// Packs once; the exit status. Says so when the outputs were up to date, and with
// `say_packed` when they were written.
int PackOnce(const PackRequest& request, bool say_packed) {
  std::unique_ptr<Progress> progress;
  if (!request.quiet && ::isatty(STDERR_FILENO)) progress = std::make_unique<ProgressLine>(stderr);
  const PackResult result = RunReportingMemory([&] { return Pack(request, std::cin, progress.get()); });
  progress.reset();  // erases the line before any message
  if (!result.ok) {
    const int failed = ReportErrors(result.errors);
    return result.usage ? kExitUsage : failed;
  }
  ReportWarnings(result.warnings);
  if (request.quiet) return kExitWritten;
  if (result.up_to_date) {
    std::cerr << "mozaret-pack: the outputs of '" << request.output << "' are up to date\n";
  } else if (say_packed) {
    std::cerr << "mozaret-pack: packed " << result.pictures << " pictures into '" << request.output << "'\n";
  }
  return kExitWritten;
}

int RunPack(const PackRequest& request) {
  if (!request.watch) return PackOnce(request, false);
  const auto inputs = [&request] {
    std::vector<std::string> errors;
    std::istringstream no_input;  // --watch reads no list from standard input
    return RunInputs(request, no_input, errors);
  };
  const bool watched = WatchAndPack(inputs, [&] { (void)PackOnce(request, true); }, kSettleMs);
  return watched ? kExitWritten : ReportErrors({"cannot watch the pictures for changes"});
}

int RunFrom(const FromRequest& request) {
  const PackResult result = RunReportingMemory([&] { return PackFrom(request); });
  if (!result.ok) return ReportErrors(result.errors);
  ReportWarnings(result.warnings);
  return kExitWritten;
}

int RunInfo(const InfoRequest& request) {
  std::string reason;
  const moz::FileForReading file(request.catalogue, &reason);
  if (!file.ok()) return ReportErrors({"cannot read the catalogue '" + request.catalogue + "': " + reason});
  const moz::CatalogueParse parsed = moz::ReadCatalogue(file);
  if (!parsed.ok) return ReportErrors({"'" + request.catalogue + "' is not a catalogue file: " + parsed.reason});
  const auto& records = parsed.contents.records;
  std::cout << (request.json ? CatalogueJson(records) : CatalogueTable(records));
  return kExitWritten;
}

int Run(int argc, char** argv) {
  const Command command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* error = std::get_if<UsageError>(&command)) {
    std::cerr << "mozaret-pack: " << error->message << "\n\n" << UsageText();
    return kExitUsage;
  }
  if (std::holds_alternative<HelpRequest>(command)) {
    std::cout << UsageText();
    return kExitWritten;
  }
  if (std::holds_alternative<VersionRequest>(command)) {
    std::cout << VersionText();
    return kExitWritten;
  }
  if (const auto* info = std::get_if<InfoRequest>(&command)) return RunInfo(*info);
  if (const auto* from = std::get_if<FromRequest>(&command)) return RunFrom(*from);
  return RunPack(std::get<PackRequest>(command));
}

}  // namespace

int main(int argc, char** argv) {
  // Anything a run allocates, the command line and a catalogue's records included: a run that
  // cannot have its memory ends with a message, never an abort.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "mozaret-pack: out of memory\n";
    return kExitFailed;
  }
}
