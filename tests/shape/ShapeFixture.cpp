/*
 * Builds complete shape files in memory from a small editable design. ShapeTree turns the design
 * into a tree of nodes, TextBlocksOf and BinaryBlocksOf write such a tree as text or as binary,
 * and the outer functions add headers or compress the result. Since the forms come from the same
 * tree, a test can expect the same answer from each. References between the design's lists are not
 * checked here, so a test can make a broken shape on purpose. Numbers stay as text until the
 * binary writer converts them.
 */
#include "ShapeFixture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <zlib.h>

#include "shape/ShapeTokens.h"
#include "support/Utf16.h"

namespace dravik::test {

// The only kind with a label and items; the other kinds carry just their text.
ShapeNode ShapeNode::Block(std::string name, std::vector<ShapeNode> items, std::string label) {
  ShapeNode node;
  node.kind = Kind::Block;
  node.text = std::move(name);
  node.label = std::move(label);
  node.items = std::move(items);
  return node;
}

// Kept as decimal text, which the text form writes unchanged and the binary form parses again.
ShapeNode ShapeNode::Int(long long value) {
  ShapeNode node;
  node.kind = Kind::Int;
  node.text = std::to_string(value);
  return node;
}

// Takes text, not a number, so the text form holds exactly the digits the test gave, and "nan" or
// "inf" can be put in as well.
ShapeNode ShapeNode::Float(std::string text) {
  ShapeNode node;
  node.kind = Kind::Float;
  node.text = std::move(text);
  return node;
}

// Hex digits without a prefix; the text form writes them as they are, the binary form reads them
// in base 16.
ShapeNode ShapeNode::Flags(std::string hex) {
  ShapeNode node;
  node.kind = Kind::Flags;
  node.text = std::move(hex);
  return node;
}

// The text form writes the word without quotes, so it should hold no blanks or brackets.
ShapeNode ShapeNode::Word(std::string text) {
  ShapeNode node;
  node.kind = Kind::Word;
  node.text = std::move(text);
  return node;
}

namespace {

using N = ShapeNode;

// Puts the number of blocks in front of them, taken from the list itself so that the two agree. An
// empty list becomes a block that holds only 0.
N List(std::string name, std::vector<N> blocks) {
  std::vector<N> items{N::Int(static_cast<long long>(blocks.size()))};
  for (N& b : blocks) {
    items.push_back(std::move(b));
  }
  return N::Block(std::move(name), std::move(items));
}

// The same for plain numbers: 5 and 7 are written as 2 5 7. Callers whose count is not the number
// of values must replace the first item.
N Ints(std::string name, const std::vector<int>& values) {
  std::vector<N> items{N::Int(static_cast<long long>(values.size()))};
  for (int v : values) {
    items.push_back(N::Int(v));
  }
  return N::Block(std::move(name), std::move(items));
}

// Low byte first, whatever the byte order of the machine; bits above the sixteenth are dropped.
void PutU16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
}

}  // namespace

// Four rows of three: the identity, then the move in the last row, at places 9 to 11.
std::array<std::string, 12> Translation(std::string x, std::string y, std::string z) {
  return {"1", "0", "0", "0", "1", "0", "0", "0", "1", std::move(x), std::move(y), std::move(z)};
}

