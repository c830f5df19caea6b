/*
 * Draws the demo pictures into images in code. A Canvas fills rectangles, ellipses, round-ended
 * strokes and fading glows, testing each pixel's centre; the builders draw shapes back to front,
 * later ones covering earlier ones, and Outline then rings the opaque shapes. Left frames are
 * mirrored right ones. Backgrounds share one landscape painter and a seeded Scatter, so the output
 * repeats as long as the scatter calls keep their order.
 */
#include "sample/demo/demo_pictures.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace moz {

namespace {

// Drawing with plain shapes; a pixel belongs to a shape when its centre does, and everything is
// clipped to the picture. Figures are drawn without blending so that no edge pixel becomes a
// mixture with the transparent colour.
class Canvas {
 public:
  explicit Canvas(Image& image) : image_(image) {}

  void Set(int x, int y, Colour c) {
    // Points outside the picture are dropped, so any shape may reach past the edges.
    if (image_.Contains(x, y)) image_.Row(y)[x] = static_cast<uint32_t>(c);
  }
  Colour At(int x, int y) const { return image_.At(x, y); }
  int Width() const { return image_.width; }
  int Height() const { return image_.height; }

  // Columns x0 to x1 - 1, rows y0 to y1 - 1.
  void Fill(int x0, int y0, int x1, int y1, Colour c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, c);
  }

  void Ellipse(double cx, double cy, double rx, double ry, Colour c) {
    ForEachPixelNear(cx, cy, rx, ry, [&](int x, int y, double px, double py) {
      // E.g. centre x 16 and rx 1.9: column 17 (centre 17.5) gives dx about 0.79 and is inside,
      // column 18 (centre 18.5) gives about 1.32 and is not.
      const double dx = (px - cx) / rx;
      const double dy = (py - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) Set(x, y, c);
    });
  }

  // A stroke with round ends, as an arm or a leg.
  void Limb(double x0, double y0, double x1, double y1, double radius, Colour c) {
    const double cx = (x0 + x1) / 2;
    const double cy = (y0 + y1) / 2;
    // The segment's box widened by the radius holds every pixel within reach, so only those pixels
    // are tested.
    const double reach_x = std::abs(x1 - x0) / 2 + radius;
    const double reach_y = std::abs(y1 - y0) / 2 + radius;
    ForEachPixelNear(cx, cy, reach_x, reach_y, [&](int x, int y, double px, double py) {
      if (DistanceToSegment(px, py, x0, y0, x1, y1) <= radius) Set(x, y, c);
    });
  }

  // Mixes `c` into the pixel by `alpha`, 0 to 1.
  void Blend(int x, int y, Colour c, double alpha) {
    // Outside pixels and alpha of zero or less change nothing; alpha above 1 counts as 1, giving
    // exactly `c`.
    if (!image_.Contains(x, y) || alpha <= 0) return;
    alpha = std::min(alpha, 1.0);
    const Colour old = At(x, y);
    // Each channel moves towards `c` by `alpha`, rounded: red 100 towards 200 at alpha 0.45 gives
    // 145.
    auto mix = [&](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * alpha)); };
    Set(x, y, Rgb(mix(RedOf(old), RedOf(c)), mix(GreenOf(old), GreenOf(c)), mix(BlueOf(old), BlueOf(c))));
  }

  // A soft round glow fading out from radius `inner` to `outer`.
  void Glow(double cx, double cy, double inner, double outer, Colour c, double strength) {
    ForEachPixelNear(cx, cy, outer, outer, [&](int x, int y, double px, double py) {
      const double d = std::hypot(px - cx, py - cy);
      // Strength falls linearly from `strength` at `inner` to nothing at `outer`: inner 22, outer
      // 60, strength 0.7 gives 0.35 at distance 41. Pixels within `inner` are left for a disc
      // drawn afterwards.
      if (d > inner && d < outer) Blend(x, y, c, strength * (outer - d) / (outer - inner));
    });
  }

 private:
  // Visits pixels from floor(c - r) to ceil(c + r) in each axis, ends included and clipped to the
  // picture, passing their centres: cx 8.5 with rx 1.9 gives columns 6 to 11.
  template <typename Visit>
  void ForEachPixelNear(double cx, double cy, double rx, double ry, Visit visit) {
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - rx)));
    const int x1 = std::min(Width() - 1, static_cast<int>(std::ceil(cx + rx)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - ry)));
    const int y1 = std::min(Height() - 1, static_cast<int>(std::ceil(cy + ry)));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) visit(x, y, x + 0.5, y + 0.5);
  }

  static double DistanceToSegment(double px, double py, double x0, double y0, double x1, double y1) {
    const double vx = x1 - x0;
    const double vy = y1 - y0;
    const double length2 = vx * vx + vy * vy;
    // Clamping to the ends measures points beyond an end to that end point, which makes the round
    // caps; a zero-length segment counts as one point.
    const double t = length2 == 0 ? 0 : std::clamp(((px - x0) * vx + (py - y0) * vy) / length2, 0.0, 1.0);
    return std::hypot(px - (x0 + t * vx), py - (y0 + t * vy));
  }

  Image& image_;
};

