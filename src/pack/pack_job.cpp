#include "pack/pack_job.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>
#include <variant>

#include "catalogue/catalogue_file.h"
#include "catalogue/editing.h"
#include "catalogue/file_names.h"
#include "catalogue/output_checks.h"
#include "catalogue/program.h"
#include "catalogue/sheet_files.h"
#include "catalogue/timing.h"
#include "engine/sheet_export.h"
#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/headless_services.h"
#include "platform/picture_file.h"
#include "platform/save_set.h"
#include "pack/build_stamp.h"
#include "pack/depfile.h"

namespace moz::pack {

namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// A picture as the user named it and as its record keeps it.
struct Picture {
  std::string given;
  std::string full_path;
  std::string number;  // with --rebuild, its number in the catalogue, for messages

  std::string Named() const { return (number.empty() ? "" : number + " ") + Quoted(given); }
};

// The folder part of a path, "" or ending in "/".
std::string FolderWithSlash(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

void AppendLines(const std::string& text, std::vector<std::string>& lines) {
  // A byte-order mark that editors put at the start of UTF-8 text is no part of the first path.
  size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();  // lists written on Windows
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
}

bool IsPipe(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool ReadList(const std::string& list, std::istream& standard_input, std::vector<std::string>& paths,
              std::vector<std::string>& errors) {
  if (list == "-") {
    AppendLines(std::string(std::istreambuf_iterator<char>(standard_input), {}), paths);
    return true;
  }
  if (IsPipe(list)) {
    // A named pipe or "<(command)": read as a stream until the writer closes it.
    std::ifstream stream(list, std::ios::binary);
    if (!stream) {
      errors.push_back("cannot read the list " + Quoted(list) + ": " + std::strerror(errno));
      return false;
    }
    AppendLines(std::string(std::istreambuf_iterator<char>(stream), {}), paths);
    return true;
  }
  std::string reason;
  const auto bytes = ReadWholeFile(list, &reason);
  if (!bytes) {
    errors.push_back("cannot read the list " + Quoted(list) + ": " + reason);
    return false;
  }
  AppendLines(std::string(bytes->begin(), bytes->end()), paths);
  return true;
}

std::vector<Picture> CollectPictures(const PackRequest& request, std::istream& standard_input,
                                     std::vector<std::string>& errors) {
  std::vector<std::string> given = request.pictures;
  for (const std::string& list : request.lists) {
    if (!ReadList(list, standard_input, given, errors)) return {};
  }
  if (given.empty()) errors.push_back("no pictures to pack: the lists name none");
  std::vector<Picture> pictures;
  pictures.reserve(given.size());
  for (std::string& path : given) pictures.push_back({path, FullPath(path), ""});
  if (!request.rebuild.empty()) {
    for (size_t i = 0; i < pictures.size(); ++i) pictures[i].number = std::to_string(i + 1);
  }
  return pictures;
}

// Whether this process may do `what` (R_OK, W_OK, X_OK), with its effective identity.
bool Allowed(const std::string& path, int what) { return ::faccessat(AT_FDCWD, path.c_str(), what, AT_EACCESS) == 0; }

// One system call a picture: whether it can be decoded is known once the composition has
// read it, before anything is written.
void CheckPicturesExist(const std::vector<Picture>& pictures, std::vector<std::string>& errors) {
  for (const Picture& p : pictures) {
    if (!Allowed(p.full_path, R_OK)) {
      errors.push_back("cannot read the picture " + p.Named() + ": " + std::strerror(errno));
    }
  }
}

// The engine files a request names besides the PNG and its JSON, in the order runs list them.
template <typename Request>
std::vector<std::string> EngineFilesOf(const Request& r) {
  std::vector<std::string> files;
  for (const std::string* file : {&r.multiatlas, &r.tags_json, &r.godot, &r.atlas}) {
    if (!file->empty()) files.push_back(*file);
  }
  return files;
}

// The sheet's own files a run writes: with --rebuild, in the spellings the catalogue has.
SheetFiles SheetTargets(const PackRequest& request) {
  if (!request.rebuild.empty()) return SheetFilesOf(request.rebuild);
  return {request.output, request.output + ".Gat", request.output + ".Bmp"};
}

// Every file a run writes; `later_pages` are the PNG and JSON files of the pages after the
// first, known once the pages are laid out.
std::vector<std::string> OutputFiles(const PackRequest& request, const std::vector<std::string>& later_pages = {}) {
  const SheetFiles sheet = SheetTargets(request);
  std::vector<std::string> files = {sheet.bitmap, sheet.catalogue};
  if (request.settings.Mask != 0) {
    files.push_back(request.output + ".Msk");
    files.push_back(request.output + ".Dsp");
  }
  for (const std::string* more : {&request.json, &request.png, &request.depfile}) {
    if (!more->empty()) files.push_back(*more);
  }
  const std::vector<std::string> engine_files = EngineFilesOf(request);
  files.insert(files.end(), engine_files.begin(), engine_files.end());
  if (!request.timing.empty() || request.frame_ms > 0 || !request.rebuild.empty()) {
    files.push_back(request.output + kTimingExtension);
  }
  files.insert(files.end(), later_pages.begin(), later_pages.end());
  return files;
}

// The files of the pages after the first.
std::vector<std::string> LaterPages(const ExportPlan& plan) {
  std::vector<std::string> files;
  for (size_t page = 1; page < plan.set.pages.size(); ++page) {
    for (const std::vector<std::string>* files_of : {&plan.pngs, &plan.jsons, &plan.tags_jsons}) {
      if (page < files_of->size()) files.push_back((*files_of)[page]);
    }
  }
  return files;
}

// The engine files of a request, by the request's form.
template <typename Request>
ExportRequest EngineRequest(const Request& r, const std::string& bitmap) {
  ExportRequest request{r.png, r.json, r.multiatlas, bitmap, r.engine};
  request.tags_json = r.tags_json;
  request.godot = r.godot;
  request.atlas = r.atlas;
  return request;
}

template <typename Request>
bool WritesEngineFiles(const Request& r) {
  return !r.png.empty() || !r.json.empty() || !r.tags_json.empty() || !r.godot.empty() || !r.atlas.empty();
}

std::string SizeText(int32_t w, int32_t h) { return std::to_string(w) + " x " + std::to_string(h); }

std::string LayoutRefusalText(const LayoutRefusal& refused, const std::vector<ImageRecord>& records,
                              const ExportRequest& request) {
  const std::string cannot_name = "cannot write the atlas " + Quoted(request.atlas) + ": ";
  const std::string why_not = ", which a text atlas cannot name (it holds ':' or a line break, or starts or ends "
                              "with a blank)";
  switch (refused.why) {
    case LayoutRefusal::kPageTooLarge:
      return "cannot lay out the PNG pages: a page would be " + SizeText(refused.width, refused.height) +
             " pixels, more than 65535 a side or 268435456 in all; give --max-size";
    case LayoutRefusal::kAtlasPageName:
      return cannot_name + "page " + std::to_string(refused.picture + 1) + " is named by its path from the atlas" +
             why_not;
    case LayoutRefusal::kAtlasRegionName:
    case LayoutRefusal::kPictureTooLarge: break;
  }
  const ImageRecord& r = records[refused.picture];
  const std::string picture =
      "picture " + std::to_string(refused.picture + 1) + " '" + r.Name + "' ('" + r.FileName + "')";
  if (refused.why == LayoutRefusal::kAtlasRegionName) return cannot_name + picture + " is named so" + why_not;
  return "cannot lay out the PNG pages: " + picture + " is " + SizeText(refused.width, refused.height) +
         " pixels with its extrusion and padding, more than --max-size " +
         std::to_string(request.options.max_size);
}

// Pages that many engines cannot load as one texture, when no largest size was asked for, and
// animations that no page's tags JSON can hold.
std::vector<std::string> PageWarnings(const Program& program, const ExportPlan& plan) {
  std::vector<std::string> warnings;
  for (const std::string& name : AnimationsLeftOutOfTags(program, plan)) {
    warnings.push_back("warning: the animation '" + name + "' lies on more than one page, and no page's tags JSON ('" +
                       plan.tags_jsons.front() + "', ...) holds it");
  }
  if (plan.request.options.max_size != 0) return warnings;
  for (size_t page = 0; page < plan.pngs.size(); ++page) {
    const EnginePage& p = plan.set.pages[page];
    if (std::max(p.width, p.height) <= kWarnedPageSide) continue;
    warnings.push_back("warning: the page '" + plan.pngs[page] + "' is " + SizeText(p.width, p.height) +
                       " pixels, more than the 8192 a side that many WebGL renderers take (phones: 4096); "
                       "--max-size 8192 or --max-size 4096 puts the frames on pages no larger");
  }
  return warnings;
}

// The export of a run's sheet laid out, or why it cannot be.
std::variant<ExportPlan, std::string> PlanRunExport(const Program& program, const ExportRequest& request) {
  ExportPlanResult plan = PlanExport(program, request);
  if (auto* refused = std::get_if<LayoutRefusal>(&plan)) {
    return LayoutRefusalText(*refused, program.state.catalogue.records(), request);
  }
  return std::move(std::get<ExportPlan>(plan));
}

// What a run reads: the lists named (not standard input) and the pictures.
std::vector<std::string> InputFiles(const PackRequest& request, const std::vector<Picture>& pictures) {
  std::vector<std::string> files;
  for (const std::string& list : request.lists) {
    if (list != "-") files.push_back(list);
  }
  for (const Picture& p : pictures) files.push_back(p.full_path);
  if (!request.timing.empty()) files.push_back(request.timing);
  return files;
}

std::string RefusalText(const RefusedOutput& refused) {
  switch (refused.why) {
    case OutputRefusal::kFolder: return "it is a folder";
    case OutputRefusal::kNotRegularFile: return "it is not a regular file";
    case OutputRefusal::kInput: return "it is also read by this run";
    case OutputRefusal::kSheetFile: return "it is one of the sheet's own files";
    case OutputRefusal::kOtherOutput: return "it is also the output " + Quoted(refused.other_output);
  }
  return "";
}

// Checked before the composition, so that a long run does not end in a refusal it could have
// met at the start. A folder, a device or a FIFO standing where a file goes, an input (that
// the run would overwrite as it reads it), a file of the sheet read or a second output of the
// same file is refused before anything is written.
void CheckOutputsWritable(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs,
                          std::vector<std::string>& errors, const std::vector<std::string>& sheet_files = {}) {
  for (const RefusedOutput& refused : RefusedOutputs(outputs, inputs, sheet_files)) {
    errors.push_back("cannot write " + Quoted(refused.path) + ": " + RefusalText(refused));
  }
  std::set<std::string> folders;  // each named once, by its first output
  for (const std::string& file : outputs) {
    const std::string folder = FolderWithSlash(file).empty() ? "." : FolderWithSlash(file);
    if (folders.insert(folder).second && !Allowed(folder, W_OK | X_OK)) {
      errors.push_back("cannot write " + Quoted(file) + ": " + std::strerror(errno));
    }
  }
}

// The save removes OUTPUT's mask and display in every spelling but the one it writes: no other
// output may be one of them, existing or not.
void CheckNotRemovedBySave(const PackRequest& request, const std::vector<std::string>& later_pages,
                           std::vector<std::string>& errors) {
  std::vector<std::string> outputs = later_pages;
  for (const std::string* output : {&request.png, &request.json, &request.depfile}) {
    if (!output->empty()) outputs.push_back(*output);
  }
  const std::vector<std::string> engine_files = EngineFilesOf(request);
  outputs.insert(outputs.end(), engine_files.begin(), engine_files.end());
  for (const std::string& output : outputs) {
    for (const char* extension : {".Msk", ".Dsp"}) {
      const std::string name = request.output + extension;
      const bool written = request.settings.Mask != 0 && output == name;  // refused as a second output of it
      if (!written && IsSpellingOf(output, name)) {
        errors.push_back("cannot write " + Quoted(output) + ": " + RefusalText({output, OutputRefusal::kSheetFile, ""}));
      }
    }
  }
}

// A new sheet as the new-sheet command leaves it: shown, as wide as the settings say, no height.
void StartNewSheet(Program& program, const SheetSettings& settings) {
  program.state.settings = settings;
  Surface& picMain = program.sheet.picMain;
  picMain.SetBackColor(settings.Pic_Back_Color);
  picMain.Resize(settings.SheetWidth, 0);
  picMain.SetVisible(true);
}

// Headless services whose open dialog chooses the run's pictures, so that the add command
// itself appends them.
class ChosenPictures : public HeadlessServices {
 public:
  explicit ChosenPictures(const std::vector<Picture>& pictures) {
    for (const Picture& p : pictures) paths_.push_back(p.full_path);
  }
  std::vector<std::string> OpenFiles(const FileDialogRequest&) override { return std::exchange(paths_, {}); }

 private:
  std::vector<std::string> paths_;
};

// Runs the add command, counting pictures as its composition draws them into the sheet, as
// the window would see them.
void AddAndCompose(Program& program, int32_t total, Progress* progress) {
  Surface& picMain = program.sheet.picMain;
  int32_t placed = 0;
  if (progress) {
    picMain.SetListener([&](Surface::Change change) {
      if (change == Surface::Change::Pixels) progress->PicturePlaced(std::min(++placed, total), total);
    });
  }
  Edit_Click(program, kEditAdd);
  picMain.SetListener(nullptr);
}

// Why the composition could not read pictures: read again, only on this failing path.
std::vector<std::string> DescribeUnreadable(const std::vector<Picture>& pictures) {
  std::vector<std::string> errors;
  for (const Picture& p : pictures) {
    if (const std::optional<PictureError> error = CheckPictureFile(p.full_path)) {
      errors.push_back("cannot read the picture " + p.Named() + ": " + error->reason);
    }
  }
  return errors;
}

std::vector<std::string> RecordedMessages(const HeadlessServices& services) {
  std::vector<std::string> texts;
  for (const RecordedMessage& m : services.messages()) texts.push_back(m.text);
  return texts;
}

PackResult Failed(std::vector<std::string> errors) { return PackResult{false, std::move(errors)}; }

PackResult Packed(int32_t pictures, bool up_to_date) {
  PackResult packed{true, {}};
  packed.up_to_date = up_to_date;
  packed.pictures = pictures;
  return packed;
}

// Adds every picture to the new sheet: why not, when one could not be added. The names are
// let go on return, before the save makes its buffers.
std::vector<std::string> AddAll(Program& program, const HeadlessServices& services, std::vector<Picture> pictures,
                                Progress* progress) {
  AddAndCompose(program, static_cast<int32_t>(pictures.size()), progress);
  if (program.state.catalogue.Count() == static_cast<int32_t>(pictures.size())) return {};
  // A sheet past the size limit is refused whole; it names no picture.
  if (program.state.catalogue.Count() == 0 && !services.messages().empty()) return RecordedMessages(services);
  std::vector<std::string> unreadable = DescribeUnreadable(pictures);
  return unreadable.empty() ? RecordedMessages(services) : unreadable;
}

// With --rebuild: the pictures and settings the catalogue stores, after a save of it cut
// short is finished; why not, when they cannot be had.
std::optional<PackResult> TakeFromCatalogue(PackRequest& run) {
  const std::string named = Quoted(run.rebuild);
  if (const IoResult recovered = FinishInterruptedSave(run.output, OutputFiles(run)); !recovered) {
    return Failed({"cannot rebuild " + named + ": an interrupted save of it cannot be finished (" + recovered.reason + ")"});
  }
  std::string reason;
  const FileForReading file(run.rebuild, &reason);
  if (!file.ok()) return Failed({"cannot read the catalogue " + named + ": " + reason});
  CatalogueParse parsed = ReadCatalogue(file);
  if (!parsed.ok) return Failed({named + " is not a catalogue file: " + parsed.reason});
  const std::vector<ImageRecord>& records = parsed.contents.records;
  if (records.empty()) return Failed({"cannot rebuild " + named + ": it names no picture"});
  for (size_t i = 0; i < records.size(); ++i) {
    // A piece of a split picture, or one renamed, is not what its file gives.
    if (PictureNameOf(records[i].FileName) != records[i].Name) {
      return Failed({"cannot rebuild " + named + ": picture " + std::to_string(i + 1) + " " + Quoted(records[i].Name) +
                     " is not the whole of its file " + Quoted(records[i].FileName)});
    }
  }
  run.settings = parsed.contents.settings;
  run.pictures.clear();
  for (const ImageRecord& r : records) run.pictures.push_back(r.FileName);
  return std::nullopt;
}

// The timing a run applies: its text, and what it says of `pictures`.
struct RunTiming {
  std::string text;
  TimingParse parsed;
};

// From --timing, or with --rebuild from the sheet's own timing file when it has one; why not,
// when it cannot be read or has a wrong line.
std::variant<RunTiming, PackResult> TimingOf(const PackRequest& run, const std::vector<Picture>& pictures) {
  const std::string path = run.rebuild.empty() ? run.timing : run.output + kTimingExtension;
  RunTiming timing;
  if (!path.empty() && (run.rebuild.empty() || FileExists(path))) {
    std::string reason;
    std::optional<std::string> text = ReadTimingFile(path, &reason);
    if (!text) return Failed({"cannot read the timing " + Quoted(path) + ": " + reason});
    timing.text = std::move(*text);
  }
  std::vector<ImageRecord> named(pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) named[i].Name = PictureNameOf(pictures[i].full_path);
  timing.parsed = ParseTiming(timing.text, named);
  if (!timing.parsed.ok) {
    PackResult wrong = Failed({"the timing " + Quoted(path) + ", line " + std::to_string(timing.parsed.line) + ": " +
                               timing.parsed.reason});
    wrong.usage = true;
    return wrong;
  }
  return timing;
}

// Gives every picture its time, and the sheet its animations' ways of playing.
void ApplyTiming(Program& program, const TimingParse& timing, int32_t frame_ms) {
  std::vector<ImageRecord>& records = program.state.catalogue.records();
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].DisplayMs = timing.display_ms[i] > 0 ? timing.display_ms[i] : frame_ms;
  }
  program.state.plays = timing.plays;
}

std::vector<std::string> FullPathsOf(const std::vector<Picture>& pictures) {
  std::vector<std::string> paths;
  paths.reserve(pictures.size());
  for (const Picture& p : pictures) paths.push_back(p.full_path);
  return paths;
}

// The dependency file: every output a target, every picture and list as named a prerequisite.
IoResult StageDepfile(SaveSet& files, const PackRequest& request, const std::vector<std::string>& later_pages,
                      const std::vector<std::string>& prerequisites) {
  std::vector<std::string> targets = OutputFiles(request, later_pages);
  std::erase(targets, request.depfile);
  const std::optional<std::string> text = DepfileText(targets, prerequisites);
  if (!text) return {false, "a path holds a line break, which a dependency file cannot name", EINVAL};
  return files.Stage(request.depfile, std::vector<uint8_t>(text->begin(), text->end()));
}

// The stamp, last: every other output is staged, and each is after the commit as staged now
// (a timing file with nothing recorded is removed instead).
IoResult StageStamp(SaveSet& files, const PackRequest& request, const std::vector<std::string>& later_pages,
                    const std::string& description) {
  std::vector<WrittenFile> made;
  for (const std::string& output : OutputFiles(request, later_pages)) {
    if (const std::optional<struct stat> staged = files.StagedStatus(output)) {
      made.push_back(WrittenFileOf(FullPath(output), *staged));
    }
  }
  const std::string text = StampText(description, made);
  return files.Stage(StampPath(request.output), std::vector<uint8_t>(text.begin(), text.end()));
}

// A catalogue that could not be opened, as the open command said why.
PackResult CatalogueRefused(const FromRequest& request, const HeadlessServices& services) {
  std::vector<std::string> messages = RecordedMessages(services);
  for (std::string& m : messages) m = "cannot open the catalogue " + Quoted(request.catalogue) + ": " + m;
  return Failed(std::move(messages));
}

// The PNG and JSON of the sheet as it stands, its rows going from the bitmap's file to the PNG
// writer as it asks for them, so that the sheet is never held whole. A row found unreadable on
// the way fails the run, nothing written, as the open command would have failed it.
PackResult ExportAsItStands(const FromRequest& request, const Program& program, HeadlessServices& services,
                            const BmpRowFile& bitmap) {
  const ExportRequest wanted = EngineRequest(request, "");
  ExportPlanResult planned = PlanExportAsItStands(program.state, bitmap.width(), bitmap.height(), wanted);
  if (auto* refused = std::get_if<LayoutRefusal>(&planned)) {
    return Failed({LayoutRefusalText(*refused, program.state.catalogue.records(), wanted)});
  }
  const ExportPlan& plan = std::get<ExportPlan>(planned);
  std::string failed;
  const IoResult written = ExportSheetRows(program.state, plan, bitmap, &failed);
  if (bitmap.failed()) {
    ReportUnreadableBitmap(services, program.state.FileSpellings.bitmap);
    return CatalogueRefused(request, services);
  }
  if (!written) return Failed({"cannot write " + Quoted(failed) + ": " + written.reason});
  PackResult exported{true, {}};
  exported.warnings = PageWarnings(program, plan);
  return exported;
}

}  // namespace

