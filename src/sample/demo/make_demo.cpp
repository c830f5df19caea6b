// make_sample_demo <folder> <picture folder>: draws the sample's demo pictures into the picture
// folder and saves them with Mozaret's own code as "TestChara" and "TestBack" in the folder.

#include <filesystem>
#include <iostream>

#include "sample/demo/demo_sheets.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_sample_demo <folder> <picture folder>\n";
    return 2;
  }
  std::error_code ignored;
  std::filesystem::create_directories(argv[1], ignored);
  std::filesystem::create_directories(argv[2], ignored);
  std::string error;
  if (!moz::MakeDemoData(argv[1], argv[2], &error)) {
    std::cerr << "make_sample_demo: " << error << "\n";
    return 1;
  }
  return 0;
}
