/*
 * Works out the bounding box of a shape's nearest-view geometry, and on request its triangles, in
 * one forward pass over the blocks. OpenShapeBody strips the headers, ParseBody picks the block
 * reader that suits the form, and the same templated parser runs over whichever was picked.
 * Indices are resolved the moment a primitive is read, so points, matrices, vtx_states and
 * prim_states must come before the lod_controls that use them. A primitive leads through its
 * prim_state and vtx_state to a matrix, and through its vertices to points. Faults surface as
 * ShapeError, and the entry points at the end decide what survives one.
 */
#include "shape/ShapeExtent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "shape/BinaryBlocks.h"
#include "shape/TextBlocks.h"

namespace dravik {

namespace {

using Token = std::uint16_t;

constexpr Token Id(ShapeToken token) {
  return static_cast<Token>(token);
}

// An affine map of row vectors: p' = p * r + t.
struct Affine {
  // Row by row: entry (i, j) is at i * 3 + j. The default is the identity, so a fresh Affine
  // leaves points where they are.
  std::array<double, 9> r{1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::array<double, 3> t{0, 0, 0};

  // This map followed by `next`.
  Affine Then(const Affine& next) const {
    Affine out;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        // With row vectors the map applied first is the left factor: p * r * next.r.
        out.r[i * 3 + j] = r[i * 3 + 0] * next.r[0 * 3 + j] + r[i * 3 + 1] * next.r[1 * 3 + j] +
                           r[i * 3 + 2] * next.r[2 * 3 + j];
      }
    }
    for (int j = 0; j < 3; ++j) {
      // This map's translation also passes through `next`: with t = (1, 0, 0) and a `next` that
      // doubles and then moves by (0, 3, 0), the result is (2, 3, 0).
      out.t[j] = t[0] * next.r[0 * 3 + j] + t[1] * next.r[1 * 3 + j] + t[2] * next.r[2 * 3 + j] +
                 next.t[j];
    }
    return out;
  }
};

// Starts inside out, so the first point sets both bounds and merging an empty box changes nothing.
// `points` counts additions, not distinct points.
struct Box {
  std::array<double, 3> lower{std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::infinity()};
  std::array<double, 3> upper{-std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
  std::size_t points = 0;

  void Add(const std::array<double, 3>& p) {
    for (int i = 0; i < 3; ++i) {
      lower[i] = std::min(lower[i], p[i]);
      upper[i] = std::max(upper[i], p[i]);
    }
    ++points;
  }
  void Add(const Box& other) {
    for (int i = 0; i < 3; ++i) {
      lower[i] = std::min(lower[i], other.lower[i]);
      upper[i] = std::max(upper[i], other.upper[i]);
    }
    points += other.points;
  }
};

std::string Str(std::int64_t n) {
  return std::to_string(n);
}

// Reads the structure of a shape from its blocks (text or binary) and computes the box of
// the most detailed level of each lod_control as the blocks go by: only the tables that
// primitives refer to (points, matrices, vtx_states, prim_states) and one sub_object's
// vertices are kept.
template <class Blocks>
class ShapeParser {
 public:
  ShapeParser(Blocks& blocks, std::vector<std::string>* trace, ShapeTriangles* triangles)
      : b_(blocks), trace_(trace), triangles_(triangles) {}