std::vector<std::string> RunInputs(const PackRequest& request, std::istream& standard_input,
                                   std::vector<std::string>& errors) {
  PackRequest run = request;
  if (!run.rebuild.empty()) {
    if (std::optional<PackResult> failed = TakeFromCatalogue(run)) {
      errors = std::move(failed->errors);
      return {};
    }
  }
  std::vector<std::string> inputs = FullPathsOf(CollectPictures(run, standard_input, errors));
  for (const std::string& list : run.lists) {
    if (list != "-") inputs.push_back(FullPath(list));
  }
  if (!run.timing.empty()) inputs.push_back(FullPath(run.timing));
  return inputs;
}

PackResult Pack(const PackRequest& request, std::istream& standard_input, Progress* progress) {
  PackRequest run = request;
  if (!run.rebuild.empty()) {
    if (std::optional<PackResult> failed = TakeFromCatalogue(run)) return std::move(*failed);
  }
  std::vector<std::string> errors;
  std::vector<Picture> pictures = CollectPictures(run, standard_input, errors);
  if (!errors.empty()) return Failed(std::move(errors));
  std::variant<RunTiming, PackResult> timing_or_failure = TimingOf(run, pictures);
  if (auto* failed = std::get_if<PackResult>(&timing_or_failure)) return std::move(*failed);
  const RunTiming& timing = std::get<RunTiming>(timing_or_failure);
  const std::optional<std::string> description = RunDescription(run, FullPathsOf(pictures), timing.text);
  if (!run.force && description && UpToDate(StampPath(run.output), *description)) {
    return Packed(static_cast<int32_t>(pictures.size()), true);
  }
  CheckPicturesExist(pictures, errors);
  CheckOutputsWritable(OutputFiles(run), InputFiles(run, pictures), errors);
  CheckNotRemovedBySave(run, {}, errors);
  if (!errors.empty() || !description) {
    if (errors.empty()) errors.push_back("cannot look at the pictures: " + std::string(std::strerror(errno)));
    return Failed(std::move(errors));
  }
  const std::vector<std::string> inputs = InputFiles(run, pictures);
  std::vector<std::string> prerequisites;
  for (const Picture& p : pictures) prerequisites.push_back(p.given);
  for (const std::string& list : run.lists) {
    if (list != "-") prerequisites.push_back(list);
  }
  if (!run.timing.empty()) prerequisites.push_back(run.timing);
  const auto count = static_cast<int32_t>(pictures.size());

  ChosenPictures services(pictures);
  Program program(services);
  StartNewSheet(program, run.settings);
  if (std::vector<std::string> not_added = AddAll(program, services, std::move(pictures), progress); !not_added.empty()) {
    return Failed(std::move(not_added));
  }
  malloc_trim(0);  // what the composition freed goes back before the save makes its buffers
  ApplyTiming(program, timing.parsed, run.frame_ms);

  std::optional<ExportPlan> plan;
  std::vector<std::string> later_pages;
  if (WritesEngineFiles(run)) {
    auto planned = PlanRunExport(program, EngineRequest(run, SheetTargets(run).bitmap));
    if (auto* refused = std::get_if<std::string>(&planned)) return Failed({*refused});
    plan = std::move(std::get<ExportPlan>(planned));
    later_pages = LaterPages(*plan);
    if (!later_pages.empty()) CheckOutputsWritable(OutputFiles(run, later_pages), inputs, errors);
    CheckNotRemovedBySave(run, later_pages, errors);
    if (!errors.empty()) return Failed(std::move(errors));
  }

  if (progress) progress->Saving();
  program.state.CurrentFile = run.output;
  program.state.StartFolder = FolderWithSlash(run.output);
  if (!run.rebuild.empty()) program.state.FileSpellings = SheetTargets(run);
  MoreFiles more;
  if (plan) more.outputs = plan->Outputs();
  if (!run.depfile.empty()) more.outputs.push_back(run.depfile);
  more.outputs.push_back(StampPath(run.output));
  if (plan) {
    more.stage_beside = [&](SaveSet& files, std::string* failed_path) {
      return StageSheetExport(program, *plan, files, failed_path);
    };
  }
  more.stage = [&](SaveSet& files, std::string* failed_path) {
    if (!run.depfile.empty()) {
      *failed_path = run.depfile;
      if (const IoResult staged = StageDepfile(files, run, later_pages, prerequisites); !staged) return staged;
    }
    *failed_path = StampPath(run.output);
    return StageStamp(files, run, later_pages, *description);
  };
  if (!Cat_Save(program, more)) return Failed(RecordedMessages(services));
  PackResult packed = Packed(count, false);
  if (plan) packed.warnings = PageWarnings(program, *plan);
  return packed;
}