// Channels are rounded with halves away from zero: 95 to 200 at t 0.5 gives 148.
Colour Lerp(Colour a, Colour b, double t) {
  auto mix = [&](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return Rgb(mix(RedOf(a), RedOf(b)), mix(GreenOf(a), GreenOf(b)), mix(BlueOf(a), BlueOf(b)));
}

// A dark line around every shape, drawn on the transparent pixels that touch it: the figures
// then stand out on any background.
void Outline(Image& image, Colour line) {
  // Tests read this copy: otherwise each new line pixel would qualify its right and lower
  // neighbours in turn, and the line would spread across the transparent area.
  const Image before = image;
  // Pixels outside the picture count as transparent, so a shape touching the picture's edge gets
  // no line along it.
  auto opaque = [&](int x, int y) { return before.Contains(x, y) && before.At(x, y) != kDemoTransparent; };
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if (opaque(x, y)) continue;
      if (opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1)) {
        image.Row(y)[x] = static_cast<uint32_t>(line);
      }
    }
}

Image Mirrored(const Image& image) {
  Image out = image;
  // Column x goes to width - 1 - x: in a 32-wide frame, column 20 becomes 11.
  for (int y = 0; y < image.height; ++y) std::reverse(out.Row(y), out.Row(y) + out.width);
  return out;
}

// The figure's colours.
constexpr Colour kSkin = Rgb(250, 208, 170);
constexpr Colour kSkinShade = Rgb(225, 175, 140);
constexpr Colour kHair = Rgb(95, 55, 30);
constexpr Colour kEye = Rgb(25, 25, 40);
constexpr Colour kMouth = Rgb(200, 90, 90);
constexpr Colour kShirt = Rgb(45, 120, 210);
constexpr Colour kShirtShade = Rgb(32, 90, 165);
constexpr Colour kBelt = Rgb(75, 48, 28);
constexpr Colour kTrousers = Rgb(60, 64, 96);
constexpr Colour kTrousersShade = Rgb(42, 45, 70);
constexpr Colour kShoe = Rgb(70, 40, 22);
constexpr Colour kFigureLine = Rgb(40, 28, 30);

