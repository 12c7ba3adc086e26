#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// Reading and writing PDFs with qpdf. Files come from users, so every read is bounded in size and
// pages, and anything the library cannot read becomes a PdfError, never a crash.
namespace quenby::files {

class PdfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::uintmax_t kMaxPdfBytes = 256ULL * 1024 * 1024;
inline constexpr int kMaxPdfPages = 10'000;

// The number of pages; PdfError when the file is not a readable PDF or is over the limits.
int count_pages(const std::filesystem::path& file);

// Writes the pages of `inputs`, in order, as one PDF to `output`; PdfError names the input that
// could not be read (its index in `inputs`).
struct CombineError : PdfError {
  CombineError(std::size_t index, const std::string& message) : PdfError(message), index(index) {}
  std::size_t index;
};
void combine(const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& output);

// A small PDF with one page per entry, each showing its lines of text (seed and test data).
std::string make_pdf(const std::vector<std::vector<std::string>>& pages);

}  // namespace quenby::files
