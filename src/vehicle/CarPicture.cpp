/*
 * Turns the field values of a pair and an optional shape into a flat list of pixel primitives, and
 * writes such a list as SVG. DrawCar first collects the extents in metres, derives one scale from
 * them, places the two views, and only then adds items, because each item is converted to pixels
 * through its view as it is made. The order of the list is the painting order: silhouettes lie
 * beneath the outlines and the gravity cross comes last. CarPictureSvg needs nothing but the
 * finished picture.
 */
#include "vehicle/CarPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace dravik {

namespace {

constexpr double kMargin = 10;
constexpr double kLabelHeight = 16;
// The silhouette is filled in cells of this many pixels.
constexpr double kCell = 2;

struct Extent3 {
  double lower[3];
  double upper[3];
};

// The values of a group of three fields, when they are all there and numbers.
std::optional<std::array<double, 3>> Values(const FilePair& pair, FieldId x) {
  // One disabled or non-numeric field drops the whole group, as a box needs all three axes. An
  // out-of-range value is kept, so that its record can still be drawn, in red. An unfinished entry
  // such as "-" counts as 0 unless it is marked as not a number.
  std::array<double, 3> v{};
  for (int a = 0; a < 3; ++a) {
    const FieldModel& f = pair.Field(AxisOf(x, a));
    if (!f.Enabled() || f.GetMark() == Mark::NotANumber) {
      return std::nullopt;
    }
    v[static_cast<std::size_t>(a)] = static_cast<double>(f.Value());
  }
  return v;
}

// Each group is named by its X field, and AxisOf steps from there through the three axes. One
// field out of range is enough to colour the whole record.
bool AnyOutOfRange(const FilePair& pair, std::initializer_list<FieldId> groups) {
  for (FieldId x : groups) {
    for (int a = 0; a < 3; ++a) {
      if (pair.Field(AxisOf(x, a)).GetMark() == Mark::OutOfRange) {
        return true;
      }
    }
  }
  return false;
}

void Grow(Extent3& e, const Extent3& other) {
  for (int a = 0; a < 3; ++a) {
    e.lower[a] = std::min(e.lower[a], other.lower[a]);
    e.upper[a] = std::max(e.upper[a], other.upper[a]);
  }
}

// A rectangle in a view from two corners in metres, drawn with its colour.
PictureItem Rect(const PictureView& v, const char* role, double along1, double up1, double along2,
                 double up2, PictureColour colour, bool outOfRange, double lineWidth) {
  PictureItem item;
  item.kind = PictureItem::Kind::Rect;
  item.role = role;
  item.view = v.name;
  item.x1 = v.X(std::min(along1, along2));
  item.x2 = v.X(std::max(along1, along2));
  // Pixel y grows downward, so the greater height becomes the top edge. Sorting both pairs of
  // corners keeps width and height from going negative when a typed lower bound exceeds the upper
  // one.
  item.y1 = v.Y(std::max(up1, up2));
  item.y2 = v.Y(std::min(up1, up2));
  item.stroke = outOfRange ? kOutOfRangeColour : colour;
  item.lineWidth = lineWidth;
  item.outOfRange = outOfRange;
  return item;
}

PictureItem Line(const std::string& view, const char* role, double x1, double y1, double x2,
                 double y2, PictureColour colour, double lineWidth, bool outOfRange = false) {
  PictureItem item;
  item.kind = PictureItem::Kind::Line;
  item.role = role;
  item.view = view;
  item.x1 = x1;
  item.y1 = y1;
  item.x2 = x2;
  item.y2 = y2;
  item.stroke = outOfRange ? kOutOfRangeColour : colour;
  item.lineWidth = lineWidth;
  item.outOfRange = outOfRange;
  return item;
}

PictureItem Text(const std::string& view, double x, double y, std::string text,
                 PictureColour colour) {
  PictureItem item;
  item.kind = PictureItem::Kind::Text;
  item.role = "label";
  item.view = view;
  item.x1 = x;
  item.y1 = y;
  item.stroke = colour;
  item.text = std::move(text);
  return item;
}

// The silhouette of the triangles in a view: each cell whose centre a projected triangle
// covers (or which holds one of its corners) is filled; the filled cells of a row are
// merged into rectangles.
void Silhouette(const PictureView& v, const ShapeTriangles& triangles, int upAxis,
                std::vector<PictureItem>& items) {
  // Rounding up lets a partial cell at the right or bottom edge count; a view without area gets no
  // silhouette.
  const int columns = static_cast<int>(std::ceil(v.width / kCell));
  const int rows = static_cast<int>(std::ceil(v.height / kCell));
  if (columns <= 0 || rows <= 0) {
    return;
  }
  std::vector<char> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
  auto mark = [&](int c, int r) {
    // The views are capped in metres, so corners of a large shape can fall outside the grid; they
    // are dropped here rather than written past the vector.
    if (c >= 0 && c < columns && r >= 0 && r < rows) {
      cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
            static_cast<std::size_t>(c)] = 1;
    }
  };
  for (const auto& t : triangles.triangles) {
    double px[3];
    double py[3];
    for (int k = 0; k < 3; ++k) {
      // A triangle is nine numbers, X, Y, Z for each corner. Offset 2 is Z, which runs across in
      // both views, and upAxis picks Y (1) or X (0). The results are in cells relative to the
      // view's corner, not in pixels.
      px[k] = (v.X(t[static_cast<std::size_t>(k * 3 + 2)]) - v.left) / kCell;
      py[k] = (v.Y(t[static_cast<std::size_t>(k * 3 + upAxis)]) - v.top) / kCell;
      // Marking the corners keeps triangles visible that are too small or too thin to cover a
      // cell's centre.
      mark(static_cast<int>(std::floor(px[k])), static_cast<int>(std::floor(py[k])));
    }
    // Twice the signed area, in cells. A triangle seen edge-on has almost none, and dividing by it
    // below would be meaningless, so only its corners stay marked.
    const double area = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
    if (std::abs(area) < 1e-12) {
      continue;
    }
    // Only the triangle's bounding box, cut to the grid, is tested.
    const int c0 = std::max(0, static_cast<int>(std::floor(std::min({px[0], px[1], px[2]}))));
    const int c1 =
        std::min(columns - 1, static_cast<int>(std::ceil(std::max({px[0], px[1], px[2]}))));
    const int r0 = std::max(0, static_cast<int>(std::floor(std::min({py[0], py[1], py[2]}))));
    const int r1 = std::min(rows - 1, static_cast<int>(std::ceil(std::max({py[0], py[1], py[2]}))));
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        const double x = c + 0.5;
        const double y = r + 0.5;
        double w[3];
        for (int k = 0; k < 3; ++k) {
          const int i = (k + 1) % 3;
          const int j = (k + 2) % 3;
          // The weight of corner k is the area spanned by the centre and the opposite edge, over
          // the whole area. Dividing by the signed area makes the winding irrelevant. For corners
          // (0,0), (4,0), (0,4) the area is 16; the centre (1.5,1.5) gives 0.25, 0.375, 0.375 and
          // is inside, while (3.5,3.5) gives -0.75 first and is outside.
          w[k] = ((px[j] - px[i]) * (y - py[i]) - (py[j] - py[i]) * (x - px[i])) / area;
        }
        if (w[0] >= 0 && w[1] >= 0 && w[2] >= 0) {
          mark(c, r);
        }
      }
    }
  }
  for (int r = 0; r < rows; ++r) {
    int c = 0;
    while (c < columns) {
      if (cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
                static_cast<std::size_t>(c)] == 0) {
        ++c;
        continue;
      }
      // The run covers start up to but not including c. With the view's left at 10, filled cells 3
      // to 5 give start 3 and c 6, hence a rectangle from x = 16 to 22, one cell high.
      const int start = c;
      while (c < columns && cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
                                  static_cast<std::size_t>(c)] != 0) {
        ++c;
      }
      PictureItem item;
      item.kind = PictureItem::Kind::Rect;
      item.role = "silhouette";
      item.view = v.name;
      item.x1 = v.left + start * kCell;
      item.x2 = v.left + c * kCell;
      item.y1 = v.top + r * kCell;
      item.y2 = v.top + (r + 1) * kCell;
      // Without an outline the stacked rows join into one even area.
      item.stroked = false;
      item.filled = true;
      item.fill = kSilhouetteColour;
      items.push_back(item);
    }
  }
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string Hex(PictureColour c) {
  // Exactly "#", six digits and the terminating zero: {0, 70, 200} gives "#0046c8".
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// Works character by character on the input, so the ampersand of an inserted entity is not escaped
// again.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

CarPicture DrawCar(const FilePair& pair, const ShapeExtent* extent, const ShapeTriangles* triangles,
                   double width, double height) {
  CarPicture picture;
  picture.width = width;
  picture.height = height;

  const auto size = Values(pair, FieldId::CarSizeX);
  const auto inertia = Values(pair, FieldId::ITX);
  const auto gravity = Values(pair, FieldId::COGX);
  const auto lower = Values(pair, FieldId::BoxLowerX);
  const auto upper = Values(pair, FieldId::BoxUpperX);
  const bool haveGravity = gravity.has_value();
  // Without a usable centre of gravity the inertia box is centred on the origin and no cross is
  // drawn.
  const std::array<double, 3> cog = gravity.value_or(std::array<double, 3>{0, 0, 0});

  // What the views must hold: the rail, and every record and the shape.
  Extent3 world{{-1, 0, -1}, {1, 1, 1}};
  // The size envelope is centred on X and Z but stands on Y = 0, as it is drawn below.
  if (pair.Loaded && size) {
    Grow(world,
         {{-(*size)[0] / 2, 0, -(*size)[2] / 2}, {(*size)[0] / 2, (*size)[1], (*size)[2] / 2}});
  }
  if (pair.Loaded && lower && upper) {
    Grow(world, {{(*lower)[0], (*lower)[1], (*lower)[2]}, {(*upper)[0], (*upper)[1], (*upper)[2]}});
  }
  if (pair.Loaded && inertia) {
    Grow(world,
         {{cog[0] - (*inertia)[0] / 2, cog[1] - (*inertia)[1] / 2, cog[2] - (*inertia)[2] / 2},
          {cog[0] + (*inertia)[0] / 2, cog[1] + (*inertia)[1] / 2, cog[2] + (*inertia)[2] / 2}});
  }
  if (extent != nullptr) {
    Grow(world, {{extent->lower.x, extent->lower.y, extent->lower.z},
                 {extent->upper.x, extent->upper.y, extent->upper.z}});
  }
  // Values typed far out would shrink the car to a dot: the views hold at most 200 m.
  for (int a = 0; a < 3; ++a) {
    // The starting extents reach at least from -1 to 1 (0 to 1 in Y), so after the cap and the 0.3
    // m border no span can be zero. A car length of 500 gives -250 to 250, cut to -100.3 to 100.3.
    world.lower[a] = std::max(world.lower[a], -100.0) - 0.3;
    world.upper[a] = std::min(world.upper[a], 100.0) + 0.3;
  }
  const double along = world.upper[2] - world.lower[2];
  const double sideUp = world.upper[1] - world.lower[1];
  const double topUp = world.upper[0] - world.lower[0];
  // The height left for both views once the margins and one label strip above each view are taken
  // off.
  const double drawable = height - 2 * kMargin - 2 * kLabelHeight;
  // The tighter direction decides. For an empty 400 by 300 picture the spans are 2.6 across and
  // 1.6 + 2.6 up, so 380 / 2.6 = 146 loses to 248 / 4.2 = 59 pixels per metre. The floor keeps the
  // scale positive when the picture is smaller than its margins.
  const double scale =
      std::max(1e-3, std::min((width - 2 * kMargin) / along, drawable / (sideUp + topUp)));

  PictureView& side = picture.side;
  side.name = "side";
  side.left = kMargin;
  side.top = kMargin + kLabelHeight;
  side.width = width - 2 * kMargin;
  side.height = sideUp * scale;
  side.scale = scale;
  // Centres the span in the view and then shifts by the lower bound, so that X(world.lower[2]) is
  // the left end of the centred span.
  side.originX = side.left + (side.width - along * scale) / 2 - world.lower[2] * scale;
  side.originY = side.top + world.upper[1] * scale;

  PictureView& top = picture.top;
  // Copying the side view shares its scale and originX, so a given Z stands at the same x in both
  // views. The name and the vertical placement must be replaced afterwards.
  top = side;
  top.name = "top";
  top.top = side.top + side.height + kLabelHeight;
  top.height = topUp * scale;
  top.originY = top.top + world.upper[0] * scale;

  std::vector<PictureItem>& items = picture.items;
  items.push_back(
      Text("side", side.left, side.top - 4, "side view (front to the right)", kRailColour));
  items.push_back(Text("top", top.left, top.top - 4, "top view", kRailColour));
  // The triangles are drawn only with an extent, since it is the extent that made room for them in
  // the world.
  if (extent != nullptr && triangles != nullptr) {
    Silhouette(side, *triangles, 1, items);
    Silhouette(top, *triangles, 0, items);
  }
  items.push_back(Line("side", "rail", side.left, side.Y(0), side.left + side.width, side.Y(0),
                       kRailColour, 1));
  // Without a loaded pair the picture ends with the labels, the rail and a shape's silhouettes.
  if (!pair.Loaded) {
    return picture;
  }

  if (size) {
    const bool red = AnyOutOfRange(pair, {FieldId::CarSizeX});
    const double halfZ = (*size)[2] / 2;
    items.push_back(Rect(side, "size", -halfZ, 0, halfZ, (*size)[1], kSizeColour, red, 1.5));
    items.push_back(
        Rect(top, "size", -halfZ, -(*size)[0] / 2, halfZ, (*size)[0] / 2, kSizeColour, red, 1.5));
  }
  if (inertia) {
    const bool red = AnyOutOfRange(pair, {FieldId::ITX});
    const auto& it = *inertia;
    items.push_back(Rect(side, "inertia", cog[2] - it[2] / 2, cog[1] - it[1] / 2,
                         cog[2] + it[2] / 2, cog[1] + it[1] / 2, kInertiaColour, red, 1));
    items.push_back(Rect(top, "inertia", cog[2] - it[2] / 2, cog[0] - it[0] / 2, cog[2] + it[2] / 2,
                         cog[0] + it[0] / 2, kInertiaColour, red, 1));
  }
  if (lower && upper) {
    // The box's size fields count too: a size out of range reddens the box although only its two
    // corners are drawn.
    const bool red =
        AnyOutOfRange(pair, {FieldId::BoxLowerX, FieldId::BoxUpperX, FieldId::BoxSizeX});
    items.push_back(
        Rect(side, "box", (*lower)[2], (*lower)[1], (*upper)[2], (*upper)[1], kBoxColour, red, 2));
    items.push_back(
        Rect(top, "box", (*lower)[2], (*lower)[0], (*upper)[2], (*upper)[0], kBoxColour, red, 2));
  }
  if (haveGravity) {
    const bool red = AnyOutOfRange(pair, {FieldId::COGX});
    // In pixels, not metres, so the cross keeps its size at any scale.
    constexpr double kArm = 6;
    for (const PictureView* v : {&side, &top}) {
      const double x = v->X(cog[2]);
      // Both views share Z across; the side view takes Y as its height and the top view X.
      const double y = v->Y(v == &side ? cog[1] : cog[0]);
      items.push_back(Line(v->name, "gravity", x - kArm, y, x + kArm, y, kGravityColour, 1.5, red));
      items.push_back(Line(v->name, "gravity", x, y - kArm, x, y + kArm, kGravityColour, 1.5, red));
    }
  }
  return picture;
}

std::string CarPictureSvg(const CarPicture& p) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(p.width) + "\" height=\"" +
         Number(p.height) + "\" viewBox=\"0 0 " + Number(p.width) + " " + Number(p.height) +
         "\">\n";
  // SVG has no background of its own, so a white one goes in before the items.
  svg += "<rect class=\"background\" x=\"0\" y=\"0\" width=\"" + Number(p.width) + "\" height=\"" +
         Number(p.height) + "\" fill=\"#ffffff\"/>\n";
  for (const PictureItem& item : p.items) {
    const std::string cls = "class=\"" + item.role + (item.outOfRange ? " out-of-range" : "") +
                            "\" data-view=\"" + item.view + "\"";
    // A fill-only item gets no stroke attributes, and SVG then draws no outline.
    const std::string stroke =
        item.stroked
            ? " stroke=\"" + Hex(item.stroke) + "\" stroke-width=\"" + Number(item.lineWidth) + "\""
            : "";
    switch (item.kind) {
      case PictureItem::Kind::Rect:
        svg += "<rect " + cls + " x=\"" + Number(item.x1) + "\" y=\"" + Number(item.y1) +
               "\" width=\"" + Number(item.x2 - item.x1) + "\" height=\"" +
               Number(item.y2 - item.y1) + "\" fill=\"" +
               (item.filled ? Hex(item.fill) : std::string("none")) + "\"" + stroke + "/>\n";
        break;
      case PictureItem::Kind::Line:
        svg += "<line " + cls + " x1=\"" + Number(item.x1) + "\" y1=\"" + Number(item.y1) +
               "\" x2=\"" + Number(item.x2) + "\" y2=\"" + Number(item.y2) + "\"" + stroke + "/>\n";
        break;
      case PictureItem::Kind::Text:
        // Text is coloured through fill, so the item's stroke colour is written there.
        svg += "<text " + cls + " x=\"" + Number(item.x1) + "\" y=\"" + Number(item.y1) +
               "\" font-family=\"sans-serif\" font-size=\"11\" fill=\"" + Hex(item.stroke) + "\">" +
               Escaped(item.text) + "</text>\n";
        break;
    }
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace dravik
