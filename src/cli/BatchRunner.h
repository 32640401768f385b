#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/ExitStatus.h"
#include "cli/TreeWalk.h"
#include "cli/VehicleReport.h"

namespace dravik {

struct RunSettings {
  // Threads that open vehicles; 1 runs everything on the calling thread.
  int jobs = 1;
  // Vehicles of one folder run one after another, in order: their files are written.
  bool oneFolderAtATime = false;
  // Standard error is a terminal: show a progress bar there.
  bool progress = false;
  // Standard output is the same terminal: take the bar away before each output.
  bool outputIsTerminal = false;
};

// What a run over all operands found.
struct RunTotals {
  std::size_t vehicles = 0;
  std::size_t read = 0;
  std::size_t outOfRange = 0;
  std::size_t unreadable = 0;  // vehicles whose read failed
  std::size_t fixed = 0;
  std::size_t saved = 0;
  std::size_t wouldChange = 0;         // dry runs: vehicles with a field that would change
  std::size_t restored = 0;            // restore: vehicles with files put back
  std::size_t unreadablePlaces = 0;    // folders and entries that could not be looked at
  ExitStatus status = ExitStatus::Ok;  // the worst of all vehicles
};

// Opens the vehicles of a walk on several threads and writes their reports in the walk's
// order, as they would come from one thread. Holds only the reports not yet written, a
// few per thread, so memory does not grow with the tree.
class BatchRunner {
 public:
  using Work = std::function<VehicleReport(const WalkItem& item)>;
  // The standard output text of one report.
  using Format = std::function<std::string(const VehicleReport& report)>;

  BatchRunner(RunSettings settings, std::ostream& out, std::ostream& err)
      : settings_(settings), out_(out), err_(err) {}

  RunTotals Run(const std::vector<std::string>& operands, const Work& work, const Format& format);

 private:
  RunSettings settings_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace dravik
