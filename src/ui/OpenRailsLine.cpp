/*
 * Turns one reading of a vehicle into label text, or hides the label when there is nothing to
 * tell. Refresh() starts afresh on each call by clearing recordFile_, and an error from the
 * reading becomes the text instead of reaching the caller. Only the full text at the end can set
 * recordFile_, so it stays empty after an early return.
 */
#include "ui/OpenRailsLine.h"

#include <exception>

#include "platform/Files.h"
#include "vehicle/FilePair.h"
#include "vehicle/OpenRailsReading.h"

namespace dravik {

TOpenRailsLine::TOpenRailsLine(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("OpenRailsLine"));
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
  setMargin(4);
  hide();
}

void TOpenRailsLine::Refresh(const std::string& vehicle) {
  recordFile_.clear();
  if (vehicle.empty()) {
    hide();
    return;
  }
  OpenRailsReading r;
  try {
    r = ReadOpenRails(vehicle);
  } catch (const std::exception& e) {
    setText(QStringLiteral("Open Rails: ") + QString::fromStdString(e.what()));
    show();
    return;
  }
  // Info findings alone do not bring up the line; it takes another file being read or at least one
  // warning.
  if (!r.ReadsOtherFiles() && r.CountFindings(OpenRailsSeverity::Warning) == 0) {
    clear();
    hide();
    return;
  }
  const auto shown = [&](const std::string& path) { return OpenRailsShownName(path, vehicle); };
  std::string text = "Open Rails reads " + shown(r.file);
  const char* separator = ": ";
  for (const OpenRailsRecord record :
       {OpenRailsRecord::Size, OpenRailsRecord::CentreOfGravity, OpenRailsRecord::WagonShape}) {
    const OpenRailsRecordReading& rec = r.Record(record);
    if (!rec.found) {
      continue;
    }
    text += separator + std::string(OpenRailsRecordName(record)) + " from " +
            shown(rec.place.file) + " line " + std::to_string(rec.place.line);
    separator = ", ";
    // Comparing look-up keys lets two spellings with the same key count as one file. The first
    // match is kept.
    const bool elsewhere = LookUpPath(rec.place.file).key != LookUpPath(vehicle).key;
    if (recordFile_.empty() && elsewhere && IsVehicleFileName(NamePart(rec.place.file))) {
      recordFile_ = rec.place.file;
    }
  }
  if (!r.loads) {
    text += "; it stops loading the car";
  }
  // Two passes put the warnings ahead of the infos, whatever their order in the findings.
  for (const OpenRailsSeverity severity : {OpenRailsSeverity::Warning, OpenRailsSeverity::Info}) {
    for (const OpenRailsFinding& f : r.findings) {
      if (f.severity == severity && f.kind != OpenRailsFindingKind::OverrideRead) {
        text += "\n" + f.text;
      }
    }
  }
  setText(QString::fromStdString(text));
  show();
}

}  // namespace dravik