// A readable shape with one level and one sub-object: a box from ( -1.5 0.25 -10 ) to ( 1.5 4 10
// ). Tests spoil a copy of it, and some expected messages contain its counts and sizes.
ShapeDesign BoxDesign() {
  ShapeDesign design;
  // The ninth point, at 100 on each axis, is used by no vertex. An extent taken from all points
  // instead of the used ones would reach 100 and be noticed.
  design.points = {{"-1.5", "0.25", "-10"}, {"1.5", "0.25", "-10"}, {"-1.5", "4", "-10"},
                   {"1.5", "4", "-10"},     {"-1.5", "0.25", "10"}, {"1.5", "0.25", "10"},
                   {"-1.5", "4", "10"},     {"1.5", "4", "10"},     {"100", "100", "100"}};
  design.matrices = {Translation("0", "0", "0")};
  design.vtxStateMatrix = {0};
  design.primStateVtxState = {0};
  ShapeDesign::Level level;
  // Parent -1 makes matrix 0 the root.
  level.hierarchy = {-1};
  ShapeDesign::SubObject sub;
  sub.vertexPoints = {0, 1, 2, 3, 4, 5, 6, 7};
  // Four triangles, two on the end at z = -10 and two on the end at z = 10. They touch all eight
  // corners, which is enough to fix the box without its sides.
  sub.primitives = {{0, {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6}}};
  level.subObjects = {sub};
  design.lodControls = {{level}};
  return design;
}

// Writes the design's indices as they are, even wrong ones, and fills the remaining values with
// constants. The order of the items matters because binary values carry no names.
ShapeNode ShapeTree(const ShapeDesign& design) {
  std::vector<N> points;
  for (const auto& p : design.points) {
    points.push_back(N::Block("point", {N::Float(p[0]), N::Float(p[1]), N::Float(p[2])}));
  }
  std::vector<N> matrices;
  for (std::size_t i = 0; i < design.matrices.size(); ++i) {
    std::vector<N> numbers;
    for (const std::string& v : design.matrices[i]) {
      numbers.push_back(N::Float(v));
    }
    // The labels M0, M1 and so on make the writers, and reading, deal with labelled blocks as well
    // as unlabelled ones.
    matrices.push_back(N::Block("matrix", numbers, "M" + std::to_string(i)));
  }
  std::vector<N> vtxStates;
  for (int m : design.vtxStateMatrix) {
    // The matrix index is the second value; the others are the same for each state.
    vtxStates.push_back(N::Block("vtx_state", {N::Flags("00000000"), N::Int(m), N::Int(-5),
                                               N::Int(0), N::Flags("00000002")}));
  }
  std::vector<N> primStates;
  for (std::size_t i = 0; i < design.primStateVtxState.size(); ++i) {
    // The vtx_state index is the fifth item, after the nested tex_idxs block and a float.
    primStates.push_back(
        N::Block("prim_state",
                 {N::Flags("00000000"), N::Int(0), Ints("tex_idxs", {0}), N::Float("0"),
                  N::Int(design.primStateVtxState[i]), N::Int(0), N::Int(0), N::Int(1)},
                 "P" + std::to_string(i)));
  }
  std::vector<N> lods;
  for (const auto& levels : design.lodControls) {
    std::vector<N> distanceLevels;
    for (const auto& level : levels) {
      std::vector<N> subObjects;
      for (const auto& sub : level.subObjects) {
        std::vector<N> vertices;
        for (int point : sub.vertexPoints) {
          vertices.push_back(N::Block(
              "vertex", {N::Flags("00000000"), N::Int(point), N::Int(0), N::Flags("FFFFFFFF"),
                         N::Flags("FF000000"), Ints("vertex_uvs", {0})}));
        }
        std::vector<N> primitives;
        for (const auto& prim : sub.primitives) {
          // Each primitive adds two blocks, its state and then its triangles, and List counts
          // both: one primitive gives a count of 2.
          primitives.push_back(N::Block("prim_state_idx", {N::Int(prim.primState)}));
          std::vector<int> normals;
          // Two values for each triangle. An incomplete triangle at the end of the indices is left
          // out by the division.
          for (std::size_t i = 0; i < prim.indices.size() / 3; ++i) {
            normals.push_back(0);
            normals.push_back(3);
          }
          N normalIdxs = Ints("normal_idxs", normals);
          // The count here is of triangles, not of values. For the box's 12 indices, Ints wrote 8
          // and this makes it 4.
          normalIdxs.items[0] = N::Int(static_cast<long long>(prim.indices.size() / 3));
          std::vector<int> flags(prim.indices.size() / 3, 0);
          primitives.push_back(N::Block("indexed_trilist", {Ints("vertex_idxs", prim.indices),
                                                            normalIdxs, Ints("flags", flags)}));
        }
        // Does not depend on the design. Several blocks in it are missing from the token table and
        // get their numbers from kOthers in BinaryBlocksOf.
        N header = N::Block(
            "sub_object_header",
            {N::Flags("00000400"), N::Int(-1), N::Int(-1), N::Flags("000001d2"),
             N::Flags("000001c4"),
             N::Block("geometry_info",
                      {N::Int(0), N::Int(1), N::Int(0), N::Int(0), N::Int(0), N::Int(0), N::Int(1),
                       N::Int(0), N::Int(0), N::Int(0), List("geometry_nodes", {}),
                       Ints("geometry_node_map", {0})}),
             Ints("subobject_shaders", {0}), Ints("subobject_light_cfgs", {0}), N::Int(0)});
        subObjects.push_back(N::Block(
            "sub_object",
            {header, List("vertices", vertices),
             List("vertex_sets", {N::Block("vertex_set", {N::Int(0), N::Int(0), N::Int(0)})}),
             List("primitives", primitives)}));
      }
      distanceLevels.push_back(N::Block(
          "distance_level", {N::Block("distance_level_header",
                                      {N::Block("dlevel_selection", {N::Float(level.selection)}),
                                       Ints("hierarchy", level.hierarchy)}),
                             List("sub_objects", subObjects)}));
    }
    lods.push_back(N::Block("lod_control", {N::Block("distance_levels_header", {N::Int(0)}),
                                            List("distance_levels", distanceLevels)}));
  }
  // The sphere, the uv point and the normal are constants and do not follow the design's points.
  // One uv point and one normal are enough, as the vertices use index 0 of each.
  return N::Block(
      "shape",
      {N::Block("shape_header", {N::Flags("00000000"), N::Flags("00000000")}),
       List("volumes", {N::Block("vol_sphere",
                                 {N::Block("vector", {N::Float("0"), N::Float("0"), N::Float("0")}),
                                  N::Float("12")})}),
       List("points", points),
       List("uv_points", {N::Block("uv_point", {N::Float("0.5"), N::Float("0.25")})}),
       List("normals", {N::Block("vector", {N::Float("0"), N::Float("1"), N::Float("0")})}),
       List("sort_vectors", {}), List("colours", {}), List("matrices", matrices),
       List("textures", {}), List("light_materials", {}), List("vtx_states", vtxStates),
       List("prim_states", primStates), List("lod_controls", lods)});
}

