#pragma once

#include <string>
#include <vector>

#include "vehicle/FilePair.h"

namespace dravik {

// One file of a vehicle put back from its backup.
struct RestoreStep {
  std::string path;    // the file put back
  std::string backup;  // the backup whose content it gets
  std::string keepAs;  // the name its present content is kept under
};

// What a restore of a vehicle's files does. The newest backup is the one with the
// highest number that either file has (".bak" is 0): the version the last save replaced.
// Only the files with a backup of that number are put back, so a restore undoes the last
// save and nothing older. The present content of each is kept under the next backup
// name that is free for both files, so a restore can itself be restored.
struct RestorePlan {
  std::vector<RestoreStep> steps;  // empty: neither file has a backup
};

// The plan for an engine or wagon file and its shape descriptor (full paths; "" for a
// shape descriptor that is not known).
RestorePlan PlanRestore(const std::string& carPath, const std::string& shapePath);

// Carries the plan out, the steps in order. When a step fails, the files already put back
// get their present content again and the failure is raised (FileError naming the file).
void CarryOut(const RestorePlan& plan);

// "Put back Loco.eng from Loco.eng.1.bak (the present version is kept as
// Loco.eng.2.bak)." for each step, one line each, CR LF between them.
std::string RestoreText(const RestorePlan& plan);

// The message when there is nothing to restore.
std::string NoBackupText(const std::string& carPath, const std::string& shapePath);

// The window's Restore backup: for the open pair, asks whether to drop unsaved changes,
// then whether to put back its newest backups as the plan says, restores, and opens the
// pair again. Tells when there is no backup; a failure is raised as the program's error.
void RestoreBackupClick(FilePair& pair);

}  // namespace dravik
