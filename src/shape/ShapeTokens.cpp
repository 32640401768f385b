/*
 * Ties the numbers of shape blocks to their names and looks them up in both directions. The table
 * written out by hand is the one source: the array indexed by number is built from it during
 * compilation, so the two can't drift apart. A number is answered by a direct index and a name by
 * a scan of the table. Neither lookup throws for something unknown; the caller gets an empty
 * result and decides what that means.
 */
#include "shape/ShapeTokens.h"

#include <array>

namespace dravik {

namespace {

// The order of entries doesn't matter to the lookups, but names must be in lower case, because
// EqualIgnoringCase folds the other side alone. A token missing here is unknown in both
// directions.
constexpr std::array kTable = {
    ShapeTokenEntry{ShapeToken::Comment, "comment"},
    ShapeTokenEntry{ShapeToken::Point, "point"},
    ShapeTokenEntry{ShapeToken::Vector, "vector"},
    ShapeTokenEntry{ShapeToken::Normals, "normals"},
    ShapeTokenEntry{ShapeToken::NormalIdxs, "normal_idxs"},
    ShapeTokenEntry{ShapeToken::Points, "points"},
    ShapeTokenEntry{ShapeToken::UvPoint, "uv_point"},
    ShapeTokenEntry{ShapeToken::UvPoints, "uv_points"},
    ShapeTokenEntry{ShapeToken::Colours, "colours"},
    ShapeTokenEntry{ShapeToken::Image, "image"},
    ShapeTokenEntry{ShapeToken::Images, "images"},
    ShapeTokenEntry{ShapeToken::Textures, "textures"},
    ShapeTokenEntry{ShapeToken::LightMaterials, "light_materials"},
    ShapeTokenEntry{ShapeToken::Animations, "animations"},
    ShapeTokenEntry{ShapeToken::LodControls, "lod_controls"},
    ShapeTokenEntry{ShapeToken::LodControl, "lod_control"},
    ShapeTokenEntry{ShapeToken::DistanceLevelsHeader, "distance_levels_header"},
    ShapeTokenEntry{ShapeToken::DistanceLevelHeader, "distance_level_header"},
    ShapeTokenEntry{ShapeToken::DlevelSelection, "dlevel_selection"},
    ShapeTokenEntry{ShapeToken::DistanceLevels, "distance_levels"},
    ShapeTokenEntry{ShapeToken::DistanceLevel, "distance_level"},
    ShapeTokenEntry{ShapeToken::SubObjects, "sub_objects"},
    ShapeTokenEntry{ShapeToken::SubObject, "sub_object"},
    ShapeTokenEntry{ShapeToken::SubObjectHeader, "sub_object_header"},
    ShapeTokenEntry{ShapeToken::GeometryInfo, "geometry_info"},
    ShapeTokenEntry{ShapeToken::VtxState, "vtx_state"},
    ShapeTokenEntry{ShapeToken::VtxStates, "vtx_states"},
    ShapeTokenEntry{ShapeToken::Vertex, "vertex"},
    ShapeTokenEntry{ShapeToken::VertexUvs, "vertex_uvs"},
    ShapeTokenEntry{ShapeToken::Vertices, "vertices"},
    ShapeTokenEntry{ShapeToken::VertexSet, "vertex_set"},
    ShapeTokenEntry{ShapeToken::VertexSets, "vertex_sets"},
    ShapeTokenEntry{ShapeToken::Primitives, "primitives"},
    ShapeTokenEntry{ShapeToken::PrimState, "prim_state"},
    ShapeTokenEntry{ShapeToken::PrimStates, "prim_states"},
    ShapeTokenEntry{ShapeToken::PrimStateIdx, "prim_state_idx"},
    ShapeTokenEntry{ShapeToken::IndexedPointList, "indexed_point_list"},
    ShapeTokenEntry{ShapeToken::PointList, "point_list"},
    ShapeTokenEntry{ShapeToken::IndexedLineList, "indexed_line_list"},
    ShapeTokenEntry{ShapeToken::IndexedTrilist, "indexed_trilist"},
    ShapeTokenEntry{ShapeToken::TexIdxs, "tex_idxs"},
    ShapeTokenEntry{ShapeToken::VertexIdxs, "vertex_idxs"},
    ShapeTokenEntry{ShapeToken::Flags, "flags"},
    ShapeTokenEntry{ShapeToken::Matrix, "matrix"},
    ShapeTokenEntry{ShapeToken::Matrices, "matrices"},
    ShapeTokenEntry{ShapeToken::Hierarchy, "hierarchy"},
    ShapeTokenEntry{ShapeToken::Volumes, "volumes"},
    ShapeTokenEntry{ShapeToken::VolSphere, "vol_sphere"},
    ShapeTokenEntry{ShapeToken::ShapeHeader, "shape_header"},
    ShapeTokenEntry{ShapeToken::Shape, "shape"},
    ShapeTokenEntry{ShapeToken::ShaderNames, "shader_names"},
    ShapeTokenEntry{ShapeToken::TextureFilterNames, "texture_filter_names"},
    ShapeTokenEntry{ShapeToken::SortVectors, "sort_vectors"},
    ShapeTokenEntry{ShapeToken::LightModelCfgs, "light_model_cfgs"},
};

// The names by number, for the binary form's numbers.
constexpr std::size_t kLargest = 80;
// Numbers without an entry keep an empty view. kLargest is one past the highest number that fits,
// so 79 is the last; a token of 80 or more in the table would index outside the array and stop the
// compilation until the size is raised.
constexpr std::array<std::string_view, kLargest> kNames = [] {
  std::array<std::string_view, kLargest> names{};
  for (const ShapeTokenEntry& entry : kTable) {
    names[static_cast<std::size_t>(entry.token)] = entry.name;
  }
  return names;
}();

// Folds the ASCII letters alone and ignores the locale; other bytes pass through unchanged.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds `a` but not `b`, so `b` must already be in lower case: "Shape" matches "shape", but not
// the other way round.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != b[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

// A view of static storage, valid for as long as the program runs.
std::span<const ShapeTokenEntry> ShapeTokenTable() {
  return kTable;
}

std::optional<ShapeToken> ShapeTokenByName(std::string_view name) {
  // The table is short; most names differ in their length or first letter.
  for (const ShapeTokenEntry& entry : kTable) {
    // The argument order matters: the name from the caller may be in mixed case, the table's may
    // not.
    if (EqualIgnoringCase(name, entry.name)) {
      return entry.token;
    }
  }
  return std::nullopt;
}

std::string_view ShapeTokenName(std::uint16_t number) {
  // An empty view covers both a number past the array and a gap within it, so callers need test
  // only for emptiness.
  return number < kLargest ? kNames[number] : std::string_view();
}

}  // namespace dravik
