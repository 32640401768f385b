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
  // Files are named from the vehicle's folder on: "OpenRails/Loco.eng", "Loco.eng". Every
  // place names one of a few files, so each name is worked out once.
  std::vector<std::pair<const std::string*, std::string>> names;
  const auto name = [&](const std::string& path) -> const std::string& {
    for (const auto& [file, shown] : names) {
      if (*file == path) {
        return shown;
      }
    }
    names.emplace_back(&path, Shown(path, r.vehicle));
    return names.back().second;
  };
  names.reserve(r.files.size() + 2);
  // The keys of each object are known to differ: they are added in place, not looked up.
  const auto object = [](std::size_t size) {
    Json j = Json::object();
    j.get_ref<Json::object_t&>().reserve(size);
    return j;
  };
  const auto add = [](Json& j, const char* key, Json value) {
    j.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
  };
  const auto place = [&](const OpenRailsPlace& at) {
    Json j = object(2);
    add(j, "file", name(at.file));
    add(j, "line", at.line);
    return j;
  };
  Json j = object(7);
  add(j, "file", name(r.file));
  add(j, "overridden", r.overridden);
  add(j, "loads", r.loads);
  Json files = Json::array();
  for (const std::string& file : r.files) {
    files.push_back(name(file));
  }
  add(j, "files", std::move(files));
  Json records = object(kOpenRailsRecordCount);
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
    Json one = place(rec.place);
    one.get_ref<Json::object_t&>().reserve(7);
    add(one, "values", std::move(values));
    if (converted) {
      Json written = Json::array();
      for (const OpenRailsValue& v : rec.values) {
        written.push_back(v.written);
      }
      add(one, "written", std::move(written));
    }
    if (elsewhere) {
      Json places = Json::array();
      for (const OpenRailsValue& v : rec.values) {
        places.push_back(place(v.place));
      }
      add(one, "places", std::move(places));
    }
    if (rec.derived) {
      add(one, "derived", true);
    }
    if (record == OpenRailsRecord::WagonShape) {
      add(one, "text", rec.text);
    }
    records.get_ref<Json::object_t&>().emplace_back(std::string(OpenRailsRecordName(record)),
                                                    std::move(one));
  }
  add(j, "records", std::move(records));
  add(j, "shape", r.shape.empty() ? std::string() : name(r.shape));
  Json findings = Json::array();
  findings.get_ref<Json::array_t&>().reserve(r.findings.size());
  for (const OpenRailsFinding& f : r.findings) {
    Json one = object(4);
    add(one, "severity", SeverityName(f.severity));
    add(one, "text", f.text);
    add(one, "file", name(f.place.file));
    add(one, "line", f.place.line);
    findings.push_back(std::move(one));
  }
  add(j, "findings", std::move(findings));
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