  // Table blocks replace what an earlier block of the same kind left; geometry is measured while
  // its lod_controls block is open, and the result is checked once the shape block has ended.
  ShapeExtent Run() {
    Token token = 0;
    if (!Open(token)) {
      throw ShapeError("it holds no shape block");
    }
    if (token != Id(ShapeToken::Shape)) {
      throw ShapeError("its first block is " + b_.Current() + ", not shape");
    }
    Box total;
    bool sawLods = false;
    while (Open(token)) {
      switch (static_cast<ShapeToken>(token)) {
        case ShapeToken::Points:
          ReadPoints();
          break;
        case ShapeToken::Matrices:
          ReadMatrices();
          break;
        case ShapeToken::VtxStates:
          ReadVtxStates();
          break;
        case ShapeToken::PrimStates:
          ReadPrimStates();
          break;
        case ShapeToken::LodControls:
          sawLods = true;
          ReadLodControls(total);
          break;
        default:
          SkipList(token);
          break;
      }
      // The handlers may leave part of a block unread and rely on Close to pass over the rest.
      b_.Close();
    }
    b_.Close();
    // A lod_controls block can be present and still empty, so the number of controls is tested as
    // well.
    if (!sawLods || lodControls_ == 0) {
      throw ShapeError("it has no lod_control");
    }
    // An untouched box still holds its infinities; testing the count first gives a clearer cause
    // than the range check below.
    if (total.points == 0) {
      throw ShapeError("its most detailed level has no geometry");
    }
    // Beyond the 32-bit numbers a file holds, a box would be no measure of a vehicle.
    constexpr double kLargest = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
      // Each number read is finite, but products along a chain of matrices can outgrow a float:
      // 1e30 times 1e30 is 1e60. The negated <= makes a NaN fail too.
      if (!(std::abs(total.lower[i]) <= kLargest) || !(std::abs(total.upper[i]) <= kLargest)) {
        throw ShapeError("its geometry reaches beyond the numbers a shape holds");
      }
    }
    ShapeExtent extent;
    extent.lower = {total.lower[0], total.lower[1], total.lower[2]};
    extent.upper = {total.upper[0], total.upper[1], total.upper[2]};
    extent.levelSelection = firstSelection_;
    extent.lodControls = lodControls_;
    extent.pointsUsed = total.points;
    return extent;
  }

 private:
  // Opens the next block of the current one, passing over comment blocks.
  bool Open(Token& token) {
    // A comment block's name goes into the trace before the block is closed, so it is listed
    // although the callers don't see it. When this returns true the block is open and the caller
    // must close it.
    for (;;) {
      if (!b_.Open(token)) {
        return false;
      }
      if (trace_ != nullptr) {
        trace_->push_back(b_.Current());
      }
      if (token != Id(ShapeToken::Comment)) {
        return true;
      }
      b_.Close();
    }
  }

  // Opens the next block, which must be `expected`; false at the end of the current one.
  bool OpenExpected(ShapeToken expected, const char* name) {
    Token token = 0;
    if (!Open(token)) {
      return false;
    }
    if (token != Id(expected)) {
      throw ShapeError("a block " + b_.Current() + " stands where " + name + " should");
    }
    // The block stays open for the caller to read and close.
    return true;
  }

  // A block that is not needed. When the names of blocks are wanted, the blocks of a
  // list (a count, then blocks) are opened too, so that more names are seen.
  void SkipList(Token list) {
    static constexpr std::array kLists = {
        ShapeToken::Volumes,        ShapeToken::ShaderNames,    ShapeToken::TextureFilterNames,
        ShapeToken::UvPoints,       ShapeToken::Normals,        ShapeToken::SortVectors,
        ShapeToken::Colours,        ShapeToken::Images,         ShapeToken::Textures,
        ShapeToken::LightMaterials, ShapeToken::LightModelCfgs, ShapeToken::VertexSets};
    // Without a trace nothing needs reading here, as the caller's Close passes over the block. An
    // empty block has no count to skip.
    if (trace_ == nullptr ||
        std::find(kLists.begin(), kLists.end(), static_cast<ShapeToken>(list)) == kLists.end() ||
        b_.AtEnd()) {
      return;
    }
    // Steps over the count to reach the blocks. They are closed as soon as they are opened, so
    // names nested deeper are not listed.
    b_.SkipValue();
    Token token = 0;
    while (!b_.AtEnd() && Open(token)) {
      b_.Close();
    }
  }

  float Finite(float value, const char* what) {
    // A NaN coordinate would slip through std::min and std::max without changing the box, and a
    // NaN selection would compare false against every other, so both are stopped where they are
    // read.
    if (!std::isfinite(value)) {
      throw ShapeError(std::string(what) + " is not a finite number");
    }
    return value;
  }

