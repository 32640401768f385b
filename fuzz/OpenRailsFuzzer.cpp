// The Open Rails reading of a vehicle made from the input, in a trainset folder of its own.
//
// The input: up to four files, split by kSplit: the vehicle TRAINSET/Loco/Loco.eng, its
// override TRAINSET/Loco/OpenRails/Loco.eng, TRAINSET/Loco/a.inc and
// TRAINSET/Loco/OpenRails/b.inc. Without a second part there is no override.
//
// What must hold: the reading ends (libFuzzer's timeout watches that) without throwing;
// every value it reports names a file it read and a line of that file; every finding has
// words; every file read lies inside the trainset folder; passing over the blocks no
// record needs gives the very reading that handing every item on one at a time gives.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "FuzzCheck.h"
#include "RunFolder.h"
#include "platform/Files.h"
#include "vehicle/OpenRailsReading.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSplit = "\n=DRAVIK-FILE=\n";
constexpr const char* kNames[] = {"TRAINSET/Loco/Loco.eng", "TRAINSET/Loco/OpenRails/Loco.eng",
                                  "TRAINSET/Loco/a.inc", "TRAINSET/Loco/OpenRails/b.inc"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& folder = dravik::fuzz::RunFolder();
  std::error_code ec;
  fs::remove_all(folder + "/TRAINSET", ec);
  fs::create_directories(folder + "/TRAINSET/Loco/OpenRails", ec);

  std::vector<std::string> parts;
  std::size_t at = 0;
  while (parts.size() < 4) {
    const std::size_t split = bytes.find(kSplit, at);
    parts.emplace_back(bytes.substr(at, split == std::string_view::npos ? split : split - at));
    if (split == std::string_view::npos) {
      break;
    }
    at = split + kSplit.size();
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::ofstream(folder + "/" + kNames[i], std::ios::binary) << parts[i];
  }

  const dravik::OpenRailsReading r = dravik::ReadOpenRails(folder + "/" + kNames[0]);
  dravik::OpenRailsOptions itemByItem;
  itemByItem.passOverBlocks = false;
  FUZZ_CHECK(r == dravik::ReadOpenRails(folder + "/" + kNames[0], itemByItem));
  const auto wasRead = [&](const std::string& file) {
    for (const std::string& path : r.files) {
      if (path == file) {
        return true;
      }
    }
    return false;
  };
  for (const std::string& file : r.files) {
    FUZZ_CHECK(file.rfind(folder + "/TRAINSET/", 0) == 0);
    FUZZ_CHECK(file.find("/../") == std::string::npos);
  }
  for (const dravik::OpenRailsRecordReading& record : r.records) {
    for (const dravik::OpenRailsValue& value : record.values) {
      FUZZ_CHECK(wasRead(value.place.file));
      // A line of the input: no file has more lines than the input has bytes, plus one.
      FUZZ_CHECK(value.place.line >= 1);
      FUZZ_CHECK(value.place.line <= static_cast<int>(size) + 1);
    }
    if (record.found) {
      FUZZ_CHECK(!record.occurrences.empty());
      FUZZ_CHECK(wasRead(record.place.file));
      FUZZ_CHECK(record.place.line >= 1);
    }
  }
  for (const dravik::OpenRailsFinding& finding : r.findings) {
    FUZZ_CHECK(!finding.text.empty());
  }
  return 0;
}
