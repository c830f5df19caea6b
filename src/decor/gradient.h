#pragma once
// Gradient window backgrounds and the tiled title text.
//
// A window that paints a random gradient when it loads makes ONE call, after it has its size
// and place:
//
//   #include "decor/gradient.h"
//   PaintLoadGradient(*this, services);   // `this` is the QDialog, `services` its Services
//
// It draws a scheme at random and paints it in mode "M" on the window's background, a surface
// made on the first call that fills the window behind all of its controls and follows its size.
// Calling it again (the animation check after each new layout) repaints with a new scheme.
// Labels show the gradient through them as long as they keep Qt's default transparent
// background. The window's library links against `decor`.
//
// The main window paints its title screen with Grad_Back_Disp(surface, scheme, kModeTitle) on
// its own background surface.

#include <QString>
#include <cstdint>
#include <string_view>

#include "platform/image.h"
#include "platform/services.h"
#include "platform/surface.h"

class QWidget;

namespace moz {

constexpr int16_t kSchemeCount = 6;  // 1 red, 2 green, 3 blue, 4 yellow, 5 magenta, 6 cyan
constexpr int kBandCount = 256;

// The mode that adds the title text to the gradient; any other mode paints the gradient alone.
constexpr std::string_view kModeTitle = "T";
constexpr std::string_view kModeGradient = "M";

// "モザレット" and two blanks, so that copies in a row are two blanks apart.
inline const QString kTitleText = QStringLiteral("モザレット  ");

// The colour of band 0 (top, black) to 255 (bottom, the full colour) of a scheme from 1 to 6.
Colour BandColour(int16_t scheme, int band);

// A scheme drawn at random, 1 to 6, each equally likely.
int16_t RandomScheme(Services& services);

// Paints `target` top to bottom with the 256 bands of `scheme` over its whole width, each band
// 1/256 of the height; mode "T" tiles the title text over it. A surface 0 pixels high is left
// as it is. The surface's persistent-drawing setting is as before afterwards.
void Grad_Back_Disp(Surface& target, int16_t scheme, std::string_view mode);

// Prints `text` tiled over the whole of `target` in the Gothic face at `size` points: rows two
// text lines apart, each row starting half a text width further left than the row above and
// reaching past the right edge. With `shadow` the same pattern is first printed in black
// `offset` pixels to the right and down.
void Tile_Text_Disp(Surface& target, double size, bool bold, const QString& text, Colour colour, bool shadow,
                    int offset);

// The one call for a window that paints a gradient at load (see the top of this file). Returns
// the window's background surface.
Surface& PaintLoadGradient(QWidget& window, Services& services);

}  // namespace moz
