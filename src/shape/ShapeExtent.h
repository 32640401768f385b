#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dravik {

// A shape file could not be read. The message is "the shape could not be read: <cause>".
class ShapeError : public std::runtime_error {
 public:
  explicit ShapeError(const std::string& cause);
  // The cause alone, without the words before it.
  const std::string& Cause() const { return cause_; }

 private:
  std::string cause_;
};

// The three forms a shape file comes in (the compressed one holds text or binary).
enum class ShapeForm { Text, Binary, CompressedText, CompressedBinary };

// The words for a form: "text", "binary", "compressed text", "compressed binary".
std::string_view ShapeFormName(ShapeForm form);

struct ShapePoint {
  double x = 0;
  double y = 0;
  double z = 0;
  bool operator==(const ShapePoint&) const = default;
};

// The axis-aligned box of the geometry of a shape's most detailed level, in the shape's
// axes: X across, Y up, Z along with the front at +Z, metres. Animated parts are in their
// rest pose.
struct ShapeExtent {
  ShapePoint lower;
  ShapePoint upper;
  ShapeForm form = ShapeForm::Text;
  // The dlevel_selection of the level taken, of the first lod_control.
  double levelSelection = 0;
  // How many lod_controls the shape has (a level was taken from each).
  std::size_t lodControls = 0;
  // How many point references of primitives went into the box.
  std::size_t pointsUsed = 0;
};

// The triangles of the levels the extent comes from, each moved through its matrices to
// the shape's axes (x y z of its three corners), for drawing the shape's outline.
struct ShapeTriangles {
  std::vector<std::array<float, 9>> triangles;
  // The most kept; those beyond are left out (the extent still counts them).
  std::size_t max = 200000;
};

// What reading a shape may take at most.
struct ShapeLimits {
  // The largest file read, and the most bytes a compressed file may inflate to.
  std::size_t maxBytes = std::size_t{256} << 20;
  // The deepest nesting of blocks.
  std::size_t maxDepth = 64;
};

// The extent of the shape whose file content is `bytes`. Throws ShapeError.
ShapeExtent ReadShapeExtent(std::string_view bytes, const ShapeLimits& limits = {},
                            ShapeTriangles* triangles = nullptr);

// The extent of the shape in the file at `path`. Throws ShapeError, also when the file
// cannot be read.
ShapeExtent ReadShapeFileExtent(const std::string& path, const ShapeLimits& limits = {},
                                ShapeTriangles* triangles = nullptr);

// The content after the headers: the form and, for a compressed file, the inflated bytes
// after the sub-header. Throws ShapeError.
struct ShapeBody {
  ShapeBody() = default;
  ShapeBody(const ShapeBody&) = delete;
  ShapeBody& operator=(const ShapeBody&) = delete;
  ShapeBody(ShapeBody&&) = default;
  ShapeBody& operator=(ShapeBody&&) = default;

  ShapeForm form = ShapeForm::Text;
  // For text: 1 for 8-bit text, 2 for UTF-16 little-endian.
  int unitBytes = 1;
  // The inflated content when the file was compressed (body points into it).
  std::vector<char> inflated;
  std::string_view body;
};
ShapeBody OpenShapeBody(std::string_view bytes, const ShapeLimits& limits = {});

// The names of the blocks of a shape in the order they begin, nested ones after the block
// that holds them: a text block's name in lower case; a binary block's name from the
// token table, or "#<number>" for a number not in it. Throws ShapeError.
std::vector<std::string> ShapeBlockNames(std::string_view bytes, const ShapeLimits& limits = {});

}  // namespace dravik
