/*
 * Turns one vehicle's Open Rails reading into what the command line prints: a JSON value, an
 * indented text block, or separate warning lines. ReadOpenRailsReport runs first and leaves a
 * reading or an error text in the report; the three writers only read that report and do not
 * depend on one another. A report with neither stands for a reading that was left out, and gives
 * JSON null, an empty block and no lines. Paths are shortened for display relative to the vehicle,
 * in the text and the JSON alike.
 */
#include "cli/OpenRailsReport.h"

#include <charconv>
#include <exception>

#include "cli/JsonText.h"
#include "platform/Files.h"
#include "vehicle/OpenRailsFindings.h"

namespace dravik {
namespace {

std::string Shown(const std::string& path, const std::string& vehicle) {
  return OpenRailsShownName(path, vehicle);
}

// Metres come first; the written text follows in brackets only when the unit is something other
// than m. A value with no unit counts as plain metres.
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
  // Seven significant digits in general form need far fewer than 64 characters, so the error code
  // is not looked at.
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, metres, std::chars_format::general, 7).ptr;
  // from_chars leaves its target alone when it fails, so starting from the input makes the
  // unrounded value the fallback.
  double value = metres;
  std::from_chars(buffer, end, value);
  return value;
}

const char* SeverityName(OpenRailsSeverity s) {
  return s == OpenRailsSeverity::Warning ? "warning" : "info";
}

}  // namespace

OpenRailsReport ReadOpenRailsReport(const std::string& vehicle, const std::string* vehicleBytes,
                                    const std::vector<FolderEntry>* folderEntries) {
  OpenRailsReport report;
  OpenRailsOptions options;
  // Only the pointers are handed on, so the caller's bytes and names must stay alive at least
  // until this function returns.
  options.vehicleBytes = vehicleBytes;
  options.folderEntries = folderEntries;
  try {
    // When this throws, the assignment never happens and reading stays empty, so a failed report
    // carries the error text alone. Exceptions not derived from std::exception pass through to the
    // caller.
    report.reading = ReadOpenRails(vehicle, options);
  } catch (const std::exception& e) {
    report.error = e.what();
  }
  return report;
}

std::string OpenRailsJson(const OpenRailsReport& report) {
  JsonText json;
  // Without a reading, the error text tells the two cases apart: empty gives null, otherwise an
  // object with the single key "error".
  if (!report.reading) {
    if (report.error.empty()) {
      return json.Null().Take();
    }
    return json.BeginObject().Key("error").String(report.error).EndObject().Take();
  }
  const OpenRailsReading& r = *report.reading;
  // Files are named from the vehicle's folder on: "OpenRails/Loco.eng", "Loco.eng". Every
  // place names one of a few files, so each name is worked out once.
  std::vector<std::pair<const std::string*, std::string>> names;
  names.reserve(r.files.size() + 2);
  // Paths are compared by content, so equal paths held in different strings share one entry. An
  // entry keeps the address of the path passed in, so that string must outlive names; a temporary
  // would leave a dangling pointer. The returned reference holds only until a later call adds a
  // path, which may move the entries.
  const auto name = [&](const std::string& path) -> const std::string& {
    for (const auto& [file, shown] : names) {
      if (*file == path) {
        return shown;
      }
    }
    names.emplace_back(&path, Shown(path, r.vehicle));
    return names.back().second;
  };
  // Writes two keys into the object that is open at that moment, so the caller must have begun
  // one.
  const auto place = [&](const OpenRailsPlace& at) {
    json.Key("file").String(name(at.file)).Key("line").Integer(at.line);
  };
  json.BeginObject();
  json.Key("file").String(name(r.file));
  json.Key("overridden").Bool(r.overridden);
  json.Key("loads").Bool(r.loads);
  json.Key("files").BeginArray();
  for (const std::string& file : r.files) {
    json.String(name(file));
  }
  json.EndArray();
  json.Key("records").BeginObject();
  // The cast needs the enumerators to run from 0 without gaps. Their order is also the order of
  // the keys.
  for (std::size_t i = 0; i < kOpenRailsRecordCount; ++i) {
    const auto record = static_cast<OpenRailsRecord>(i);
    const OpenRailsRecordReading& rec = r.Record(record);
    if (!rec.found && !rec.derived) {
      continue;
    }
    // Values in metres, at the precision Open Rails keeps them; what is written, and the
    // places of the values, only where they say more than the record's place and plain
    // metres would.
    json.Key(OpenRailsRecordName(record)).BeginObject();
    place(rec.place);
    json.Key("values").BeginArray();
    // One value is enough to bring out a whole extra array, so that its indexes match those of
    // "values". With three values of which only the last is in feet, "written" still has three
    // entries.
    bool converted = false;
    bool elsewhere = false;
    for (const OpenRailsValue& v : rec.values) {
      json.Number(Rounded(v.metres));
      converted = converted || (!v.unit.empty() && v.unit != "m");
      elsewhere = elsewhere || v.place.file != rec.place.file || v.place.line != rec.place.line;
    }
    json.EndArray();
    if (converted) {
      json.Key("written").BeginArray();
      for (const OpenRailsValue& v : rec.values) {
        json.String(v.written);
      }
      json.EndArray();
    }
    if (elsewhere) {
      json.Key("places").BeginArray();
      for (const OpenRailsValue& v : rec.values) {
        json.BeginObject();
        place(v.place);
        json.EndObject();
      }
      json.EndArray();
    }
    // Written only when true; a missing key means the record was found in a file.
    if (rec.derived) {
      json.Key("derived").Bool(true);
    }
    if (record == OpenRailsRecord::WagonShape) {
      json.Key("text").String(rec.text);
    }
    json.EndObject();
  }
  json.EndObject();
  // The key is written even when there is no shape, and an empty path does not go through name().
  json.Key("shape").String(r.shape.empty() ? std::string() : name(r.shape));
  json.Key("findings").BeginArray();
  for (const OpenRailsFinding& f : r.findings) {
    json.BeginObject();
    json.Key("severity").String(SeverityName(f.severity));
    json.Key("text").String(f.text);
    place(f.place);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  return json.Take();
}

std::string OpenRailsBlock(const OpenRailsReport& report) {
  if (!report.error.empty()) {
    return "  Open Rails: " + report.error + "\n";
  }
  // The error is empty by now, so Warnings() counts findings alone. Notes by themselves do not
  // bring the block out.
  if (!report.reading || (!report.reading->ReadsOtherFiles() && report.Warnings() == 0)) {
    return {};
  }
  const OpenRailsReading& r = *report.reading;
  std::string out = "  Open Rails reads " + Shown(r.file, r.vehicle);
  // Starts at 1 because the first entry is taken to be the file just named. Files a, b and c read
  // "a, then b, c".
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
    // A derived record names the place it was worked out from, a found one the place where it
    // stands.
    line += rec.derived ? "  from " : "  at ";
    line += Shown(rec.place.file, r.vehicle) + " line " + std::to_string(rec.place.line) + "\n";
    out += line;
  }
  // Warnings go before notes, each group in the order of the findings; a group without findings
  // gets no heading.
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
      // Notes are dropped here; they appear only in the block and the JSON.
      if (f.severity == OpenRailsSeverity::Warning) {
        parts.push_back("Open Rails: " + f.text);
      }
    }
  }
  return parts;
}

}  // namespace dravik
