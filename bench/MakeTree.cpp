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

void WriteVehicle(const fs::path& folder, const SyntheticVehicle& vehicle) {
  fs::create_directories(folder);
  Write(folder / (vehicle.name + (vehicle.wagon ? ".wag" : ".eng")),
        FileBytes(CarText(vehicle), vehicle.utf16));
  if (vehicle.problem != Problem::NoShapeFile) {
    Write(folder / (vehicle.name + ".sd"), FileBytes(ShapeText(vehicle), vehicle.utf16));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--engine") {
    SyntheticVehicle vehicle;
    vehicle.name = "Big";
    vehicle.lines = std::atoi(argv[2]);
    WriteVehicle(argv[3], vehicle);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: dravik-make-tree TREE N | --engine LINES FOLDER\n");
    return 64;
  }
  const fs::path tree = argv[1];
  const long n = std::atol(argv[2]);
  for (long i = 0; i < n; ++i) {
    const SyntheticVehicle vehicle = VehicleFor(static_cast<std::uint32_t>(i));
    WriteVehicle(tree / vehicle.name, vehicle);
  }
  return 0;
}
