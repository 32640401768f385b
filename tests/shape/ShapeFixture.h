#pragma once

// Shapes of the tests' own, written in each of the forms a shape file comes in.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dravik::test {

// One item of a block: a value (written as its text; in binary as what `kind` says) or
// a block of its own.
struct ShapeNode {
  enum class Kind { Block, Int, Float, Flags, Word };
  Kind kind = Kind::Block;
  std::string text;   // a value's text, or the block's name
  std::string label;  // a block's label, if any
  std::vector<ShapeNode> items;

  static ShapeNode Block(std::string name, std::vector<ShapeNode> items = {},
                         std::string label = "");
  static ShapeNode Int(long long value);
  static ShapeNode Float(std::string text);
  static ShapeNode Flags(std::string hex);
  static ShapeNode Word(std::string text);
};

// What a small shape is made of, in the terms of the file.
struct ShapeDesign {
  struct Primitive {
    int primState = 0;
    std::vector<int> indices;  // into the sub_object's vertices
  };
  struct SubObject {
    std::vector<int> vertexPoints;  // each vertex's point
    std::vector<Primitive> primitives;
  };
  struct Level {
    std::string selection = "200";
    std::vector<int> hierarchy;
    std::vector<SubObject> subObjects;
  };
  std::vector<std::array<std::string, 3>> points;
  std::vector<std::array<std::string, 12>> matrices;
  std::vector<int> vtxStateMatrix;
  std::vector<int> primStateVtxState;
  std::vector<std::vector<Level>> lodControls;
};

// A one-matrix shape: a box from (-1.5, 0.25, -10) to (1.5, 4, 10) made of eight points,
// used by one triangle list, plus one point (far away) no primitive uses.
ShapeDesign BoxDesign();

// The 12 numbers of a matrix that is the identity with a translation.
std::array<std::string, 12> Translation(std::string x, std::string y, std::string z);

// The block tree of the shape, with the blocks a real shape also has (headers, normals,
// uv points, ...) around the ones that matter.
ShapeNode ShapeTree(const ShapeDesign& design);

// The files: UTF-16 text (with the byte-order mark), 8-bit text, binary, and compressed
// binary or text.
std::string TextShape(const ShapeNode& shape, bool utf16 = true);
std::string BinaryShape(const ShapeNode& shape);
std::string CompressedShape(const ShapeNode& shape, bool binary = true);

// The parts: the block's text, its binary blocks, and a compressed file around any
// inner bytes (sub-header included) with the length its header gives.
std::string TextBlocksOf(const ShapeNode& node);
std::string BinaryBlocksOf(const ShapeNode& node);
std::string Compress(std::string_view inner, std::size_t headerLength);
constexpr std::string_view kBinarySubHeader = "JINX0s1b______\r\n";
constexpr std::string_view kTextSubHeader = "JINX0s1t______\r\n";

}  // namespace dravik::test