// Calls itself for each item; a value ends the recursion by returning its own text. A labelled
// block comes out as matrix M0 ( 1 0 ... ).
std::string TextBlocksOf(const ShapeNode& node) {
  if (node.kind != ShapeNode::Kind::Block) {
    return node.text;
  }
  std::string out = node.text;
  if (!node.label.empty()) {
    out += " " + node.label;
  }
  out += " (";
  for (const ShapeNode& item : node.items) {
    // Nested blocks start on a new line and values follow a space, so neighbouring items stay
    // apart.
    out += item.kind == ShapeNode::Kind::Block ? "\r\n\t" : " ";
    out += TextBlocksOf(item);
  }
  out += " )";
  return out;
}

// The content is built first because its length has to stand before it. Nested blocks are
// complete, headers included, when they are added, so each outer length covers them.
std::string BinaryBlocksOf(const ShapeNode& node) {
  std::string content;
  // Written even without a label, as 0, and counted in the block's length. One byte holds at most
  // 255, so labels must be no longer.
  content += static_cast<char>(node.label.size());
  for (char c : node.label) {
    // Going through unsigned char keeps bytes above 0x7F from turning into negative numbers. Each
    // byte becomes one 16-bit character; UTF-8 is not decoded.
    PutU16(content, static_cast<unsigned char>(c));
  }
  for (const ShapeNode& item : node.items) {
    switch (item.kind) {
      case ShapeNode::Kind::Block:
        content += BinaryBlocksOf(item);
        break;
      case ShapeNode::Kind::Int:
        // Negative numbers become their two's complement, so -1 is written as FF FF FF FF.
        PutU32(content, static_cast<std::uint32_t>(std::stoll(item.text)));
        break;
      case ShapeNode::Kind::Flags:
        PutU32(content, static_cast<std::uint32_t>(std::stoul(item.text, nullptr, 16)));
        break;
      case ShapeNode::Kind::Float: {
        // Rounds to 32 bits as a file would hold it; the copy below takes the bits unchanged,
        // including those of nan and inf.
        const float f = std::strtof(item.text.c_str(), nullptr);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        PutU32(content, bits);
        break;
      }
      case ShapeNode::Kind::Word:
        PutU16(content, static_cast<unsigned>(item.text.size()));
        for (char c : item.text) {
          PutU16(content, static_cast<unsigned char>(c));
        }
        break;
    }
  }
  // The few blocks of the fixtures that reading skips have their numbers here.
  static const std::vector<std::pair<std::string, unsigned>> kOthers = {
      {"geometry_nodes", 42},
      {"geometry_node_map", 44},
      {"subobject_shaders", 104},
      {"subobject_light_cfgs", 105}};
  // Zero marks a name that neither table knows.
  unsigned number = 0;
  if (const auto token = ShapeTokenByName(node.text)) {
    number = static_cast<unsigned>(*token);
  } else {
    for (const auto& [name, value] : kOthers) {
      if (name == node.text) {
        number = value;
      }
    }
  }
  // A misspelt block name in a fixture stops here instead of going into the file as a block
  // numbered 0.
  if (number == 0) {
    throw std::logic_error("no token number for " + node.text);
  }
  std::string out;
  // Eight bytes of header: number, zeros, and the length of what follows, without these eight. An
  // empty List has length 5, one label byte and a 4-byte count, and takes 13 bytes in all.
  PutU16(out, number);
  PutU16(out, 0);
  PutU32(out, static_cast<std::uint32_t>(content.size()));
  return out + content;
}

