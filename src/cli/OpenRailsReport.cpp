#include "cli/OpenRailsReport.h"

#include <charconv>
#include <exception>

#include "platform/Files.h"
#include "vehicle/OpenRailsFindings.h"

namespace dravik {
namespace {

using Json = nlohmann::ordered_json;

std::string Shown(const std::string& path, const std::string& vehicle) {
  return OpenRailsShownName(path, vehicle);
}

std::string ValueText(const OpenRailsValue& v) {
  std::string text = FormatMetres(v.metres);
  if (!v.unit.empty() && v.unit != "m") {
    text += " (" + v.written + ")";
  }
  return text;
}

// The single-precision value with the digits it was written with: 4.1, not
// 4.099999904632568. Locale-free both ways.
double Rounded(double metres) {
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, metres, std::chars_format::general, 7).ptr;
  double value = metres;
  std::from_chars(buffer, end, value);
  return value;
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
  // Files are named from the vehicle's folder on: "OpenRails/Loco.eng", "Loco.eng".
  const auto name = [&](const std::string& path) { return Shown(path, r.vehicle); };
  Json j;
  j["file"] = name(r.file);
  j["overridden"] = r.overridden;
  j["loads"] = r.loads;
  Json files = Json::array();
  for (const std::string& file : r.files) {
    files.push_back(name(file));
  }
  j["files"] = std::move(files);
  Json records = Json::object();
  for (std::size_t i = 0; i < kOpenRailsRecordCount; ++i) {
    const auto record = static_cast<OpenRailsRecord>(i);
    const OpenRailsRecordReading& rec = r.Record(record);
    if (!rec.found && !rec.derived) {
      continue;
    }
    // Values in metres, at the precision Open Rails keeps them; what is written, and the
    // places of the values, only where they say more than the record's place and plain
    // metres would.
    Json values = Json::array();
    bool converted = false;
    bool elsewhere = false;
    for (const OpenRailsValue& v : rec.values) {
      values.push_back(Rounded(v.metres));
      converted = converted || (!v.unit.empty() && v.unit != "m");
      elsewhere = elsewhere || v.place.file != rec.place.file || v.place.line != rec.place.line;
    }
    Json one{
        {"file", name(rec.place.file)}, {"line", rec.place.line}, {"values", std::move(values)}};
    if (converted) {
      Json written = Json::array();
      for (const OpenRailsValue& v : rec.values) {
        written.push_back(v.written);
      }
      one["written"] = std::move(written);
    }
    if (elsewhere) {
      Json places = Json::array();
      for (const OpenRailsValue& v : rec.values) {
        places.push_back({{"file", name(v.place.file)}, {"line", v.place.line}});
      }
      one["places"] = std::move(places);
    }
    if (rec.derived) {
      one["derived"] = true;
    }
    if (record == OpenRailsRecord::WagonShape) {
      one["text"] = rec.text;
    }
    records[std::string(OpenRailsRecordName(record))] = std::move(one);
  }
  j["records"] = std::move(records);
  j["shape"] = r.shape.empty() ? std::string() : name(r.shape);
  Json findings = Json::array();
  for (const OpenRailsFinding& f : r.findings) {
    findings.push_back({{"severity", SeverityName(f.severity)},
                        {"text", f.text},
                        {"file", name(f.place.file)},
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
