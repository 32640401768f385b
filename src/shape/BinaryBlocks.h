/*
 * Walks nested blocks in memory from front to back, without copying their content. Open enters the
 * next block inside the current one and steps over its label, the value calls then take the
 * content in order, and Close leaves the block. Bad lengths, too deep nesting and missing values
 * end in a ShapeError that names the block concerned.
 */
#pragma once

// The blocks of a shape's binary form: each a uint16 token number, uint16 flags, a
// uint32 length of what follows, then within that length a label (a length byte and as
// many UTF-16 characters) and the content; numbers are 4-byte little-endian integers
// and floats. Every length is checked against the block that holds it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "shape/ShapeExtent.h"
#include "shape/ShapeTokens.h"

namespace dravik {

// The position never passes the end of the innermost open block, so the subtractions in the checks
// cannot wrap around.
class BinaryBlocks {
 public:
  BinaryBlocks(std::string_view body, std::size_t maxDepth)
      : data_(reinterpret_cast<const unsigned char*>(body.data())),
        at_(0),
        size_(body.size()),
        maxDepth_(maxDepth) {}

  // Returns false when the current block, or the whole body if none is open, has nothing left.
  // After true, the caller owes one Close.
  bool Open(std::uint16_t& token) {
    const std::size_t end = BlockEnd();
    if (at_ == end) {
      return false;
    }
    // Eight bytes of header and the label's length byte are the least a block can take.
    if (end - at_ < 9) {
      throw ShapeError("a block in " + Current() + " is cut off after " +
                       std::to_string(end - at_) + " bytes");
    }
    token = Read16(at_);
    const std::uint32_t length = Read32(at_ + 4);
    at_ += 8;
    if (length > end - at_) {
      throw ShapeError("block " + Name(token) + " in " + Current() + " says it holds " +
                       std::to_string(length) + " bytes, but only " + std::to_string(end - at_) +
                       " are left");
    }
    // The limit counts open blocks: with a maximum of 2, a third Open inside two others throws.
    if (ends_.size() >= maxDepth_) {
      throw ShapeError("its blocks are nested more than " + std::to_string(maxDepth_) + " deep");
    }
    ends_.push_back(at_ + length);
    tokens_.push_back(token);
    if (length == 0) {
      throw ShapeError("block " + Name(token) + " has no room for its label");
    }
    const std::size_t label = data_[at_];
    at_ += 1;
    // A block of length 7 with a label of 3 characters just fits: 1 + 6 bytes, and no content.
    if (label * 2 > ends_.back() - at_) {
      throw ShapeError("the label of block " + Name(token) + " runs past its end");
    }
    at_ += label * 2;
    return true;
  }

  // Jumps to the block's end whatever was read, so unread values and inner blocks are skipped. A
  // block must be open.
  void Close() {
    at_ = ends_.back();
    ends_.pop_back();
    tokens_.pop_back();
  }

  bool AtEnd() const { return at_ == BlockEnd(); }

  // The bits are kept as they are: 0xFFFFFFFF becomes -1.
  std::int32_t Int() {
    std::uint32_t value = Take32();
    std::int32_t result;
    std::memcpy(&result, &value, sizeof result);
    return result;
  }

  float Float() {
    std::uint32_t value = Take32();
    float result;
    std::memcpy(&result, &value, sizeof result);
    return result;
  }

  void SkipValue() { Take32(); }

  std::string Current() const { return tokens_.empty() ? "the shape" : Name(tokens_.back()); }

  static std::string Name(std::uint16_t token) {
    const std::string_view name = ShapeTokenName(token);
    return name.empty() ? "#" + std::to_string(token) : std::string(name);
  }

 private:
  std::size_t BlockEnd() const { return ends_.empty() ? size_ : ends_.back(); }

  std::uint32_t Take32() {
    if (BlockEnd() - at_ < 4) {
      throw ShapeError(Current() + " has fewer values than it should");
    }
    const std::uint32_t value = Read32(at_);
    at_ += 4;
    return value;
  }

  std::uint16_t Read16(std::size_t at) const {
    return static_cast<std::uint16_t>(data_[at] | (data_[at + 1] << 8));
  }
  std::uint32_t Read32(std::size_t at) const {
    return static_cast<std::uint32_t>(data_[at]) |
           (static_cast<std::uint32_t>(data_[at + 1]) << 8) |
           (static_cast<std::uint32_t>(data_[at + 2]) << 16) |
           (static_cast<std::uint32_t>(data_[at + 3]) << 24);
  }

  // Not owned: the body must outlive the reader.
  const unsigned char* data_;
  std::size_t at_;
  std::size_t size_;
  std::size_t maxDepth_;
  // Grows and shrinks together with tokens_, innermost block last.
  std::vector<std::size_t> ends_;
  std::vector<std::uint16_t> tokens_;
};

}  // namespace dravik