  // A count before a list of blocks. The blocks themselves are read until their list
  // ends; the count is only a hint for the room to keep.
  std::size_t Count() {
    const std::int32_t count = b_.Int();
    // Tested before the cast, which would turn -1 into a huge size. ReadHierarchy and the
    // vertex_idxs in ReadTrilist hold plain integers rather than blocks, and there the count does
    // set how many are read.
    if (count < 0) {
      throw ShapeError(b_.Current() + " has a negative count");
    }
    return static_cast<std::size_t>(count);
  }

  void ReadPoints() {
    points_.clear();
    Count();
    while (OpenExpected(ShapeToken::Point, "point")) {
      std::array<float, 3> p{};
      for (float& v : p) {
        v = Finite(b_.Float(), "a point");
      }
      // A point's number is its place in this list, so none may be left out.
      points_.push_back(p);
      b_.Close();
    }
  }

  void ReadMatrices() {
    matrices_.clear();
    Count();
    while (OpenExpected(ShapeToken::Matrix, "matrix")) {
      // Twelve numbers: r row by row, then t.
      Affine m;
      for (double& v : m.r) {
        v = Finite(b_.Float(), "a matrix");
      }
      for (double& v : m.t) {
        v = Finite(b_.Float(), "a matrix");
      }
      matrices_.push_back(m);
      b_.Close();
    }
  }

  void ReadVtxStates() {
    vtxMatrix_.clear();
    Count();
    while (OpenExpected(ShapeToken::VtxState, "vtx_state")) {
      b_.SkipValue();  // flags
      // The matrix number, stored as it stands; Composed checks it when a primitive needs it.
      vtxMatrix_.push_back(b_.Int());
      b_.Close();
    }
  }

  void ReadPrimStates() {
    primVtx_.clear();
    Count();
    while (OpenExpected(ShapeToken::PrimState, "prim_state")) {
      b_.SkipValue();  // flags
      b_.SkipValue();  // shader
      // Values are taken by position, so this nested block has to be opened and closed before the
      // z bias behind it can be reached.
      if (!OpenExpected(ShapeToken::TexIdxs, "tex_idxs")) {
        throw ShapeError("a prim_state has no tex_idxs");
      }
      b_.Close();
      b_.SkipValue();  // z bias
      // The vtx_state number, checked in ReadTrilist.
      primVtx_.push_back(b_.Int());
      b_.Close();
    }
  }

  void ReadLodControls(Box& total) {
    Count();
    while (OpenExpected(ShapeToken::LodControl, "lod_control")) {
      Box best;
      double bestSelection = 0;
      bool found = false;
      Token token = 0;
      while (Open(token)) {
        if (token == Id(ShapeToken::DistanceLevels)) {
          Count();
          while (OpenExpected(ShapeToken::DistanceLevel, "distance_level")) {
            double selection = 0;
            // ReadDistanceLevel appends to this list, so the triangles of the level before must go
            // first.
            levelTriangles_.clear();
            Box level = ReadDistanceLevel(selection);
            // The most detailed level is the one shown nearest: the smallest selection.
            if (!found || selection < bestSelection) {
              // With selections 2000, 100 and 500, the first is taken because nothing was found
              // yet, 100 replaces it and 500 loses. On a tie the earlier level stays.
              best = level;
              // Swapping avoids a copy; the outdated triangles land in levelTriangles_, which is
              // cleared before the next level.
              bestTriangles_.swap(levelTriangles_);
              bestSelection = selection;
              found = true;
            }
            b_.Close();
          }
        }
        b_.Close();
      }
      if (!found) {
        throw ShapeError("a lod_control has no distance_level");
      }
      if (lodControls_ == 0) {
        firstSelection_ = bestSelection;
      }
      ++lodControls_;
      total.Add(best);
      if (triangles_ != nullptr) {
        for (const auto& t : bestTriangles_) {
          // The limit covers the whole shape, while levelTriangles_ is limited per level. With a
          // max of 200000, two controls of 150000 triangles keep all of the first and 50000 of the
          // second.
          if (triangles_->triangles.size() < triangles_->max) {
            triangles_->triangles.push_back(t);
          }
        }
        bestTriangles_.clear();
      }
      b_.Close();
    }
  }

