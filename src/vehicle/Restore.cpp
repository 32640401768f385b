#include "vehicle/Restore.h"

#include <optional>

#include "platform/Ascii.h"
#include "platform/Files.h"
#include "vehicle/Errors.h"

namespace dravik {
namespace {

// The number of a backup suffix (".bak" 0, ".12.bak" 12); nullopt for anything else.
std::optional<std::int32_t> BackupNumber(std::string_view suffix) {
  constexpr std::string_view kTail = ".bak";
  if (suffix.size() < kTail.size() || !EndsWithIgnoringAsciiCase(suffix, kTail)) {
    return std::nullopt;
  }
  suffix.remove_suffix(kTail.size());
  if (suffix.empty()) {
    return 0;
  }
  // ".N" with N as BackupSuffixOf writes it: digits, no leading zero, within its range.
  if (suffix[0] != '.' || suffix.size() < 2 || suffix.size() > 10 || suffix[1] == '0') {
    return std::nullopt;
  }
  std::int64_t n = 0;
  for (const char c : suffix.substr(1)) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    n = n * 10 + (c - '0');
  }
  if (n > INT32_MAX) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(n);
}

// The highest backup number of a file; nullopt when it has none. The listing is matched
// ignoring case and each name then asked of the system, so a folder that tells case
// apart and one that does not both give the backups of this very file.
std::optional<std::int32_t> NewestBackup(const std::string& path) {
  if (path.empty()) {
    return std::nullopt;
  }
  const std::string folder = FolderPart(path);
  const std::string name = NamePart(path);
  std::optional<std::int32_t> newest;
  for (const std::string& entry : FolderEntries(folder)) {
    if (entry.size() <= name.size() ||
        !EqualsIgnoringAsciiCase(entry.substr(0, name.size()), name)) {
      continue;
    }
    const std::optional<std::int32_t> n = BackupNumber(std::string_view(entry).substr(name.size()));
    if (n && (!newest || *n > *newest) && FileExists(path + BackupSuffixOf(*n))) {
      newest = n;
    }
  }
  return newest;
}

}  // namespace

RestorePlan PlanRestore(const std::string& carPath, const std::string& shapePath) {
  RestorePlan plan;
  const std::optional<std::int32_t> car = NewestBackup(carPath);
  const std::optional<std::int32_t> shape = NewestBackup(shapePath);
  if (!car && !shape) {
    return plan;
  }
  const std::int32_t newest = std::max(car.value_or(0), shape.value_or(0));
  // The next number free for both files, as a save picks it.
  std::int32_t keep = newest;
  for (;;) {
    ++keep;
    const std::string suffix = BackupSuffixOf(keep);
    if (!PathExists(carPath + suffix) && (shapePath.empty() || !PathExists(shapePath + suffix))) {
      break;
    }
  }
  for (const auto& [path, number] : {std::pair{carPath, car}, std::pair{shapePath, shape}}) {
    if (number && *number == newest) {
      plan.steps.push_back({path, path + BackupSuffixOf(newest), path + BackupSuffixOf(keep)});
    }
  }
  return plan;
}

void CarryOut(const RestorePlan& plan) {
  std::size_t done = 0;
  try {
    for (; done < plan.steps.size(); ++done) {
      const RestoreStep& step = plan.steps[done];
      ReplaceFileSafely(step.path, ReadWholeFile(step.backup), step.keepAs);
    }
  } catch (...) {
    // The vehicle's files stay together: those put back get their present content again.
    for (std::size_t i = 0; i < done; ++i) {
      const RestoreStep& step = plan.steps[i];
      if (FileExists(step.keepAs)) {
        ReplaceFileSafely(step.path, ReadWholeFile(step.keepAs), "");
      }
    }
    throw;
  }
}

std::string RestoreText(const RestorePlan& plan) {
  std::string text;
  for (const RestoreStep& step : plan.steps) {
    if (!text.empty()) {
      text += "\r\n";
    }
    text += "Put back " + NamePart(step.path) + " from " + NamePart(step.backup);
    if (FileExists(step.path)) {
      text += " (the present version is kept as " + NamePart(step.keepAs) + ")";
    }
    text += ".";
  }
  return text;
}

std::string NoBackupText(const std::string& carPath, const std::string& shapePath) {
  if (shapePath.empty()) {
    return "There is no backup of " + NamePart(carPath) + ".";
  }
  return "There is no backup of " + NamePart(carPath) + " or " + NamePart(shapePath) + ".";
}

void RestoreBackupClick(FilePair& pair) {
  if (!pair.Loaded) {
    return;
  }
  Prompts& prompts = pair.GetPrompts();
  const RestorePlan plan = PlanRestore(pair.CarFileName, pair.ShapeFileName);
  if (plan.steps.empty()) {
    prompts.ShowError(NoBackupText(pair.CarFileName, pair.ShapeFileName));
    return;
  }
  if (!pair.MayDiscardChanges()) {
    return;
  }
  if (!prompts.AskYesNo(RestoreText(plan) + "\r\nPress Yes to restore.")) {
    return;
  }
  CarryOut(plan);
  pair.OpenFiles();
}

}  // namespace dravik
