// Reading shapes: the text form (bytes of UTF-16 text per second), inflating a compressed
// shape against zlib alone, and reading the compressed binary form. On a synthetic car
// body (400 rings of 48 points: some 10 MB of UTF-16 text) and, when the corpus is there, on its
// real track shape.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <zlib.h>

#include "ShapeFixture.h"
#include "SyntheticShape.h"
#include "platform/Files.h"
#include "shape/ShapeExtent.h"

namespace {

using namespace dravik;

const test::ShapeNode& CarTree() {
  static const test::ShapeNode tree = test::ShapeTree(bench::CarBodyDesign(400, 48));
  return tree;
}

std::string CorpusFile(const char* name) {
  const char* corpus = std::getenv("DRAVIK_CORPUS");
  const std::string path =
      std::string(corpus != nullptr ? corpus : "../shared/corpus") + "/shapeio/tests/data/" + name;
  return FileExists(path) ? ReadWholeFile(path) : std::string();
}

void ReadText(benchmark::State& state, const std::string& bytes) {
  if (bytes.empty()) {
    state.SkipWithError("the corpus is not there");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadShapeExtent(bytes));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void ReadTextShape(benchmark::State& state) {
  static const std::string bytes = test::TextShape(CarTree());
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
  ReadText(state, bytes);
}
BENCHMARK(ReadTextShape)->Unit(benchmark::kMillisecond);

void ReadCorpusTextShape(benchmark::State& state) {
  static const std::string bytes = CorpusFile("DK10f_A1tPnt5dLft.s");
  ReadText(state, bytes);
}
BENCHMARK(ReadCorpusTextShape)->Unit(benchmark::kMillisecond);

// Inflating through the shape reader's headers, and zlib's uncompress of the same stream
// into a buffer made ready beforehand: bytes are the inflated bytes.
void InflateShape(benchmark::State& state) {
  static const std::string bytes = test::CompressedShape(CarTree());
  std::size_t inflated = 0;
  for (auto _ : state) {
    const ShapeBody body = OpenShapeBody(bytes);
    inflated = body.inflated.size();
    benchmark::DoNotOptimize(body.body.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inflated));
}
BENCHMARK(InflateShape)->Unit(benchmark::kMillisecond);

void InflateWithZlibAlone(benchmark::State& state) {
  static const std::string bytes = test::CompressedShape(CarTree());
  const std::size_t length =
      static_cast<unsigned char>(bytes[8]) |
      (static_cast<std::size_t>(static_cast<unsigned char>(bytes[9])) << 8) |
      (static_cast<std::size_t>(static_cast<unsigned char>(bytes[10])) << 16) |
      (static_cast<std::size_t>(static_cast<unsigned char>(bytes[11])) << 24);
  std::string out(length, '\0');
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(out.size());
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
               reinterpret_cast<const Bytef*>(bytes.data() + 16),
               static_cast<uLong>(bytes.size() - 16));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
}
BENCHMARK(InflateWithZlibAlone)->Unit(benchmark::kMillisecond);

void ReadCompressedBinaryShape(benchmark::State& state) {
  static const std::string bytes = CorpusFile("DK10f_A1tPnt5dLft_compressed.s");
  if (bytes.empty()) {
    state.SkipWithError("the corpus is not there");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadShapeExtent(bytes));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ReadCompressedBinaryShape)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