// Facing the viewer ("Fow") or away from it ("Back"). Frames 2 and 4 lift one leg each and
// raise the body a pixel, as a step does; the arms swing against the legs.
Image FrontFigure(int frame, bool from_behind) {
  Image image(kDemoCharaWidth, kDemoCharaHeight, kDemoTransparent);
  Canvas c(image);
  // A lifted leg is 3 rows shorter and its shoe 3 rows higher: in frame 2 the left trouser fills
  // rows 33 to 40 and its shoe rows 40 to 43.
  const int lift_left = frame == 2 ? 3 : 0;
  const int lift_right = frame == 4 ? 3 : 0;
  const int bob = (frame == 2 || frame == 4) ? -1 : 0;
  const int swing_left = frame == 2 ? -1 : frame == 4 ? 1 : 0;
  const int swing_right = -swing_left;

  // Legs and shoes.
  c.Fill(11, 33, 15, 44 - lift_left, kTrousers);
  c.Fill(17, 33, 21, 44 - lift_right, kTrousersShade);
  c.Fill(10, 43 - lift_left, 16, 47 - lift_left, kShoe);
  c.Fill(16, 43 - lift_right, 22, 47 - lift_right, kShoe);
  // Arms, then the body over their tops.
  c.Fill(7, 20 + bob, 10, 29 + bob + swing_left, kShirt);
  c.Fill(22, 20 + bob, 25, 29 + bob + swing_right, kShirtShade);
  c.Ellipse(8.5, 30 + bob + swing_left, 1.9, 1.9, kSkin);
  c.Ellipse(23.5, 30 + bob + swing_right, 1.9, 1.9, kSkinShade);
  // The body's bottom and the belt do not bob, so a bob stretches the body by a row rather than
  // moving the waist.
  c.Fill(10, 19 + bob, 22, 31, kShirt);
  c.Fill(19, 19 + bob, 22, 31, kShirtShade);
  c.Ellipse(10.5, 21 + bob, 2.6, 2.6, kShirt);
  c.Ellipse(21.5, 21 + bob, 2.6, 2.6, kShirtShade);
  c.Fill(10, 31, 22, 33, kBelt);
  c.Fill(14, 17 + bob, 18, 20 + bob, kSkinShade);  // neck
  // Head.
  if (from_behind) {
    c.Ellipse(16, 10 + bob, 7.6, 7.6, kHair);
    c.Fill(13, 16 + bob, 19, 18 + bob, kHair);
  } else {
    c.Ellipse(16, 9.5 + bob, 7.6, 7.2, kHair);
    c.Ellipse(16, 12.5 + bob, 6.1, 5.2, kSkin);
    c.Ellipse(16, 7.2 + bob, 7.0, 3.0, kHair);  // fringe
    c.Fill(13, 12 + bob, 14, 14 + bob, kEye);
    c.Fill(18, 12 + bob, 19, 14 + bob, kEye);
    c.Fill(15, 15 + bob, 17, 16 + bob, kMouth);
  }
  Outline(image, kFigureLine);
  return image;
}

// Facing right. Frames 1 and 3 are full strides with one or the other leg in front; frames 2
// and 4 pass the legs, one knee bent.
Image SideFigure(int frame) {
  Image image(kDemoCharaWidth, kDemoCharaHeight, kDemoTransparent);
  Canvas c(image);
  const double stride = frame == 1 ? 1 : frame == 3 ? -1 : 0;  // +1: near leg in front
  const int bob = (frame == 2 || frame == 4) ? -1 : 0;
  const double near_lift = frame == 2 ? 2 : 0;
  const double far_lift = frame == 4 ? 2 : 0;
  // A leg runs from the hip at (16, 33) to its foot, over a shoe seven columns wide (fx - 3 to fx
  // + 3), three rows tall when lifted and four otherwise.
  auto leg = [&](double foot_x, double lift, Colour trousers) {
    c.Limb(16, 33, foot_x, 42 - lift, 2.4, trousers);
    const int fx = static_cast<int>(std::lround(foot_x));
    const int fy = static_cast<int>(std::lround(43 - lift));
    c.Fill(fx - 3, fy, fx + 4, fy + 4 - static_cast<int>(lift > 0), kShoe);
  };

  c.Limb(16, 21 + bob, 16 + 4 * stride, 28 + bob, 1.7, kShirtShade);  // far arm swings with the near leg
  // Feet stand 5 columns either side of the hip in a stride, and a lifted foot sits half its lift
  // further back: frame 1 puts the far foot at x 11 and the near one at 21.
  leg(16 - 5 * stride - far_lift / 2, far_lift, kTrousersShade);
  c.Fill(12, 19 + bob, 21, 31, kShirt);
  c.Fill(12, 19 + bob, 14, 31, kShirtShade);
  c.Fill(12, 31, 21, 33, kBelt);
  leg(16 + 5 * stride - near_lift / 2, near_lift, kTrousers);
  c.Limb(16.5, 21 + bob, 16.5 - 4 * stride, 28 + bob, 1.8, kShirt);
  c.Ellipse(16.5 - 4 * stride, 29.5 + bob, 1.9, 1.9, kSkin);
  c.Fill(15, 17 + bob, 19, 20 + bob, kSkinShade);  // neck
  // Head: hair at the back, the face looking right.
  c.Ellipse(15, 9.5 + bob, 7.4, 7.2, kHair);
  c.Ellipse(18, 12.2 + bob, 5.4, 5.0, kSkin);
  c.Ellipse(14.5, 7.6 + bob, 7.0, 4.2, kHair);
  c.Fill(14, 11 + bob, 16, 14 + bob, kSkinShade);  // ear
  c.Fill(20, 11 + bob, 21, 13 + bob, kEye);
  // The face ellipse ends at x 23.4 and this pixel's centre is 23.5, so it stands one pixel out
  // from the face and is outlined with it.
  c.Set(23, 13 + bob, kSkin);  // nose
  c.Fill(20, 15 + bob, 22, 16 + bob, kMouth);
  Outline(image, kFigureLine);
  return image;
}