PackResult PackFrom(const FromRequest& request) {
  std::vector<std::string> errors;
  std::vector<std::string> outputs = {request.png};
  if (!request.json.empty()) outputs.push_back(request.json);
  const std::vector<std::string> engine_files = EngineFilesOf(request);
  outputs.insert(outputs.end(), engine_files.begin(), engine_files.end());
  // The bitmap is found as Mozaret's open command finds it.
  const SheetFiles sheet = SheetFilesOf(request.catalogue);
  CheckOutputsWritable(outputs, {sheet.catalogue, sheet.bitmap}, errors, SheetOwnFiles(sheet));
  if (!errors.empty()) return Failed(std::move(errors));

  HeadlessServices services;
  Program program(services);
  // A run that wrote these outputs with the sheet, cut short, is finished by this one, whichever
  // way the sheet is opened. Only without engine options is the PNG the sheet bitmap's pixels
  // as they stand, read from the file as the PNG is written; the options lay the frames out anew
  // from the sheet's pixels, which are then read whole.
  if (!request.engine.Shaped()) {
    SheetRows opened = Cat_LoadRows(program, sheet, outputs);
    if (opened.failed) return CatalogueRefused(request, services);
    if (opened.rows) return ExportAsItStands(request, program, services, *opened.rows);
  }
  if (!Cat_Load(program, sheet, outputs)) return CatalogueRefused(request, services);
  auto planned = PlanRunExport(program, EngineRequest(request, ""));
  if (auto* refused = std::get_if<std::string>(&planned)) return Failed({*refused});
  const ExportPlan& plan = std::get<ExportPlan>(planned);
  if (const std::vector<std::string> later = LaterPages(plan); !later.empty()) {
    CheckOutputsWritable(plan.Outputs(), {sheet.catalogue, sheet.bitmap}, errors, SheetOwnFiles(sheet));
    if (!errors.empty()) return Failed(std::move(errors));
  }
  std::string failed;
  const IoResult written = ExportSheet(program, plan, &failed);
  if (!written) return Failed({"cannot write " + Quoted(failed) + ": " + written.reason});
  PackResult exported{true, {}};
  exported.warnings = PageWarnings(program, plan);
  return exported;
}

}  // namespace moz::pack
