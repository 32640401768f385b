#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace dravik {

// The block names of a shape file that reading needs, numbered as the binary form numbers
// them: a binary block starts with its number, a text block with its name. The numbers
// are the places of the names in the format's one list of tokens (0 error, 1 comment, 2
// point, ...), of which a shape uses the first hundred or so.
enum class ShapeToken : std::uint16_t {
  Comment = 1,
  Point = 2,
  Vector = 3,
  Normals = 5,
  NormalIdxs = 6,
  Points = 7,
  UvPoint = 8,
  UvPoints = 9,
  Colours = 11,
  Image = 13,
  Images = 14,
  Textures = 16,
  LightMaterials = 18,
  Animations = 29,
  LodControls = 31,
  LodControl = 32,
  DistanceLevelsHeader = 33,
  DistanceLevelHeader = 34,
  DlevelSelection = 35,
  DistanceLevels = 36,
  DistanceLevel = 37,
  SubObjects = 38,
  SubObject = 39,
  SubObjectHeader = 40,
  GeometryInfo = 41,
  VtxState = 46,
  VtxStates = 47,
  Vertex = 48,
  VertexUvs = 49,
  Vertices = 50,
  VertexSet = 51,
  VertexSets = 52,
  Primitives = 53,
  PrimState = 54,
  PrimStates = 55,
  PrimStateIdx = 56,
  IndexedPointList = 57,
  PointList = 58,
  IndexedLineList = 59,
  IndexedTrilist = 60,
  TexIdxs = 61,
  VertexIdxs = 63,
  Flags = 64,
  Matrix = 65,
  Matrices = 66,
  Hierarchy = 67,
  Volumes = 68,
  VolSphere = 69,
  ShapeHeader = 70,
  Shape = 71,
  ShaderNames = 72,
  TextureFilterNames = 74,
  SortVectors = 76,
  LightModelCfgs = 79,
};

// A number no shape token has: a block of a name or number reading does not know.
inline constexpr std::uint16_t kUnknownShapeToken = 0xFFFF;

struct ShapeTokenEntry {
  ShapeToken token;
  std::string_view name;  // as the text form writes it
};

// Every token above with its name, in the order of their numbers.
std::span<const ShapeTokenEntry> ShapeTokenTable();

// The token of a text block's name, ignoring ASCII case; nullopt for any other name.
std::optional<ShapeToken> ShapeTokenByName(std::string_view name);

// The name of a token number; "" for a number not in the table.
std::string_view ShapeTokenName(std::uint16_t number);

}  // namespace dravik
