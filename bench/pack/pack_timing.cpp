// Whole-process timing of mozaret-pack against the plain reference packer: both run side by
// side, alternately, on the same generated sprites (16 to 96 pixels a side, sheet width 2048,
// with the mask and display bitmaps), and the medians of wall time and peak resident memory
// are reported with their ratios. Both must write the same sheet, mask and display bytes.
//
// Usage: pack_timing [--runs N] [--pack PATH] [SPRITE_COUNT...]
//   default: 5 runs each of 1000 and 5000 sprites with the mozaret-pack built beside it;
//   --pack measures another build of it, such as one with a proposed change.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../sprite_files.h"
#include "platform/file_io.h"

extern char** environ;

namespace {

constexpr int kSheetWidth = 2048;

struct Measure {
  double seconds = 0;
  double peak_mib = 0;
};

// Runs one program to its end; its own peak, not the largest of all children so far.
Measure Run(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    std::perror(argv[0]);
    std::exit(1);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed with status %d\n", argv[0], status);
    std::exit(1);
  }
  return {wall.count(), usage.ru_maxrss / 1024.0};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::vector<std::string> Command(std::initializer_list<std::string> head, const std::vector<std::string>& sprites) {
  std::vector<std::string> command(head);
  command.insert(command.end(), sprites.begin(), sprites.end());
  return command;
}

void CheckSameFiles(const std::string& a, const std::string& b) {
  for (const char* ext : {".Bmp", ".Msk", ".Dsp"}) {
    if (moz::ReadWholeFile(a + ext) != moz::ReadWholeFile(b + ext)) {
      std::fprintf(stderr, "%s%s and %s%s differ\n", a.c_str(), ext, b.c_str(), ext);
      std::exit(1);
    }
  }
}

struct Medians {
  Measure reference;
  Measure pack;
};

Medians Compare(const std::string& packer, int count, int runs, const std::string& folder) {
  const std::vector<std::string>& sprites = bench::SpriteFiles(count);
  const std::string ref_out = folder + "/reference";
  const std::string pack_out = folder + "/pack";
  const auto reference = Command({REFERENCE_PACK, ref_out, std::to_string(kSheetWidth)}, sprites);
  const auto pack = Command({packer, "--width", std::to_string(kSheetWidth), "--mask", "-q", pack_out}, sprites);
  Run(reference);  // warms the file cache for both
  Run(pack);
  CheckSameFiles(ref_out, pack_out);
  std::vector<double> ref_s, ref_m, pack_s, pack_m;
  for (int i = 0; i < runs; ++i) {
    const Measure r = Run(reference);
    const Measure p = Run(pack);
    ref_s.push_back(r.seconds);
    ref_m.push_back(r.peak_mib);
    pack_s.push_back(p.seconds);
    pack_m.push_back(p.peak_mib);
  }
  std::filesystem::remove_all(std::filesystem::path(sprites.front()).parent_path());
  return {{Median(ref_s), Median(ref_m)}, {Median(pack_s), Median(pack_m)}};
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  std::string packer = MOZARET_PACK;
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--pack" && i + 1 < argc) {
      packer = argv[++i];
    } else {
      counts.push_back(std::atoi(argv[i]));
    }
  }
  if (counts.empty()) counts = {1000, 5000};

  std::string folder = (std::filesystem::temp_directory_path() / "mozaret-pack-timing-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return 1;
  std::printf("median of %d runs each, sheet width %d, with mask and display\n", runs, kSheetWidth);
  std::printf("%8s  %22s  %22s  %16s\n", "sprites", "reference wall / peak", "mozaret-pack wall / peak",
              "ratio wall / peak");
  for (int count : counts) {
    const Medians m = Compare(packer, count, runs, folder);
    std::printf("%8d  %9.3f s %8.1f MiB  %9.3f s %8.1f MiB  %7.2fx %7.2fx\n", count, m.reference.seconds,
                m.reference.peak_mib, m.pack.seconds, m.pack.peak_mib, m.pack.seconds / m.reference.seconds,
                m.pack.peak_mib / m.reference.peak_mib);
    std::fflush(stdout);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
