/*
 * Makes up vehicles and the contents of their files, in memory only; the caller does the writing.
 * VehicleFor turns a number into a set of choices, CarText and ShapeText turn those choices into
 * CR LF text in UTF-8, and FileBytes encodes either text for disk. No state is kept between calls,
 * so equal input gives equal bytes. A problem shows as one changed line in one of the texts,
 * except NoShapeFile, which the caller must act on.
 */
#include "SyntheticVehicle.h"

#include <cstdio>

#include "platform/CodePage.h"

namespace dravik::bench {
namespace {

// A small, fixed generator, so that every run makes the same tree.
std::uint32_t Mix(std::uint32_t x) {
  // Zero stays zero through all the steps. Each step can be undone, as the multipliers are odd, so
  // different inputs give different results.
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

void Line(std::string& text, const std::string& line) {
  text += line;
  text += "\r\n";
}

// One light of a lights block: a nested block of about twenty lines.
void LightBlock(std::string& text, int n) {
  Line(text, "\t\tLight\t(");
  Line(text, "\t\t\tcomment ( Sphere of light " + std::to_string(n) + " )");
  Line(text, "\t\t\tType\t\t\t( 1 )");
  Line(text, "\t\t\tConditions\t\t(");
  Line(text, "\t\t\t\tHeadlight\t( 3 )");
  Line(text, "\t\t\t\tUnit\t\t( 2 )");
  Line(text, "\t\t\t)");
  Line(text, "\t\t\tFadeIn\t\t( 0.5 )");
  Line(text, "\t\t\tFadeOut\t\t( 0.5 )");
  Line(text, "\t\t\tCycle\t\t\t( 0 )");
  Line(text, "\t\t\tStates ( 1");
  Line(text, "\t\t\t\tState\t(");
  Line(text, "\t\t\t\t\tDuration ( 0.0 )");
  Line(text, "\t\t\t\t\tLightColour ( ffffffcc )");
  // Only this line and the comment vary between lights: n = 9 gives 5 + 2, so 7.45.
  Line(text, "\t\t\t\t\tPosition ( 0.0 3.8 " + std::to_string(5 + n % 7) + ".45 )");
  Line(text, "\t\t\t\t\tAzimuth ( 0.0 0.0 0.0 )");
  Line(text, "\t\t\t\t\tTransition ( 0 )");
  Line(text, "\t\t\t\t\tRadius ( 2.5 )");
  Line(text, "\t\t\t\t)");
  Line(text, "\t\t\t)");
  Line(text, "\t\t)");
}

}  // namespace

SyntheticVehicle VehicleFor(std::uint32_t index) {
  // Mix(0) is 0, so without the + 1 vehicle 0 would draw 0 for every choice below.
  const std::uint32_t r = Mix(index + 1);
  SyntheticVehicle s;
  char name[16];
  std::snprintf(name, sizeof name, "V%05u", static_cast<unsigned>(index));
  s.name = name;
  s.wagon = r % 3 == 0;
  s.utf16 = (r >> 2) % 10 < 7;
  s.gravity = (r >> 6) % 5 != 0;
  // Real files run from a few hundred lines (wagons) to well over a thousand (engines).
  s.lines =
      s.wagon ? 150 + static_cast<int>((r >> 9) % 200) : 300 + static_cast<int>((r >> 9) % 600);
  // The limits are cumulative over 0 to 99: 12 values give WideTensor, 4 LowBox, 2 FeetInInches, 1
  // NoShapeFile and 81 None. For example, 17 passes the first two limits and gives FeetInInches.
  const std::uint32_t p = (r >> 20) % 100;
  s.problem = p < 12   ? Problem::WideTensor
              : p < 16 ? Problem::LowBox
              : p < 18 ? Problem::FeetInInches
              : p < 19 ? Problem::NoShapeFile
                       : Problem::None;
  return s;
}

std::string CarText(const SyntheticVehicle& s) {
  std::string t;
  t.reserve(static_cast<std::size_t>(s.lines) * 32);
  Line(t, "SIMISA@@@@@@@@@@JINX0D0t______");
  Line(t, "");
  Line(t, "Wagon ( " + s.name);
  Line(t, std::string("\tType ( ") + (s.wagon ? "Freight" : "Engine") + " )");
  Line(t, "\tWagonShape ( " + s.name + ".s )");
  Line(t, "");
  // The é takes two bytes here but one in the 8-bit file, so the conversions meet a character
  // outside ASCII.
  Line(t, "\tComment ( \" 2003-01-10 made for the Dravik benchmark, Caf\xC3\xA9 edition\" )");
  Line(t, "\tComment( \"Coupled Length S/B 18.5m\" )");
  Line(t, s.problem == Problem::FeetInInches ? "      Size ( 10ft 14ft 60ft )"
                                             : "      Size ( 3.1m 4.2m 18.5m )");
  if (s.gravity) {
    Line(t, "      CentreOfGravity ( 0m 1.8m 0m )");
  }
  Line(t, "      Mass ( 54.432t )  Comment( \"metric tons = 120,000 pounds\" )");
  Line(t, "      WheelRadius ( 0.4572m )   Comment( \"36 in \" )");
  Line(t, s.problem == Problem::WideTensor ? "      InertiaTensor ( Box ( 3.3m 4.2m 18.5m ) )"
                                           : "      InertiaTensor ( Box ( 3.0m 4.1m 18.2m ) )");
  // This line, the Skip block and the underscore block are decoys whose contents masking blanks.
  // Their sizes differ from the real records above, so a reader that took one would get other
  // numbers.
  Line(t, "\t# An older size, kept for reference: Size ( 3m 4m 17m )");
  Line(t, "\tSkip (");
  Line(t, "\t\tSize ( 1m 1m 1m )");
  Line(t, "\t\tInertiaTensor ( Box ( 9m 9m 9m ) )");
  Line(t, "\t)");
  Line(t, "\t_OldCoupling ( Type ( Chain ) Spring ( Stiffness ( 1e5N/m 1e6N/m ) ) )");
  Line(t, "\tCoupling (");
  Line(t, "\t\tType ( Automatic )");
  Line(t, "\t\tSpring (");
  Line(t, "\t\t\tStiffness ( 5e4N/m 5e6N/m )");
  Line(t, "\t\t\tDamping ( 1e6N/m/s 1e6N/m/s )");
  Line(t, "\t\t\tBreak ( 2e7N 2e7N )");
  Line(t, "\t\t\tr0 ( 0cm 2cm )");
  Line(t, "\t\t)");
  Line(t, "\t)");
  Line(t, "\tAdheasion\t\t( 0.3 0.7 2 0 )");
  Line(t, "\tDerailRailHeight\t( 4cm )");
  Line(t, "\tBrakeEquipmentType\t\t( \"Triple_valve, Auxilary_reservoir\" )");
  Line(t, "\tMaxBrakeForce\t\t\t( 80kN )");
  // The 60 stands roughly for the lines outside the light blocks, which come to 53, or 52 without
  // CentreOfGravity. So 480 lines asked for leave a body of 420, and 473 are written.
  const int body = s.lines - 60;
  int written = 0;
  Line(t, "\tLights ( " + std::to_string(body / 21 + 1));
  // The 21 is the number of lines LightBlock writes and must change with it. Blocks are written
  // whole, so the last may pass body by up to 20 lines; at 60 lines or fewer none is written.
  for (int n = 0; written < body; ++n, written += 21) {
    LightBlock(t, n);
  }
  Line(t, "\t)");
  Line(t, ")");
  Line(t, std::string(s.wagon ? "Wagon_Extras" : "Engine") + " ( " + s.name);
  for (const char* p :
       {"\tType ( Diesel )", "\tMaxPower ( 1500kW )", "\tMaxForce ( 300kN )",
        "\tMaxContinuousForce ( 250kN )", "\tMaxVelocity ( 40mph )", "\tMaxCurrent ( 1200A )",
        "\tWheelRadius ( 0.5m )", "\tSound ( \"loco.sms\" )", "\tCabView ( loco.cvf )",
        "\tHeadOut ( 1.1 3.2 4.5 )", "\tDieselEngineIdleRPM ( 300 )",
        "\tDieselEngineMaxRPM ( 900 )", "\tDieselUsedPerHourAtIdle ( 2.5 )",
        "\tMaxDieselLevel ( 2000 )", "\tName ( \"Dravik Benchmark Diesel\" )",
        "\tDescription ( \"A synthetic engine.\" )"}) {
    Line(t, p);
  }
  Line(t, ")");
  return t;
}

std::string ShapeText(const SyntheticVehicle& s) {
  std::string t;
  Line(t, "SIMISA@@@@@@@@@@JINX0t1t______");
  Line(t, "");
  Line(t, "shape ( " + s.name + ".s");
  Line(t, "\tESD_Detail_Level ( 0 )");
  Line(t, "\tESD_Alternative_Texture ( 0 )");
  // The lower Y is the only value that differs, 0 in place of 0.2.
  Line(t, s.problem == Problem::LowBox ? "\tESD_Bounding_Box ( -1.5 0 -9.2 1.5 4.1 9.2 )"
                                       : "\tESD_Bounding_Box ( -1.5 0.2 -9.2 1.5 4.1 9.2 )");
  Line(t, ")");
  return t;
}

std::string FileBytes(const std::string& text, bool utf16) {
  const std::u16string units = Wtf8ToUtf16(text);
  if (!utf16) {
    return Utf16ToAnsi(units);
  }
  // The mark is what makes the line list load the file as UTF-16. Each unit follows low byte
  // first, so é becomes E9 00.
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + units.size() * 2);
  for (char16_t u : units) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

}  // namespace dravik::bench