  Box ReadDistanceLevel(double& selection) {
    Box box;
    // A level without a hierarchy must not borrow the last one's; with no entries, Composed
    // rejects every matrix number.
    hierarchy_.clear();
    bool sawSelection = false;
    Token token = 0;
    while (Open(token)) {
      if (token == Id(ShapeToken::DistanceLevelHeader)) {
        while (Open(token)) {
          if (token == Id(ShapeToken::DlevelSelection)) {
            selection = Finite(b_.Float(), "a dlevel_selection");
            sawSelection = true;
          } else if (token == Id(ShapeToken::Hierarchy)) {
            ReadHierarchy();
          }
          b_.Close();
        }
      } else if (token == Id(ShapeToken::SubObjects)) {
        // Vertices are mapped as they are read, so the header, which also carries the hierarchy,
        // has to come before them.
        if (!sawSelection) {
          throw ShapeError("a distance_level has no dlevel_selection before its sub_objects");
        }
        Count();
        while (OpenExpected(ShapeToken::SubObject, "sub_object")) {
          ReadSubObject(box);
          b_.Close();
        }
      }
      b_.Close();
    }
    if (!sawSelection) {
      throw ShapeError("a distance_level has no dlevel_selection");
    }
    return box;
  }

  void ReadHierarchy() {
    const std::size_t count = Count();
    for (std::size_t i = 0; i < count; ++i) {
      // Each entry is the parent of the matrix with the same number, or -1 at a root. The list
      // grows as values are read, so a huge count takes no room by itself.
      hierarchy_.push_back(b_.Int());
    }
    // Maps worked out for another level followed other parents, so all are marked unknown again.
    composed_.assign(hierarchy_.size(), Affine{});
    composedKnown_.assign(hierarchy_.size(), 0);
  }

  // The map of matrix `m` through its parents to the root, for the current level.
  const Affine& Composed(std::int32_t m) {
    // The reference returned stays valid until the next ReadHierarchy, which refills composed_.
    const auto size = static_cast<std::int64_t>(hierarchy_.size());
    if (m < 0 || m >= size) {
      throw ShapeError("a vtx_state names matrix " + Str(m) + ", but the level's hierarchy has " +
                       Str(size) + " entries");
    }
    if (composedKnown_[static_cast<std::size_t>(m)] != 0) {
      return composed_[static_cast<std::size_t>(m)];
    }
    // Walks from `m` up to the root, putting each parent's matrix after those below it. With the
    // hierarchy {-1, 0, 1}, matrix 2 gives M2, then M1, then M0.
    Affine map;
    std::int32_t at = m;
    std::int64_t steps = 0;
    while (at != -1) {
      // The hierarchy belongs to the level and the matrices to the shape, so their sizes may
      // differ and both are checked.
      if (at < 0 || at >= size || static_cast<std::size_t>(at) >= matrices_.size()) {
        throw ShapeError("the hierarchy leads to matrix " + Str(at) + ", which is not there (" +
                         Str(static_cast<std::int64_t>(matrices_.size())) + " matrices)");
      }
      const std::int32_t parent = hierarchy_[static_cast<std::size_t>(at)];
      if (parent == at) {
        throw ShapeError("matrix " + Str(at) + " is its own parent in the hierarchy");
      }
      // A chain without a repeat has at most `size` steps. With {1, 0} the walk goes 0, 1, 0, and
      // the third step exceeds 2.
      if (++steps > size) {
        throw ShapeError("the hierarchy has a loop through matrix " + Str(at));
      }
      Affine step = matrices_[static_cast<std::size_t>(at)];
      // Applies when matrix 0 is itself a root; its rotation and scale still count.
      if (at == 0 && hierarchy_[0] == -1) {
        // The root matrix's translation is ignored, as the simulators do.
        step.t = {0, 0, 0};
      }
      map = map.Then(step);
      at = parent;
    }
    composedKnown_[static_cast<std::size_t>(m)] = 1;
    composed_[static_cast<std::size_t>(m)] = map;
    return composed_[static_cast<std::size_t>(m)];
  }