std::string TextShape(const ShapeNode& shape, bool utf16) {
  const std::string text = "SIMISA@@@@@@@@@@JINX0s1t______\r\n\r\n" + TextBlocksOf(shape) + "\r\n";
  return utf16 ? Utf16File(text) : text;
}

std::string BinaryShape(const ShapeNode& shape) {
  return "SIMISA@@@@@@@@@@" + std::string(kBinarySubHeader) + BinaryBlocksOf(shape);
}

// The length for the header is separate from the data, so a test can promise more or less than the
// stream really inflates to.
std::string Compress(std::string_view inner, std::size_t headerLength) {
  // The largest size the packed data can need. The call to compress replaces it with the size
  // used, and the resize afterwards cuts off the unused rest, which would otherwise follow the
  // stream as zeros.
  uLongf size = compressBound(static_cast<uLong>(inner.size()));
  std::string packed(size, '\0');
  if (compress(reinterpret_cast<Bytef*>(packed.data()), &size,
               reinterpret_cast<const Bytef*>(inner.data()),
               static_cast<uLong>(inner.size())) != Z_OK) {
    throw std::runtime_error("compress failed");
  }
  packed.resize(size);
  std::string out = "SIMISA@F";
  PutU32(out, static_cast<std::uint32_t>(headerLength));
  out += "@@@@";
  return out + packed;
}

// The compressed text is 8-bit and, unlike that of TextShape, has no line break after the last
// bracket. The header gives the true length.
std::string CompressedShape(const ShapeNode& shape, bool binary) {
  const std::string inner = binary ? std::string(kBinarySubHeader) + BinaryBlocksOf(shape)
                                   : std::string(kTextSubHeader) + TextBlocksOf(shape);
  return Compress(inner, inner.size());
}

}  // namespace dravik::test
