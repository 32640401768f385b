/*
 * Copies what a FilePair holds into a plain VehicleReport and renders that copy as a JSON object,
 * a block of lines or a single line. CaptureReport takes only what the pair itself knows; the
 * caller adds errors, save results, changes, the shape check and the Open Rails part before
 * anything is rendered. StatusOf reduces the same struct to an exit status. The renderers turn to
 * a restore report first, since it carries no captured fields.
 */
#include "cli/VehicleReport.h"

#include <algorithm>

#include "cli/CliPrompts.h"
#include "cli/JsonText.h"

namespace dravik {
namespace {

using F = FieldId;

// The colours of the terminal: red for values out of range and for findings, yellow on
// red for text that is not a number (as the window marks them), bold red for failures.
constexpr const char* kRed = "\x1b[31m";
constexpr const char* kYellowOnRed = "\x1b[33;41m";
constexpr const char* kBoldRed = "\x1b[1;31m";
constexpr const char* kPlain = "\x1b[0m";

// With colour off the text comes back unchanged, so callers need no test of their own. The reset
// at the end keeps the colour from running into what follows.
std::string Painted(const std::string& text, const char* colour, const ReportStyle& style) {
  return style.colour ? colour + text + kPlain : text;
}

// What the report says in place of an error, which standard error shows.
constexpr const char* kUnreadable = "unreadable";
constexpr const char* kNotSet = "not set";

// `x` is the first of three consecutive FieldIds: ReportBlock reads x, x + 1 and x + 2 as the X, Y
// and Z columns, so the enum must keep each triple together in that order.
struct Group {
  const char* caption;
  FieldId x;
};

// The window's groups, top to bottom as a builder reads them.
constexpr Group kGroups[] = {
    {"Size", F::CarSizeX},
    {"InertiaTensor", F::ITX},
    {"CentreOfGravity", F::COGX},
    {"Bounding Box Lower", F::BoxLowerX},
    {"Bounding Box Upper", F::BoxUpperX},
    {"Box Size", F::BoxSizeX},
};

// The three value columns start at 22, 22 + 18 = 40 and 22 + 36 = 58.
constexpr std::size_t kCaptionWidth = 22;
constexpr std::size_t kValueWidth = 18;

// Counts bytes, so it suits lines without colour sequences. Text that already fills the width
// still gets one space, which keeps neighbouring columns apart.
void Pad(std::string& line, std::size_t width) {
  if (line.size() < width) {
    line.append(width - line.size(), ' ');
  } else {
    line += ' ';
  }
}

// The mark is written as a character as well as a colour, so it survives when colours are off. The
// findings heading in ReportBlock explains the two characters.
std::string Cell(const VehicleReport::FieldState& f, const ReportStyle& style) {
  switch (f.mark) {
    case Mark::Normal:
      return f.text;
    case Mark::OutOfRange:
      return Painted(f.text + " *", kRed, style);
    case Mark::NotANumber:
      return Painted(f.text + " !", kYellowOnRed, style);
  }
  return f.text;
}

// Pads to a column by the text's width on the screen: colour sequences take none.
void PadShown(std::string& line, std::size_t width, std::size_t hidden) {
  // A red cell carries 5 bytes of colour and 4 of reset, so hidden is 9 and a column at 40 is
  // reached at 49 bytes.
  if (line.size() < width + hidden) {
    line.append(width + hidden - line.size(), ' ');
  } else {
    line += ' ';
  }
}

// Empty when neither side was written; the callers use the other flags to tell why.
std::string SavedText(const VehicleReport& r) {
  if (r.savedCar && r.savedShape) {
    return "saved car and shape";
  }
  if (r.savedCar) {
    return "saved car";
  }
  if (r.savedShape) {
    return "saved shape";
  }
  return {};
}

}  // namespace

// These words are also the "mark" values in the JSON, so changing one changes that output.
const char* MarkName(Mark mark) {
  switch (mark) {
    case Mark::Normal:
      return "normal";
    case Mark::OutOfRange:
      return "out of range";
    case Mark::NotANumber:
      return "not a number";
  }
  return "normal";
}

// RunVehicle calls this after a failed open too, and sets the error on the result afterwards.
VehicleReport CaptureReport(const FilePair& pair, const std::string& path) {
  VehicleReport r;
  r.path = path;
  r.car = pair.CarFileName;
  r.shape = pair.ShapeFileName;
  // Slot i belongs to FieldAt(i), while ReportBlock indexes the same array by a FieldId's numeric
  // value, so the two orders must agree.
  for (int i = 0; i < kFieldCount; ++i) {
    const FieldModel& f = pair.Field(FieldAt(i));
    r.fields[i] = {f.Text(), f.GetMark(), f.Enabled()};
  }
  r.sizeLine = pair.SizeLine;
  r.inertiaLine = pair.InertiaLine;
  r.gravityLine = pair.GravityLine;
  r.boundingBoxLine = pair.BoundingBoxLine;
  r.fix = pair.OutOfRangeAtLastCheck();
  r.carUnicode = pair.CarLines.Unicode();
  r.shapeUnicode = pair.BoxLines.Unicode();
  r.carBackup = pair.CarBackupName;
  r.shapeBackup = pair.ShapeBackupName;
  r.findings = ListFindings(pair);
  return r;
}

// The order of the tests is the precedence: a vehicle that is out of range and also failed to save
// gives Failed, and a usage error outranks both.
ExitStatus StatusOf(const VehicleReport& r) {
  if (r.usageError) {
    return ExitStatus::Usage;
  }
  if (!r.Read() || r.saveFailed) {
    return ExitStatus::Failed;
  }
  return r.OutOfRange() ? ExitStatus::OutOfRange : ExitStatus::Ok;
}

namespace {

using Json = nlohmann::ordered_json;

// The report's object in two parts: the keys before "openrails", in `j`, and those
// after it, in `tail`. A restore report has no "openrails" and no tail.
void ReportObject(const VehicleReport& r, Json& j, Json& tail) {
  if (r.restoreTried) {
    j["car"] = r.car;
    j["shape"] = r.shape;
    j["error"] = r.error ? Json(*r.error) : Json(nullptr);
    Json restored = Json::array();
    for (const RestoreStep& step : r.restored) {
      restored.push_back({{"file", step.path}, {"from", step.backup}, {"keptAs", step.keepAs}});
    }
    j["restored"] = std::move(restored);
    return;
  }
  j["car"] = r.car;
  j["shape"] = r.shape;
  j["error"] = r.error ? Json(*r.error) : Json(nullptr);
  j["cause"] = r.cause ? Json(*r.cause) : Json(nullptr);
  Json fields = Json::object();
  for (int i = 0; i < kFieldCount; ++i) {
    const VehicleReport::FieldState& f = r.fields[i];
    fields[FieldName(FieldAt(i))] = {
        {"text", f.text}, {"mark", MarkName(f.mark)}, {"enabled", f.enabled}};
  }
  j["fields"] = std::move(fields);
  j["lines"] = {{"SizeLine", r.sizeLine},
                {"InertiaLine", r.inertiaLine},
                {"GravityLine", r.gravityLine},
                {"BoundingBoxLine", r.boundingBoxLine}};
  j["fix"] = r.fix;
  j["unicode"] = {{"car", r.carUnicode}, {"shape", r.shapeUnicode}};
  j["backups"] = {{"car", r.carBackup}, {"shape", r.shapeBackup}};
  Json findings = Json::array();
  for (const Finding& f : r.findings) {
    findings.push_back({{"field", FieldName(f.field)}, {"text", f.text}});
  }
  // Shape findings join the field findings in one array, so they must be added before it is moved
  // into `j`.
  AddShapeFindingsJson(r.shapeCheck, findings);
  j["findings"] = std::move(findings);
  j["shape_extent"] = ShapeExtentJson(r.shapeCheck);
  // A dry run of a writing command has both keys: "saved" with two false values, and "changes",
  // which may be an empty array.
  if (r.writes) {
    tail["saved"] = {{"car", r.savedCar}, {"shape", r.savedShape}};
  }
  if (r.dryRun) {
    Json changes = Json::array();
    for (const VehicleReport::Change& c : r.changes) {
      changes.push_back({{"field", FieldName(c.field)}, {"old", c.before}, {"new", c.after}});
    }
    tail["changes"] = std::move(changes);
  }
}

}  // namespace

std::string ReportJson(const VehicleReport& r) {
  Json j;
  Json tail = Json::object();
  ReportObject(r, j, tail);
  std::string text = DumpedJson(j);
  if (r.restoreTried) {
    return text;
  }
  // The Open Rails part, the largest, goes straight to text between the two parts.
  text.pop_back();
  // The object's closing brace has just been removed, leaving it open for more keys. This relies
  // on DumpedJson ending in that brace with nothing after it.
  text += ",\"openrails\":";
  text += OpenRailsJson(r.openRails);
  if (tail.empty()) {
    return text + "}";
  }
  const std::string rest = DumpedJson(tail);
  // Dropping the tail's opening brace splices its keys in, and its closing brace ends the whole
  // object: {"saved":{}} is appended as ,"saved":{}}.
  return text + "," + rest.substr(1);
}

std::string RestoreLines(const VehicleReport& r, const ReportStyle& style) {
  if (r.error) {
    return r.path + ": " + Painted("not restored", kBoldRed, style) + "\n";
  }
  std::string text = r.restoreText;
  // Gives every line of the text its own path prefix: "A\r\nB" for path p comes out as "p: A" and
  // "p: B" on separate lines.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.replace(at, 2, "\n" + r.path + ": ");
  }
  return r.path + ": " + text + "\n";
}

