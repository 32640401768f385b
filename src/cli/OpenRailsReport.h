#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vehicle/OpenRailsReading.h"

namespace dravik {

// What the command line shows of a vehicle's Open Rails reading, beside its own.
struct OpenRailsReport {
  // Absent when the reading was left out (--no-openrails).
  std::optional<OpenRailsReading> reading;
  // Why the file Open Rails reads first could not be read; empty when it could.
  std::string error;

  // The warnings, an error counted as one.
  std::size_t Warnings() const {
    return (reading ? reading->CountFindings(OpenRailsSeverity::Warning) : 0) +
           (error.empty() ? 0 : 1);
  }
};

// Reads the vehicle as Open Rails does; `vehicleBytes` and `folderEntries`, when given,
// are the vehicle file's bytes and its folder's names as the caller has just read them.
OpenRailsReport ReadOpenRailsReport(const std::string& vehicle,
                                    const std::string* vehicleBytes = nullptr,
                                    const std::vector<FolderEntry>* folderEntries = nullptr);

// The value of the "openrails" key as JSON text: null when left out.
std::string OpenRailsJson(const OpenRailsReport& report);

// The readable part of a vehicle's block: shown when Open Rails reads other files than
// the vehicle, or has warnings; "" otherwise.
std::string OpenRailsBlock(const OpenRailsReport& report);

// The warnings for a folder run's line, each "Open Rails: ...".
std::vector<std::string> OpenRailsLineParts(const OpenRailsReport& report);

}  // namespace dravik
