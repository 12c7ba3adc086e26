// Packs the front end's build output into the asset table blob and the assembler file that
// embeds it (.incbin keeps the build fast however large the front end grows).
// Usage: quenby-assets <web build folder> <blob out> <assembler out>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "assets/asset_table_builder.h"
#include "util/atomic_file.h"

namespace {

// Rewrites a file only when its contents change, so an unchanged front end relinks nothing.
void writeIfChanged(const std::filesystem::path& path, const std::string& contents) {
  std::string current;
  if (quenby::readWholeFile(path, current) && current == contents) return;
  quenby::writeFileAtomically(path, contents, 0644);
}

// A cheap fingerprint of the inputs (names, sizes, times) that decides whether to recompress.
std::string fingerprint(const std::filesystem::path& root) {
  std::string out;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    out += item.path().generic_string() + " " + std::to_string(item.file_size()) + " " +
           std::to_string(item.last_write_time().time_since_epoch().count()) + "\n";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <web build folder> <blob out> <assembler out>\n", argv[0]);
    return 2;
  }
  try {
    std::filesystem::path root = argv[1], blobPath = argv[2], asmPath = argv[3];
    std::filesystem::create_directories(blobPath.parent_path());
    std::filesystem::path stampPath = blobPath.string() + ".inputs";
    std::string inputs = fingerprint(root), previous;
    if (!(std::filesystem::exists(blobPath) && quenby::readWholeFile(stampPath, previous) && previous == inputs)) {
      auto files = quenby::collectAssetFiles(root);
      writeIfChanged(blobPath, quenby::buildAssetBlob(files));
      quenby::writeFileAtomically(stampPath, inputs, 0644);
      std::printf("asset table: %zu files\n", files.size());
    }
    writeIfChanged(asmPath,
                   "\t.section .rodata\n\t.balign 16\n\t.global quenby_asset_blob\nquenby_asset_blob:\n\t.incbin \"" +
                       blobPath.string() +
                       "\"\n\t.global quenby_asset_blob_end\nquenby_asset_blob_end:\n\t.byte 0\n"
                       "\t.section .note.GNU-stack,\"\",@progbits\n");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quenby-assets: %s\n", error.what());
    return 1;
  }
  return 0;
}
