#include "cli/OpenRailsReport.h"

#include <exception>

#include "platform/Files.h"
#include "vehicle/OpenRailsFindings.h"

namespace dravik {
namespace {

using Json = nlohmann::ordered_json;

// A file's name as the block shows it: from the vehicle's folder on when it is there.
std::string Shown(const std::string& path, const std::string& vehicle) {
  const std::string folder = FolderPart(vehicle);
  if (!folder.empty() && path.compare(0, folder.size(), folder) == 0) {
    std::string shown = path.substr(folder.size());
    for (char& c : shown) {
      c = c == '\\' ? '/' : c;
    }
    return shown;
  }
  return path;
}

std::string ValueText(const OpenRailsValue& v) {
  std::string text = FormatMetres(v.metres);
  if (!v.unit.empty() && v.unit != "m") {
    text += " (" + v.written + ")";
  }
  return text;
}

const char* SeverityName(OpenRailsSeverity s) {
  return s == OpenRailsSeverity::Warning ? "warning" : "info";
}

}  // namespace

OpenRailsReport ReadOpenRailsReport(const std::string& vehicle) {
  OpenRailsReport report;
  try {
    report.reading = ReadOpenRails(vehicle);
  } catch (const std::exception& e) {
    report.error = e.what();
  }
  return report;
}

Json OpenRailsJson(const OpenRailsReport& report) {
  if (!report.reading) {
    return report.error.empty() ? Json(nullptr) : Json{{"error", report.error}};
  }
  const OpenRailsReading& r = *report.reading;
  Json j;
  j["file"] = r.file;
  j["overridden"] = r.overridden;
  j["loads"] = r.loads;
  j["files"] = r.files;
  Json records = Json::object();
  for (std::size_t i = 0; i < kOpenRailsRecordCount; ++i) {
    const auto record = static_cast<OpenRailsRecord>(i);
    const OpenRailsRecordReading& rec = r.Record(record);
    if (!rec.found && !rec.derived) {
      continue;
    }
    Json values = Json::array();
    for (const OpenRailsValue& v : rec.values) {
      values.push_back({{"metres", v.metres},
                        {"written", v.written},
                        {"unit", v.unit},
                        {"file", v.place.file},
                        {"line", v.place.line}});
    }
    Json one{{"file", rec.place.file},
             {"line", rec.place.line},
             {"derived", rec.derived},
             {"values", std::move(values)}};
    if (record == OpenRailsRecord::WagonShape) {
      one["text"] = rec.text;
    }
    records[std::string(OpenRailsRecordName(record))] = std::move(one);
  }
  j["records"] = std::move(records);
  j["shape"] = r.shape;
  Json findings = Json::array();
  for (const OpenRailsFinding& f : r.findings) {
    findings.push_back({{"severity", SeverityName(f.severity)},
                        {"text", f.text},
                        {"file", f.place.file},
                        {"line", f.place.line}});
  }
  j["findings"] = std::move(findings);
  return j;
}

std::string OpenRailsBlock(const OpenRailsReport& report) {
  if (!report.error.empty()) {
    return "  Open Rails: " + report.error + "\n";
  }
  if (!report.reading || (!report.reading->ReadsOtherFiles() && report.Warnings() == 0)) {
    return {};
  }
  const OpenRailsReading& r = *report.reading;
  std::string out = "  Open Rails reads " + Shown(r.file, r.vehicle);
  for (std::size_t i = 1; i < r.files.size(); ++i) {
    out += (i == 1 ? ", then " : ", ") + Shown(r.files[i], r.vehicle);
  }
  out += r.loads ? "\n" : " and stops loading the car\n";
  for (std::size_t i = 0; i < kOpenRailsRecordCount; ++i) {
    const auto record = static_cast<OpenRailsRecord>(i);
    const OpenRailsRecordReading& rec = r.Record(record);
    if (!rec.found && !rec.derived) {
      continue;
    }
    std::string line = "    " + std::string(OpenRailsRecordName(record)) + " ";
    if (record == OpenRailsRecord::WagonShape) {
      line += rec.text;
    }
    for (std::size_t v = 0; v < rec.values.size(); ++v) {
      line += (v > 0 ? " " : "") + ValueText(rec.values[v]);
    }
    line += rec.derived ? "  from " : "  at ";
    line += Shown(rec.place.file, r.vehicle) + " line " + std::to_string(rec.place.line) + "\n";
    out += line;
  }
  for (const OpenRailsSeverity severity : {OpenRailsSeverity::Warning, OpenRailsSeverity::Info}) {
    if (r.CountFindings(severity) == 0) {
      continue;
    }
    out += severity == OpenRailsSeverity::Warning ? "  Open Rails warnings:\n"
                                                  : "  Open Rails notes:\n";
    for (const OpenRailsFinding& f : r.findings) {
      if (f.severity == severity) {
        out += "    " + f.text + "\n";
      }
    }
  }
  return out;
}

std::vector<std::string> OpenRailsLineParts(const OpenRailsReport& report) {
  std::vector<std::string> parts;
  if (!report.error.empty()) {
    parts.push_back("Open Rails: " + report.error);
  }
  if (report.reading) {
    for (const OpenRailsFinding& f : report.reading->findings) {
      if (f.severity == OpenRailsSeverity::Warning) {
        parts.push_back("Open Rails: " + f.text);
      }
    }
  }
  return parts;
}

}  // namespace dravik
