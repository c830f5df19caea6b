// mozaret-icon FILE.png [SIZE]: writes the program's icon, SIZE pixels square (256 unless
// given), as a PNG file.

#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "decor/program_icon.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: mozaret-icon FILE.png [SIZE]\n");
    return 2;
  }
  const int size = argc == 3 ? std::atoi(argv[2]) : 256;
  if (size < 1 || size > 4096) {
    std::fprintf(stderr, "mozaret-icon: the size must be 1 to 4096 pixels\n");
    return 2;
  }
  if (!moz::DrawProgramIcon(size).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "mozaret-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