  void ReadSubObject(Box& box) {
    // Vertex numbers are local to a sub_object, and its vertices must come before the primitives
    // that use them.
    vertices_.clear();
    Token token = 0;
    while (Open(token)) {
      if (token == Id(ShapeToken::Vertices)) {
        Count();
        while (OpenExpected(ShapeToken::Vertex, "vertex")) {
          b_.SkipValue();  // flags
          vertices_.push_back(b_.Int());
          b_.Close();
        }
      } else if (token == Id(ShapeToken::Primitives)) {
        ReadPrimitives(box);
      } else {
        SkipList(token);
      }
      b_.Close();
    }
  }

  void ReadPrimitives(Box& box) {
    Count();
    // The state stays in force for each trilist that follows until another prim_state_idx changes
    // it. Other kinds of primitive add nothing to the box.
    std::int32_t primState = 0;
    Token token = 0;
    while (Open(token)) {
      if (token == Id(ShapeToken::PrimStateIdx)) {
        primState = b_.Int();
      } else if (token == Id(ShapeToken::IndexedTrilist)) {
        ReadTrilist(primState, box);
      }
      b_.Close();
    }
  }

  void ReadTrilist(std::int32_t primState, Box& box) {
    if (primState < 0 || static_cast<std::size_t>(primState) >= primVtx_.size()) {
      throw ShapeError("a primitive names prim_state " + Str(primState) + " of " +
                       Str(static_cast<std::int64_t>(primVtx_.size())));
    }
    const std::int32_t vtxState = primVtx_[static_cast<std::size_t>(primState)];
    if (vtxState < 0 || static_cast<std::size_t>(vtxState) >= vtxMatrix_.size()) {
      throw ShapeError("a prim_state names vtx_state " + Str(vtxState) + " of " +
                       Str(static_cast<std::int64_t>(vtxMatrix_.size())));
    }
    // For example, prim_state 4 may name vtx_state 1, which may name matrix 3; the map is then
    // that of matrix 3 through its parents.
    const Affine& map = Composed(vtxMatrix_[static_cast<std::size_t>(vtxState)]);
    Token token = 0;
    while (Open(token)) {
      if (token == Id(ShapeToken::VertexIdxs)) {
        const std::size_t count = Count();
        const bool keep = triangles_ != nullptr;
        std::array<float, 9> corners{};
        for (std::size_t i = 0; i < count; ++i) {
          const std::array<double, 3> p = AddVertex(b_.Int(), map, box);
          if (keep) {
            // Three indices in a row make a triangle. Of 7 indices, those at 2 and 5 complete one
            // each, and the last extends the box but forms no triangle.
            const std::size_t corner = i % 3;
            for (std::size_t a = 0; a < 3; ++a) {
              corners[corner * 3 + a] = static_cast<float>(p[a]);
            }
            if (corner == 2 && levelTriangles_.size() < triangles_->max) {
              levelTriangles_.push_back(corners);
            }
          }
        }
      }
      b_.Close();
    }
  }

  // Follows index to vertex to point, then moves the point by `map`. Both numbers come straight
  // from the file and are checked here.
  std::array<double, 3> AddVertex(std::int32_t index, const Affine& map, Box& box) {
    if (index < 0 || static_cast<std::size_t>(index) >= vertices_.size()) {
      throw ShapeError("a primitive uses vertex " + Str(index) + " of " +
                       Str(static_cast<std::int64_t>(vertices_.size())));
    }
    const std::int32_t point = vertices_[static_cast<std::size_t>(index)];
    if (point < 0 || static_cast<std::size_t>(point) >= points_.size()) {
      throw ShapeError("a vertex uses point " + Str(point) + " of " +
                       Str(static_cast<std::int64_t>(points_.size())));
    }
    const std::array<float, 3>& p = points_[static_cast<std::size_t>(point)];
    const double x = p[0];
    const double y = p[1];
    const double z = p[2];
    std::array<double, 3> out{};
    for (int j = 0; j < 3; ++j) {
      out[j] = x * map.r[0 * 3 + j] + y * map.r[1 * 3 + j] + z * map.r[2 * 3 + j] + map.t[j];
    }
    // Shared vertices are added each time they are referenced: a cube of 12 triangles counts 36
    // points.
    box.Add(out);
    return out;
  }

