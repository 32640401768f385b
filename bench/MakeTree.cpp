// Writes a synthetic TRAINSET tree for the benchmarks:
//   dravik-make-tree TREE N            N vehicles, each in its own folder
//   dravik-make-tree --engine L FOLDER one engine file of about L lines, with its .sd
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "SyntheticVehicle.h"

namespace {

namespace fs = std::filesystem;
using namespace dravik::bench;

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    std::exit(1);
  }
}

void WriteVehicle(const fs::path& folder, const VehicleSpec& spec) {
  fs::create_directories(folder);
  Write(folder / (spec.name + (spec.wagon ? ".wag" : ".eng")),
        FileBytes(CarText(spec), spec.utf16));
  if (spec.problem != Problem::NoShapeFile) {
    Write(folder / (spec.name + ".sd"), FileBytes(ShapeText(spec), spec.utf16));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--engine") {
    VehicleSpec spec;
    spec.name = "Big";
    spec.lines = std::atoi(argv[2]);
    WriteVehicle(argv[3], spec);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: dravik-make-tree TREE N | --engine LINES FOLDER\n");
    return 64;
  }
  const fs::path tree = argv[1];
  const long n = std::atol(argv[2]);
  for (long i = 0; i < n; ++i) {
    const VehicleSpec spec = SpecFor(static_cast<std::uint32_t>(i));
    WriteVehicle(tree / spec.name, spec);
  }
  return 0;
}
