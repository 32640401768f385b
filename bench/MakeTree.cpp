// Writes a synthetic TRAINSET tree for the benchmarks:
//   dravik-make-tree TREE N            N vehicles, each in its own folder
//   dravik-make-tree --engine L FOLDER one engine file of about L lines, with its .sd
//   dravik-make-tree --shapes TREE N   N vehicles with their shape files: four in five
//                                      compressed binary, the others UTF-16 text
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ShapeFixture.h"
#include "SyntheticShape.h"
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
  if (argc == 4 && std::string(argv[1]) == "--shapes") {
    // A car body of some 2,500 points: 1.3 MB as text, 100 KB or so compressed.
    const dravik::test::ShapeNode body = dravik::test::ShapeTree(CarBodyDesign(80, 32));
    const std::string text = dravik::test::TextShape(body);
    const std::string compressed = dravik::test::CompressedShape(body);
    const fs::path tree = argv[2];
    const long n = std::atol(argv[3]);
    for (long i = 0; i < n; ++i) {
      const SyntheticVehicle vehicle = VehicleFor(static_cast<std::uint32_t>(i));
      WriteVehicle(tree / vehicle.name, vehicle);
      Write(tree / vehicle.name / (vehicle.name + ".s"), i % 5 == 4 ? text : compressed);
    }
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: dravik-make-tree TREE N | --engine LINES FOLDER | --shapes TREE N\n");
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
