// Undo and redo on the 5,000-sprite sheet against opening the sheet from its files: deleting
// every picture undone and redone, also with the step read back from the scratch file, and
// adding one picture at the end, undoing and redoing that.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "catalogue/composition.h"
#include "catalogue/editing.h"
#include "catalogue/sheet_files.h"
#include "platform/headless_services.h"
#include "sprite_files.h"

namespace {

constexpr int kSprites = 5000;
constexpr int32_t kSheetWidth = 2048;

// The composed sheet saved once, and a program that opens it.
struct Fixture {
  moz::HeadlessServices services;
  moz::Program program{services};
  std::string base;

  Fixture() {
    const std::vector<std::string>& files = bench::SpriteFiles(kSprites);
    program.sheet.picMain.SetVisible(true);
    // Composed on the background its settings name, as the window composes a new sheet.
    program.sheet.picMain.SetBackColor(program.state.settings.Pic_Back_Color);
    program.state.settings.SheetWidth = kSheetWidth;
    program.sheet.picMain.Resize(kSheetWidth, 0);
    for (const std::string& f : files) program.state.catalogue.records().push_back({"", f, 0, 0, 0, 0, moz::kStateToRead});
    moz::Sheet_Make(program);
    base = bench::ScratchFolder("mozaret-history") + "/sheet";
    program.state.CurrentFile = base;
    if (!moz::Cat_Save(program)) std::abort();
  }
  void Open() {
    if (!moz::Cat_Load(program, moz::SheetFilesOf(base + ".Gat"))) std::abort();
  }
  // Every picture selected and deleted, as Edit > Delete does once the user says yes.
  void DeleteAll() {
    moz::ProgramState& state = program.state;
    std::vector<moz::ImageRecord> before = state.catalogue.records();
    moz::Selection selected;
    for (int32_t n = 1; n <= state.catalogue.Count(); ++n) selected.Append(n);
    state.catalogue.Clear();
    state.selection.SelectOnly(0);
    moz::ComposeOrUndo(program, std::move(before), selected);
  }
  void AddOne() {
    program.state.DialogMode = std::string(1, 'A');  // adding, not inserting
    moz::Map_Add_Files(program, {bench::SpriteFiles(kSprites).front()});
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_OpenSheet(benchmark::State& st) {
  Fixture& fx = Shared();
  for (auto _ : st) fx.Open();
}

// Undoes (`undo`) or redoes the step just made, timing only that way and going back untimed.
void TimeOneWay(benchmark::State& st, bool undo) {
  moz::Program& program = Shared().program;
  moz::History& history = program.history;
  auto untimed = [&](bool back) {
    st.PauseTiming();
    if (back) history.Undo(program);
    if (!back) history.Redo(program);
    st.ResumeTiming();
  };
  for (auto _ : st) {
    if (!undo) untimed(true);
    if (!(undo ? history.Undo(program) : history.Redo(program))) st.SkipWithError("no step taken");
    if (undo) untimed(false);
  }
}

void BM_UndoDeleteAll(benchmark::State& st) {
  Shared().Open();
  Shared().DeleteAll();
  TimeOneWay(st, true);
}

void BM_RedoDeleteAll(benchmark::State& st) {
  Shared().Open();
  Shared().DeleteAll();
  TimeOneWay(st, false);
}

// The step of deleting every picture undone once a later step has pushed it out to the scratch
// file, so that its pixels (the whole sheet) are read back and checked first.
void BM_UndoDeleteAllFromTheCacheFolder(benchmark::State& st) {
  Fixture& fx = Shared();
  moz::History& history = fx.program.history;
  history.SetSpillFolder(bench::ScratchFolder("mozaret-history-cache"));
  history.SetBudget(1);
  fx.Open();
  fx.DeleteAll();
  fx.AddOne();
  for (auto _ : st) {
    st.PauseTiming();
    history.Undo(fx.program);  // the add, kept in memory
    st.ResumeTiming();
    if (!history.Undo(fx.program)) st.SkipWithError("no step taken");
    st.PauseTiming();
    // Both again, which writes the sheet out to the file once more.
    history.Redo(fx.program);
    history.Redo(fx.program);
    st.ResumeTiming();
  }
  history.SetSpillFolder("");
  history.SetBudget(std::nullopt);
}

void BM_AddOneAtTheEnd(benchmark::State& st) {
  Fixture& fx = Shared();
  fx.Open();
  for (auto _ : st) {
    fx.AddOne();
    st.PauseTiming();
    fx.program.history.Undo(fx.program);
    st.ResumeTiming();
  }
}

void BM_UndoAddOneAtTheEnd(benchmark::State& st) {
  Shared().Open();
  Shared().AddOne();
  TimeOneWay(st, true);
}

void BM_RedoAddOneAtTheEnd(benchmark::State& st) {
  Shared().Open();
  Shared().AddOne();
  TimeOneWay(st, false);
}

}  // namespace

BENCHMARK(BM_OpenSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoDeleteAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoDeleteAll)->Unit(benchmark::kMillisecond);
// Each round adds the sheet to the scratch file: a few rounds keep it small.
BENCHMARK(BM_UndoDeleteAllFromTheCacheFolder)->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK(BM_AddOneAtTheEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoAddOneAtTheEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoAddOneAtTheEnd)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