  // Not owned: the reader must outlive the parser.
  Blocks& b_;
  std::vector<std::string>* trace_;
  ShapeTriangles* triangles_;
  // The level being read; bestTriangles_ holds those of the best level so far in the current
  // lod_control.
  std::vector<std::array<float, 9>> levelTriangles_;
  std::vector<std::array<float, 9>> bestTriangles_;
  std::vector<std::array<float, 3>> points_;
  std::vector<Affine> matrices_;
  // The matrix number of each vtx_state.
  std::vector<std::int32_t> vtxMatrix_;
  // The vtx_state number of each prim_state.
  std::vector<std::int32_t> primVtx_;
  std::vector<std::int32_t> hierarchy_;
  std::vector<Affine> composed_;
  // Nonzero where composed_ at the same place has been worked out.
  std::vector<char> composedKnown_;
  // The point number of each vertex in the current sub_object.
  std::vector<std::int32_t> vertices_;
  std::size_t lodControls_ = 0;
  double firstSelection_ = 0;
};

template <class Blocks>
ShapeExtent Parse(Blocks&& blocks, std::vector<std::string>* trace, ShapeTriangles* triangles) {
  // A temporary reader lives until the caller's full expression ends, which covers the whole run.
  ShapeParser<std::remove_reference_t<Blocks>> parser(blocks, trace, triangles);
  return parser.Run();
}

ShapeExtent ParseBody(const ShapeBody& body, const ShapeLimits& limits,
                      std::vector<std::string>* trace, ShapeTriangles* triangles) {
  ShapeExtent extent;
  // The binary forms are tested first, since unitBytes has a meaning for text alone.
  if (body.form == ShapeForm::Binary || body.form == ShapeForm::CompressedBinary) {
    extent = Parse(BinaryBlocks(body.body, limits.maxDepth), trace, triangles);
  } else if (body.unitBytes == 2) {
    extent = Parse(TextBlocks<2>(body.body, limits.maxDepth), trace, triangles);
  } else {
    extent = Parse(TextBlocks<1>(body.body, limits.maxDepth), trace, triangles);
  }
  // Set last, because the parser's result replaces the whole extent and knows nothing of the form.
  extent.form = body.form;
  return extent;
}

}  // namespace

ShapeExtent ReadShapeExtent(std::string_view bytes, const ShapeLimits& limits,
                            ShapeTriangles* triangles) {
  // Must stay alive during the parse: its view points into `bytes` or into its own inflated data.
  const ShapeBody body = OpenShapeBody(bytes, limits);
  if (triangles != nullptr) {
    triangles->triangles.clear();
  }
  try {
    return ParseBody(body, limits, nullptr, triangles);
  } catch (...) {
    // Controls finished before the fault have already handed over their triangles, so a failed
    // read drops them rather than leave half a shape.
    if (triangles != nullptr) {
      triangles->triangles.clear();
    }
    throw;
  }
}

ShapeExtent ReadShapeFileExtent(const std::string& path, const ShapeLimits& limits,
                                ShapeTriangles* triangles) {
  const auto identity = StatFile(path);
  if (!identity) {
    throw ShapeError("there is no file " + path);
  }
  // Refuses a large file before its content is read. OpenShapeBody tests the size of what was
  // actually read, which covers a file that grew in between.
  if (identity->size > static_cast<std::int64_t>(limits.maxBytes)) {
    throw ShapeError("the file is larger than " + std::to_string(limits.maxBytes) + " bytes");
  }
  std::string bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const FileError& error) {
    // Callers then have one type of error to catch for a file that can't be read and one that
    // can't be parsed.
    throw ShapeError(error.what());
  }
  return ReadShapeExtent(bytes, limits, triangles);
}

std::vector<std::string> ShapeBlockNames(std::string_view bytes, const ShapeLimits& limits) {
  // Outside the try, so a bad header or damaged compressed data still throws; a fault in the
  // blocks merely ends the list.
  const ShapeBody body = OpenShapeBody(bytes, limits);
  std::vector<std::string> names;
  try {
    ParseBody(body, limits, &names, nullptr);
  } catch (const ShapeError&) {
    // The names up to the fault are still worth seeing.
  }
  return names;
}

}  // namespace dravik
