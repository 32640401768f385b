// The core's hot paths on a typical engine file, with bytes per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SyntheticVehicle.h"
#include "platform/Locale.h"
#include "text/UnicodeStrings.h"
#include "vehicle/FilePair.h"
#include "vehicle/MaskComments.h"
#include "vehicle/SplitTokens.h"

namespace {

namespace fs = std::filesystem;
using namespace dravik;
using namespace dravik::bench;

// A typical engine: about 500 lines, UTF-16 on disk.
SyntheticVehicle Typical() {
  SyntheticVehicle vehicle;
  vehicle.name = "Typical";
  vehicle.lines = 480;
  return vehicle;
}

// Masking the text of an engine file of so many lines; the large one keeps the copy that
// restores the text each time from swamping the masking.
void MaskCommentsOf(benchmark::State& state, int lines) {
  SyntheticVehicle vehicle = Typical();
  vehicle.lines = lines;
  const std::string text = CarText(vehicle);
  std::string work;
  for (auto _ : state) {
    state.PauseTiming();
    work = text;
    state.ResumeTiming();
    MaskComments(work);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(MaskCommentsOf, Typical, 480);
BENCHMARK_CAPTURE(MaskCommentsOf, Large, 200000)->Unit(benchmark::kMillisecond);

std::vector<std::string> TypicalLines() {
  TUnicodeStringList list;
  list.LoadFromBytes(CarText(Typical()));
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) {
    lines.push_back(list.Strings(i));
  }
  return lines;
}

std::size_t TotalBytes(const std::vector<std::string>& lines) {
  std::size_t bytes = 0;
  for (const std::string& l : lines) {
    bytes += l.size();
  }
  return bytes;
}

void SplitTokensEveryLine(benchmark::State& state) {
  const std::vector<std::string> lines = TypicalLines();
  const std::size_t bytes = TotalBytes(lines);
  for (auto _ : state) {
    for (const std::string& l : lines) {
      benchmark::DoNotOptimize(SplitTokens(l, kRecordSet));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(SplitTokensEveryLine);

// The scanner as the record search uses it: no copies, the first token of each line.
void NextTokenFirstOfEachLine(benchmark::State& state) {
  const std::vector<std::string> lines = TypicalLines();
  const std::size_t bytes = TotalBytes(lines);
  for (auto _ : state) {
    for (const std::string& l : lines) {
      std::size_t pos = 0;
      Token token;
      benchmark::DoNotOptimize(NextToken(l, pos, kRecordSet, token));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(NextTokenFirstOfEachLine);

// Loading a typical engine file, in UTF-16 or in 8-bit text.
void Load(benchmark::State& state, bool utf16) {
  const std::string bytes = FileBytes(CarText(Typical()), utf16);
  TUnicodeStringList list;
  for (auto _ : state) {
    list.LoadFromBytes(bytes);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK_CAPTURE(Load, Utf16, true);
BENCHMARK_CAPTURE(Load, EightBit, false);

void SaveUtf16(benchmark::State& state) {
  const std::string bytes = FileBytes(CarText(Typical()), true);
  TUnicodeStringList list;
  list.LoadFromBytes(bytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.SaveToBytes());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(SaveUtf16);

class NoPrompts : public Prompts {
 public:
  bool Ask(const std::string&) override { return false; }
  void ShowError(const std::string&) override {}
};

// Opening a typical pair from files in a temporary folder, as the window opens it.
void OpenFilesTypical(benchmark::State& state) {
  SetDecimalSeparatorOverride('.');
  const fs::path folder =
      fs::temp_directory_path() / ("dravik-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const SyntheticVehicle vehicle = Typical();
  const std::string car = FileBytes(CarText(vehicle), true);
  const std::string box = FileBytes(ShapeText(vehicle), true);
  std::ofstream(folder / "Typical.eng", std::ios::binary) << car;
  std::ofstream(folder / "Typical.sd", std::ios::binary) << box;
  NoPrompts prompts;
  for (auto _ : state) {
    FilePair pair(prompts);
    pair.CarFileName = (folder / "Typical.eng").string();
    pair.OpenFiles();
    benchmark::DoNotOptimize(pair.Loaded);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (car.size() + box.size())));
  fs::remove_all(folder);
  SetDecimalSeparatorOverride(std::nullopt);
}
BENCHMARK(OpenFilesTypical);

}  // namespace

BENCHMARK_MAIN();