std::string ReportBlock(const VehicleReport& r, const ReportStyle& style) {
  if (r.restoreTried) {
    return RestoreLines(r, style);
  }
  std::string out = r.path + "\n";
  if (r.error) {
    out += "  " + Painted(kUnreadable, kBoldRed, style) + "\n";
    // The Open Rails part is read separately from the pair, so it is shown even when the pair
    // could not be opened.
    return out + OpenRailsBlock(r.openRails);
  }
  out += "  shape: " + r.shape + "\n";
  std::string head = "  ";
  Pad(head, kCaptionWidth);
  head += "X width";
  Pad(head, kCaptionWidth + kValueWidth);
  head += "Y height";
  Pad(head, kCaptionWidth + 2 * kValueWidth);
  head += "Z length";
  out += head + "\n";
  for (const Group& g : kGroups) {
    std::string line = std::string("  ") + g.caption;
    Pad(line, kCaptionWidth);
    const int x = static_cast<int>(g.x);
    // The X field alone decides for the whole row.
    if (!r.fields[x].enabled) {
      line += "(none in the file)";
    } else {
      std::size_t hidden = 0;  // bytes of colour sequences on the line
      for (int a = 0; a < 3; ++a) {
        const std::string cell = Cell(r.fields[x + a], style);
        // The default style has no colour, so the difference in size is the colour bytes of this
        // cell. They add up across cells because PadShown measures the whole line so far.
        hidden += cell.size() - Cell(r.fields[x + a], {}).size();
        line += cell;
        // The last column is left unpadded, so lines carry no trailing spaces.
        if (a < 2) {
          PadShown(line, kCaptionWidth + (a + 1) * kValueWidth, hidden);
        }
      }
    }
    out += line + "\n";
  }
  out += ShapeBlockLines(r.shapeCheck);
  const std::vector<std::string> shapeFindings = ShapeFindingTexts(r.shapeCheck);
  if (!r.findings.empty() || !shapeFindings.empty()) {
    out += "  findings (* out of range, ! not a number):\n";
    for (const Finding& f : r.findings) {
      out += "    " + Painted(f.text, kRed, style) + "\n";
    }
    for (const std::string& text : shapeFindings) {
      out += "    " + text + "\n";
    }
  }
  if (r.fixTried) {
    out += std::string("  fixed: ") + (r.fixed ? "yes" : "no") + "\n";
  }
  out += OpenRailsBlock(r.openRails);
  if (r.dryRun) {
    if (!r.changes.empty()) {
      out += "  would change:\n";
      for (const VehicleReport::Change& c : r.changes) {
        std::string line = std::string("    ") + FieldName(c.field);
        Pad(line, kCaptionWidth);
        out += line + c.before + " -> " + c.after + "\n";
      }
    }
    out += std::string("  dry run: ") +
           (r.changes.empty() ? "nothing would change" : "nothing written") + "\n";
    return out;
  }
  if (r.writes) {
    std::string saved = SavedText(r);
    // Set stops before saving on a usage error, so without this test the block would say "nothing
    // to save".
    if (saved.empty() && r.usageError) {
      saved = Painted(kNotSet, kBoldRed, style);
    } else if (saved.empty()) {
      saved = r.saveFailed ? Painted("not saved", kBoldRed, style) : "nothing to save";
    }
    out += "  " + saved + "\n";
  }
  return out;
}