// Deterministic scatter of points, the same in every build.
class Scatter {
 public:
  explicit Scatter(uint32_t seed) : engine_(seed) {}
  // The engine's output modulo `limit`, 0 to limit - 1; `limit` must be above zero.
  int Below(int limit) { return static_cast<int>(engine_() % static_cast<uint32_t>(limit)); }
  double Unit() { return static_cast<double>(engine_() % 10000) / 10000.0; }

 private:
  // std::minstd_rand is fully specified by the C++ standard, so a seed gives the same sequence
  // with any standard library.
  std::minstd_rand engine_;
};

Image Tree() {
  Image image(kDemoTreeWidth, kDemoTreeHeight, kDemoTransparent);
  Canvas c(image);
  constexpr Colour kBark = Rgb(118, 78, 42);
  constexpr Colour kBarkShade = Rgb(86, 56, 30);
  constexpr Colour kBarkLight = Rgb(150, 105, 60);
  constexpr Colour kLeafDark = Rgb(34, 105, 45);
  constexpr Colour kLeaf = Rgb(55, 140, 55);
  constexpr Colour kLeafLight = Rgb(100, 178, 78);
  constexpr Colour kApple = Rgb(215, 40, 40);

  // Trunk, widening into roots at the foot.
  for (int y = 56; y < kDemoTreeHeight; ++y) {
    // Half-width 6.5 down to row 94, then 0.55 more a row: row 110 gives 15.3 and fills columns 33
    // to 62.
    const double half = 6.5 + (y > 94 ? (y - 94) * 0.55 : 0);
    const int x0 = static_cast<int>(std::lround(48 - half));
    const int x1 = static_cast<int>(std::lround(48 + half));
    c.Fill(x0, y, x1, y + 1, kBark);
    c.Fill(x0, y, x0 + static_cast<int>(half * 0.6), y + 1, kBarkShade);
    c.Set(x1 - 3, y, kBarkLight);
  }
  for (const int x : {44, 50}) c.Fill(x, 74, x + 1, 88, kBarkShade);
  c.Limb(47, 72, 30, 52, 3.2, kBark);
  c.Limb(49, 66, 66, 46, 3.0, kBark);

  // Crown: overlapping rounds, each lit from the upper left.
  struct Round {
    double x, y, rx, ry;
  };
  const Round crown[] = {{48, 38, 30, 27}, {24, 50, 20, 15}, {72, 50, 20, 15},
                         {34, 22, 18, 16}, {62, 22, 18, 16}, {48, 13, 16, 12}};
  // All rounds get one shade before any gets the next, smaller and shifted up and left, so no
  // lighter patch is hidden by a neighbour's darker round.
  for (const Round& r : crown) c.Ellipse(r.x, r.y, r.rx, r.ry, kLeafDark);
  for (const Round& r : crown) c.Ellipse(r.x - 3, r.y - 3, r.rx - 5, r.ry - 5, kLeaf);
  for (const Round& r : crown) c.Ellipse(r.x - 6, r.y - 6, r.rx - 12, r.ry - 10, kLeafLight);
  Scatter leaves(7);
  // Random points in the top 66 rows darken leaf pixels a shade, light to medium and medium to
  // dark; points on bark, dark leaf or transparency change nothing.
  for (int i = 0; i < 260; ++i) {
    const int x = leaves.Below(kDemoTreeWidth);
    const int y = leaves.Below(66);
    const Colour here = c.At(x, y);
    if (here == kLeaf || here == kLeafLight) c.Set(x, y, here == kLeaf ? kLeafDark : kLeaf);
  }
  for (const auto& [x, y] : {std::pair{30, 44}, {61, 30}, {72, 55}, {40, 58}, {55, 48}, {22, 34}}) {
    c.Ellipse(x + 0.5, y + 0.5, 2.4, 2.4, kApple);
    c.Set(x - 1, y - 1, Rgb(255, 170, 160));
  }
  Outline(image, Rgb(30, 45, 25));
  return image;
}

