// Build tool: writes the bundle icons icon.ico and icon.icns from the PNG icons.
// Usage: quenby-icons <output folder> <png>...
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "icons/icon_files.h"
#include "util/atomic_file.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <output folder> <png>...\n", argv[0]);
    return 2;
  }
  try {
    std::vector<std::string> pngs;
    for (int i = 2; i < argc; ++i) {
      std::string bytes;
      if (!quenby::readWholeFile(argv[i], bytes)) throw std::runtime_error(std::string("cannot read ") + argv[i]);
      pngs.push_back(std::move(bytes));
    }
    std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    quenby::writeFileAtomically(folder / "icon.ico", quenby::writeIco(pngs), 0644);
    quenby::writeFileAtomically(folder / "icon.icns", quenby::writeIcns(pngs), 0644);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quenby-icons: %s\n", error.what());
    return 1;
  }
  return 0;
}
