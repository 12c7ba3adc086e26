// Serving every asset from the table (lookup + brotli decompression) against reading each file
// from disk (page cache warm), and the table's size against the raw files.
// Usage: asset-serving <web build folder> [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "assets/asset_table.h"
#include "assets/asset_table_builder.h"
#include "util/atomic_file.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <web build folder> [rounds]\n", argv[0]);
    return 2;
  }
  std::filesystem::path root = argv[1];
  // Rounds default to 200; each timing is divided by it, giving milliseconds per pass over all
  // files.
  int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
  // The blob is built in memory from the folder and read through the same table class the app
  // uses.
  auto files = quenby::collectAssetFiles(root);
  std::string blob = quenby::buildAssetBlob(files);
  quenby::AssetTable table(blob);
  size_t raw = 0;
  // Total uncompressed bytes, the baseline for the size ratio.
  for (const auto& file : files) raw += file.contents.size();

  using Clock = std::chrono::steady_clock;
  // Sizes from both loops are summed and printed (mod 10) so the work is used and cannot be
  // dropped.
  size_t sink = 0;
  auto start = Clock::now();
  // Each pass resolves every file's key and decompresses its entry.
  for (int round = 0; round < rounds; ++round)
    for (const auto& file : files) sink += quenby::AssetTable::decompress(*table.resolve(file.key)).size();
  double fromTable = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / rounds;

  start = Clock::now();
  for (int round = 0; round < rounds; ++round)
    for (const auto& file : files) {
      std::string contents;
      // Keys start with '/'; it is stripped so the path joins under root instead of replacing it.
      quenby::readWholeFile(root / file.key.substr(1), contents);
      sink += contents.size();
    }
  double fromDisk = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / rounds;

  std::printf("files %zu, raw %zu bytes, table %zu bytes (%.2fx)\n", files.size(), raw, blob.size(),
              static_cast<double>(blob.size()) / raw);
  // A ratio below 1 means serving from the table is faster than reading from disk.
  std::printf("serve all: table %.3f ms, disk %.3f ms (%.2fx) [%zu]\n", fromTable, fromDisk, fromTable / fromDisk, sink % 10);
  return 0;
}