struct Landscape {
  Colour sky_top, sky_horizon, hills, grass_near_horizon, grass_front, tuft_dark, tuft_light;
};

// Draws from the caller's scatter, so the points a caller scatters afterwards depend on these 900
// tufts having been drawn first.
void PaintLandscape(Canvas& c, const Landscape& l, int horizon, Scatter& scatter) {
  // t runs from 0 to (horizon - 1) / horizon, so sky_horizon itself is never reached;
  // NightBackground recomputes this same colour to find uncovered sky.
  for (int y = 0; y < horizon; ++y) c.Fill(0, y, c.Width(), y + 1, Lerp(l.sky_top, l.sky_horizon, double(y) / horizon));
  const double w = c.Width();
  // Hills are ellipses centred below the horizon; the grass rows painted next cover everything
  // from the horizon down, leaving only their caps.
  c.Ellipse(w * 0.15, horizon + 12, w * 0.30, 48, l.hills);
  c.Ellipse(w * 0.62, horizon + 18, w * 0.36, 58, l.hills);
  c.Ellipse(w * 1.00, horizon + 6, w * 0.25, 40, l.hills);
  const int depth = c.Height() - horizon;
  for (int y = horizon; y < c.Height(); ++y) {
    c.Fill(0, y, c.Width(), y + 1, Lerp(l.grass_near_horizon, l.grass_front, double(y - horizon) / depth));
  }
  // Tufts, larger and denser towards the viewer.
  for (int i = 0; i < 900; ++i) {
    // The square root of a uniform value leans towards 1, so more tufts fall near the bottom;
    // since Unit stays below 1, size is 1 to 3.
    const double t = std::sqrt(scatter.Unit());
    const int y = horizon + 4 + static_cast<int>(t * (depth - 5));
    const int x = scatter.Below(c.Width());
    const int size = 1 + static_cast<int>(t * 3);
    const Colour tuft = scatter.Below(3) == 0 ? l.tuft_light : l.tuft_dark;
    for (int k = 0; k < size; ++k) {
      // Row k up holds x - k / 2 and x + 1 + k / 2, so a size-3 tuft is a small V: two rows at x
      // and x + 1, then x - 1 and x + 2.
      c.Set(x - k / 2, y - k, tuft);
      c.Set(x + 1 + k / 2, y - k, tuft);
    }
  }
}

Image DayBackground(int32_t width, int32_t height) {
  // The sky and grass rows together cover every pixel, so the image's initial colour never shows.
  Image image(width, height);
  Canvas c(image);
  const int horizon = height * 58 / 100;
  Scatter scatter(11);
  PaintLandscape(c, {Rgb(95, 160, 235), Rgb(200, 228, 250), Rgb(120, 178, 125), Rgb(140, 200, 95), Rgb(72, 148, 52),
                     Rgb(58, 122, 40), Rgb(170, 215, 110)},
                 horizon, scatter);
  // The glow skips the sun's radius, which the sun disc then fills.
  c.Glow(80, 62, 22, 60, Rgb(255, 250, 215), 0.7);
  c.Ellipse(80, 62, 22, 22, Rgb(255, 236, 140));
  for (const auto& [x, y] : {std::pair{230.0, 72.0}, {430.0, 44.0}, {545.0, 112.0}}) {
    for (const double dy : {3.0, 0.0}) {  // a grey underside, then the white cloud over it
      const Colour colour = dy > 0 ? Rgb(215, 225, 240) : Rgb(255, 255, 255);
      c.Ellipse(x - 22, y + dy, 18, 11, colour);
      c.Ellipse(x, y - 8 + dy, 22, 15, colour);
      c.Ellipse(x + 22, y + dy, 18, 11, colour);
      c.Ellipse(x, y + 3 + dy, 36, 10, colour);
    }
  }
  const Colour flowers[] = {Rgb(255, 255, 255), Rgb(255, 220, 60), Rgb(255, 150, 190)};
  for (int i = 0; i < 70; ++i) {
    const int x = scatter.Below(width);
    // Flowers start 20 rows below the horizon: with 399 rows and horizon 231, y runs from 251 to
    // 396.
    const int y = horizon + 20 + scatter.Below(height - horizon - 22);
    c.Fill(x, y, x + 2, y + 2, flowers[scatter.Below(3)]);
  }
  return image;
}

