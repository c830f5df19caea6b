#pragma once
// The program's icon, drawn here at any size: a mosaic of coloured tiles, one of them framed as
// a selected picture, on a black-to-blue gradient. Mozaret and sample use it as their window
// icon and the About box shows it; the build also writes it as mozaret.png beside the programs
// (mozaret-icon), ready for a desktop entry.

#include <QIcon>
#include <QImage>

namespace moz {

// The icon `size` pixels square, on a transparent ground. Needs no running application.
QImage DrawProgramIcon(int size);

// The icon at the sizes window systems ask for.
QIcon ProgramIcon();

}  // namespace moz