// Parts are gathered in order of importance to the reader and joined with "; ", so a vehicle with
// no parts can be recognised before its path is written.
std::string ReportLine(const VehicleReport& r, const ReportStyle& style) {
  if (r.restoreTried) {
    return RestoreLines(r, style);
  }
  std::vector<std::string> parts;
  if (r.error) {
    parts.push_back(Painted(kUnreadable, kBoldRed, style));
  } else {
    if (r.usageError) {
      parts.push_back(Painted(kNotSet, kBoldRed, style));
    }
    if (r.fixed) {
      parts.push_back("fixed");
    }
    if (const std::string saved = SavedText(r); !saved.empty()) {
      parts.push_back(saved);
    }
    if (!r.changes.empty()) {
      std::string changes = "would change ";
      for (std::size_t i = 0; i < r.changes.size(); ++i) {
        const VehicleReport::Change& c = r.changes[i];
        changes += (i > 0 ? ", " : "") + std::string(FieldName(c.field)) + " " + c.before + " -> " +
                   c.after;
      }
      parts.push_back(changes);
    }
    // After a usage error the line already says "not set", so a second failure is not added.
    if (r.saveFailed && !r.usageError) {
      parts.push_back(Painted("not saved", kBoldRed, style));
    }
    for (const Finding& f : r.findings) {
      parts.push_back(Painted(f.text, kRed, style));
    }
    for (const std::string& text : ShapeFindingTexts(r.shapeCheck)) {
      parts.push_back(text);
    }
  }
  for (std::string& part : OpenRailsLineParts(r.openRails)) {
    parts.push_back(std::move(part));
  }
  // A vehicle with nothing to say yields an empty string, without even a line break, unless every
  // vehicle was asked for.
  if (parts.empty()) {
    if (!style.all) {
      return {};
    }
    parts.push_back("ok");
  }
  std::string line = r.path + ": ";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      line += "; ";
    }
    line += parts[i];
  }
  return line + "\n";
}

}  // namespace dravik