Image NightBackground(int32_t width, int32_t height) {
  Image image(width, height);
  Canvas c(image);
  const int horizon = height * 58 / 100;
  Scatter scatter(23);
  const Colour sky_top = Rgb(8, 12, 40);
  const Colour sky_horizon = Rgb(32, 42, 88);
  PaintLandscape(c, {sky_top, sky_horizon, Rgb(20, 34, 44), Rgb(26, 58, 40), Rgb(12, 34, 22), Rgb(8, 24, 16),
                     Rgb(40, 80, 52)},
                 horizon, scatter);
  for (int i = 0; i < 180; ++i) {
    const int x = scatter.Below(width);
    const int y = scatter.Below(horizon - 30);
    // Only a pixel still holding its row's exact gradient colour is uncovered sky, so a hill cap
    // or an earlier star rejects the point.
    if (c.At(x, y) != Lerp(sky_top, sky_horizon, double(y) / horizon)) continue;  // behind a hill
    const double bright = 0.4 + 0.6 * scatter.Unit();
    c.Blend(x, y, Rgb(255, 255, 225), bright);
    // With brightness 0.4 + 0.6 u, only u above about 0.83, roughly one star in six, gets the
    // four-pixel cross.
    if (bright > 0.9) {
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) c.Blend(x + dx, y + dy, Rgb(255, 255, 225), 0.45);
    }
  }
  // A full moon with a few darker seas.
  const double mx = width * 0.78;
  const double my = 70;
  // Drawn after the stars, the moon disc covers any star behind it.
  c.Glow(mx, my, 20, 56, Rgb(190, 200, 255), 0.35);
  c.Ellipse(mx, my, 20, 20, Rgb(250, 245, 205));
  c.Ellipse(mx - 6, my - 5, 6, 5, Rgb(228, 222, 188));
  c.Ellipse(mx + 7, my + 2, 5, 7, Rgb(228, 222, 188));
  c.Ellipse(mx - 2, my + 10, 4, 3, Rgb(232, 226, 192));
  for (int i = 0; i < 14; ++i) {  // fireflies over the grass
    const int x = scatter.Below(width);
    const int y = horizon + 10 + scatter.Below(height - horizon - 20);
    c.Glow(x + 0.5, y + 0.5, 0.5, 5, Rgb(220, 240, 110), 0.5);
    c.Set(x, y, Rgb(240, 255, 150));
  }
  return image;
}

}  // namespace

// The vector's order is the order SaveDemoSheet adds the records: Right, Left, Fow, Back, frames 1
// to 4 each, then the tree.
std::vector<NamedPicture> CharacterPictures() {
  std::vector<NamedPicture> pictures;
  auto add_frames = [&](const std::string& direction, auto draw) {
    for (int frame = 1; frame <= 4; ++frame) pictures.push_back({direction + std::to_string(frame), draw(frame)});
  };
  add_frames("Right", [](int frame) { return SideFigure(frame); });
  add_frames("Left", [](int frame) { return Mirrored(SideFigure(frame)); });
  add_frames("Fow", [](int frame) { return FrontFigure(frame, false); });
  add_frames("Back", [](int frame) { return FrontFigure(frame, true); });
  pictures.push_back({"Ki", Tree()});
  return pictures;
}

std::vector<NamedPicture> BackgroundPictures(int32_t width, int32_t height) {
  return {{"Haikei1", DayBackground(width, height)}, {"Haikei2", NightBackground(width, height)}};
}

}  // namespace moz
