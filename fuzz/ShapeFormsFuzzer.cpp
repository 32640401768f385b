// One shape in two forms: the input's bytes make a small shape (points, matrices, a
// hierarchy, levels, primitives, with indices that may be out of range and parents that
// may loop), written as UTF-16 text and as binary. Both read to the same extent, to the
// last bit, or fail with the same cause, and give the same triangles for the outline.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "ShapeFixture.h"
#include "ShapeOutcome.h"

namespace {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned Next() { return at_ < size_ ? data_[at_++] : 0; }
  unsigned Below(unsigned n) { return Next() % n; }
  // A number of a shape: mostly small values in steps of 1/64, now and then any 32-bit
  // float (NaN, infinities and huge ones among them). Written with enough digits that
  // the text form reads back the same float.
  std::string Number() {
    const unsigned kind = Next();
    float value = 0;
    if (kind < 240) {
      value = static_cast<float>(static_cast<std::int16_t>(Next() | (Next() << 8))) / 64.0F;
    } else {
      std::uint32_t bits = Next() | (Next() << 8) | (Next() << 16) | (Next() << 24);
      std::memcpy(&value, &bits, sizeof value);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravik;
  Bytes in(data, size);
  test::ShapeDesign design;
  const unsigned points = 1 + in.Below(12);
  for (unsigned i = 0; i < points; ++i) {
    design.points.push_back({in.Number(), in.Number(), in.Number()});
  }
  const unsigned matrices = 1 + in.Below(4);
  for (unsigned i = 0; i < matrices; ++i) {
    std::array<std::string, 12> m;
    for (std::string& v : m) {
      v = in.Number();
    }
    design.matrices.push_back(m);
  }
  const unsigned vtxStates = 1 + in.Below(3);
  for (unsigned i = 0; i < vtxStates; ++i) {
    design.vtxStateMatrix.push_back(static_cast<int>(in.Below(matrices + 1)));
  }
  const unsigned primStates = 1 + in.Below(3);
  for (unsigned i = 0; i < primStates; ++i) {
    design.primStateVtxState.push_back(static_cast<int>(in.Below(vtxStates + 1)));
  }
  const unsigned lods = 1 + in.Below(2);
  for (unsigned l = 0; l < lods; ++l) {
    std::vector<test::ShapeDesign::Level> levels(1 + in.Below(3));
    for (auto& level : levels) {
      level.selection = std::to_string(in.Next() * 10);
      for (unsigned m = 0; m < matrices; ++m) {
        level.hierarchy.push_back(static_cast<int>(in.Below(matrices + 1)) - 1);
      }
      level.subObjects.resize(1 + in.Below(2));
      for (auto& sub : level.subObjects) {
        const unsigned vertices = 1 + in.Below(8);
        for (unsigned v = 0; v < vertices; ++v) {
          sub.vertexPoints.push_back(static_cast<int>(in.Below(points + 1)));
        }
        sub.primitives.resize(in.Below(3));
        for (auto& prim : sub.primitives) {
          prim.primState = static_cast<int>(in.Below(primStates + 1));
          const unsigned indices = in.Below(10);
          for (unsigned k = 0; k < indices; ++k) {
            prim.indices.push_back(static_cast<int>(in.Below(vertices + 1)));
          }
        }
      }
    }
    design.lodControls.push_back(levels);
  }

  const test::ShapeNode tree = test::ShapeTree(design);
  const fuzz::ShapeOutcome text = fuzz::ReadOutcome(test::TextShape(tree));
  const fuzz::ShapeOutcome binary = fuzz::ReadOutcome(test::BinaryShape(tree));
  if (!fuzz::SameOutcome(text, binary)) {
    std::fprintf(stderr, "text: %s\nbinary: %s\n", text.read ? "read" : text.cause.c_str(),
                 binary.read ? "read" : binary.cause.c_str());
  }
  FUZZ_CHECK(fuzz::SameOutcome(text, binary));

  // The triangles of the outline too, corner by corner.
  ShapeTriangles textTriangles;
  ShapeTriangles binaryTriangles;
  try {
    ReadShapeExtent(test::TextShape(tree), fuzz::FuzzLimits(), &textTriangles);
  } catch (const ShapeError&) {
  }
  try {
    ReadShapeExtent(test::BinaryShape(tree), fuzz::FuzzLimits(), &binaryTriangles);
  } catch (const ShapeError&) {
  }
  FUZZ_CHECK(textTriangles.triangles.size() == binaryTriangles.triangles.size());
  FUZZ_CHECK(textTriangles.triangles.size() <= text.extent.pointsUsed / 3);
  for (std::size_t i = 0; i < textTriangles.triangles.size(); ++i) {
    FUZZ_CHECK(std::memcmp(textTriangles.triangles[i].data(), binaryTriangles.triangles[i].data(),
                           sizeof(float) * 9) == 0);
  }
  return 0;
}
