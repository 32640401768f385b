// The headers of a shape file and the inflating of a compressed one.
#include "shape/ShapeExtent.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

namespace dravik {

namespace {

constexpr std::string_view kCompressedMagic = "SIMISA@F";
constexpr std::string_view kPlainMagic = "SIMISA@@@@@@@@@@";
constexpr std::size_t kHeaderBytes = 16;  // the header and the sub-header, in characters

std::uint32_t ReadUint32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(u[0]) | (static_cast<std::uint32_t>(u[1]) << 8) |
         (static_cast<std::uint32_t>(u[2]) << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
}

// The 16 characters of an 8-bit or UTF-16 header at the start of `bytes`, as 8-bit text
// (a UTF-16 character above 127 becomes '?').
std::string HeaderText(std::string_view bytes, int unitBytes) {
  std::string text;
  for (std::size_t i = 0; i < kHeaderBytes; ++i) {
    const std::size_t at = i * static_cast<std::size_t>(unitBytes);
    const auto low = static_cast<unsigned char>(bytes[at]);
    const bool wide = unitBytes == 2 && bytes[at + 1] != 0;
    text += (wide || low > 127) ? '?' : static_cast<char>(low);
  }
  return text;
}

// Printable words for a header in an error message.
std::string Shown(const std::string& header) {
  std::string shown;
  for (char c : header) {
    shown += (c >= ' ' && c < 127) ? c : '?';
  }
  return "\"" + shown + "\"";
}

std::string Bytes(std::size_t n) {
  return std::to_string(n) + " bytes";
}

// Inflates the zlib stream `in`, which its header says holds `expected` bytes, into
// `out`; more than `expected` is an error.
void Inflate(std::string_view in, std::size_t expected, std::vector<char>& out) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    throw ShapeError("zlib could not start");
  }
  struct End {
    z_stream* s;
    ~End() { inflateEnd(s); }
  } end{&stream};

  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  stream.avail_in = static_cast<uInt>(in.size());
  // Room for one byte more than promised: inflating into it shows the stream is longer.
  // Deflate packs at most about 1032 bytes into one, so that much room is taken at once:
  // one allocation for an honest header, no more than the stream can give for a lying one.
  constexpr std::size_t kMostPerByte = 1032;
  const std::size_t room = expected + 1;
  out.resize(std::min(room, in.size() * kMostPerByte + 1024));
  std::size_t done = 0;
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + done);
    stream.avail_out = static_cast<uInt>(out.size() - done);
    const int result = inflate(&stream, Z_NO_FLUSH);
    done = out.size() - stream.avail_out;
    if (done > expected) {
      throw ShapeError("the compressed data inflates to more than the " + Bytes(expected) +
                       " its header gives");
    }
    if (result == Z_STREAM_END) {
      break;
    }
    if (result != Z_OK && result != Z_BUF_ERROR) {
      throw ShapeError(std::string("the compressed data is damaged (") +
                       (stream.msg != nullptr ? stream.msg : "zlib error") + ")");
    }
    if (stream.avail_out == 0) {
      out.resize(std::min(room, out.size() * 2));
    } else if (stream.avail_in == 0) {
      throw ShapeError("the compressed data ends before its stream does");
    }
  }
  out.resize(done);
}

}  // namespace

ShapeError::ShapeError(const std::string& cause)
    : std::runtime_error("the shape could not be read: " + cause), cause_(cause) {}

std::string_view ShapeFormName(ShapeForm form) {
  switch (form) {
    case ShapeForm::Text:
      return "text";
    case ShapeForm::Binary:
      return "binary";
    case ShapeForm::CompressedText:
      return "compressed text";
    case ShapeForm::CompressedBinary:
      return "compressed binary";
  }
  return "text";
}

ShapeBody OpenShapeBody(std::string_view bytes, const ShapeLimits& limits) {
  ShapeBody result;
  if (bytes.empty()) {
    throw ShapeError("the file is empty");
  }
  if (bytes.size() > limits.maxBytes) {
    throw ShapeError("the file is larger than " + Bytes(limits.maxBytes));
  }

  const bool unicode = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                       static_cast<unsigned char>(bytes[1]) == 0xFE;
  if (unicode) {
    bytes.remove_prefix(2);
  }
  const int unit = unicode ? 2 : 1;
  const std::size_t headerBytes = kHeaderBytes * static_cast<std::size_t>(unit);
  if (bytes.size() < headerBytes) {
    throw ShapeError("the file ends inside its header");
  }
  const std::string header = HeaderText(bytes, unit);
  const std::string_view rawHeader = bytes.substr(0, headerBytes);
  bytes.remove_prefix(headerBytes);

  std::string_view inner = bytes;
  bool compressed = false;
  if (!unicode && header.compare(0, kCompressedMagic.size(), kCompressedMagic) == 0) {
    // SIMISA@F, the inflated length, @@@@, then the zlib stream.
    const std::uint32_t length = ReadUint32(rawHeader.data() + 8);
    if (length > limits.maxBytes) {
      throw ShapeError("the compressed data would inflate to " + Bytes(length) +
                       ", more than the limit of " + Bytes(limits.maxBytes));
    }
    Inflate(bytes, length, result.inflated);
    inner = std::string_view(result.inflated.data(), result.inflated.size());
    compressed = true;
  } else if (header != kPlainMagic) {
    throw ShapeError("the header " + Shown(header) + " is not that of a shape file");
  }

  // Inside a compressed file the sub-header and what follows are 8-bit.
  const int innerUnit = compressed ? 1 : unit;
  if (inner.size() < kHeaderBytes * static_cast<std::size_t>(innerUnit)) {
    throw ShapeError("the file ends inside its sub-header");
  }
  const std::string subHeader = HeaderText(inner, innerUnit);
  inner.remove_prefix(kHeaderBytes * static_cast<std::size_t>(innerUnit));
  const char kind = subHeader[7];
  if (kind == 't') {
    result.form = compressed ? ShapeForm::CompressedText : ShapeForm::Text;
    result.unitBytes = innerUnit;
  } else if (kind == 'b' && innerUnit == 1) {
    result.form = compressed ? ShapeForm::CompressedBinary : ShapeForm::Binary;
  } else {
    throw ShapeError("the sub-header " + Shown(subHeader) + " says neither text nor binary");
  }
  result.body = inner;
  return result;
}

}  // namespace dravik
