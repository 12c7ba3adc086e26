/*
 * Reads and writes PDFs with qpdf. Each user file is size-checked before qpdf parses it, and its
 * pages are counted or copied into a new document. Errors from qpdf are turned into PdfError, or
 * into CombineError carrying the index of the input that failed. make_pdf builds a text-only
 * document entirely in memory.
 */
#include "files/pdf.h"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

namespace quenby::files {
namespace {

// The size check runs before qpdf parses anything, so an oversize file is refused unread. A failed
// stat (missing file, no permission) becomes a PdfError, not a filesystem exception.
void check_size(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) throw PdfError("The file could not be read");
  if (size > kMaxPdfBytes) throw PdfError("The PDF is larger than 256 MB");
}

// Warnings about repaired files would go to standard error for every request.
std::unique_ptr<QPDF> open(const std::filesystem::path& file) {
  check_size(file);
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  pdf->processFile(file.c_str());
  return pdf;
}

// A backslash goes before each parenthesis and backslash, so a line cannot end its PDF string
// literal early, and control bytes become spaces: "a(b\n" gives "a\(b ".
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
  }
  return out;
}

}  // namespace

// PdfErrors from open and the page limit pass through unchanged. Any other std::exception, such as
// a qpdf parse failure, becomes the generic "not readable" message.
int count_pages(const std::filesystem::path& file) {
  try {
    auto pdf = open(file);
    const auto pages = pdf->getAllPages().size();
    if (pages > static_cast<std::size_t>(kMaxPdfPages)) throw PdfError("The PDF has more than 10,000 pages");
    return static_cast<int>(pages);
  } catch (const PdfError&) {
    throw;
  } catch (const std::exception&) {
    throw PdfError("The file is not a readable PDF");
  }
}

void combine(const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& output) {
  // The sources must outlive the writer: their pages are copied when it writes.
  std::vector<std::unique_ptr<QPDF>> sources;
  QPDF combined;
  combined.emptyPDF();
  combined.setSuppressWarnings(true);
  QPDFPageDocumentHelper target(combined);
  // The running total is summed over every input, so the limit applies to the combined document
  // and not to each file alone.
  std::size_t total = 0;
  for (std::size_t index = 0; index < inputs.size(); ++index) {
    try {
      sources.push_back(open(inputs[index]));
      auto pages = QPDFPageDocumentHelper(*sources.back()).getAllPages();
      total += pages.size();
      if (total > static_cast<std::size_t>(kMaxPdfPages))
        throw PdfError("The combined PDF would have more than 10,000 pages");
      // Passing false appends each page at the end, so pages keep the order of `inputs`.
      for (auto& page : pages) target.addPage(page, false);
    } catch (const PdfError& error) {
      throw CombineError(index, error.what());
    } catch (const std::exception&) {
      throw CombineError(index, "The file is not a readable PDF");
    }
  }
  try {
    QPDFWriter writer(combined, output.c_str());
    writer.setStaticID(false);
    writer.write();
  } catch (const std::exception&) {
    throw PdfError("The combined PDF could not be written");
  }
}

std::string make_pdf(const std::vector<std::vector<std::string>>& pages) {
  QPDF pdf;
  pdf.emptyPDF();
  // One Helvetica font object is shared through a single resources dictionary by every page.
  auto font = pdf.makeIndirectObject(
      QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
  auto resources = QPDFObjectHandle::newDictionary();
  auto fonts = QPDFObjectHandle::newDictionary();
  fonts.replaceKey("/F1", font);
  resources.replaceKey("/Font", fonts);
  QPDFPageDocumentHelper helper(pdf);
  for (const auto& lines : pages) {
    // Text starts 72 points from the left at height 720 on the 612×792 media box, in 18-point type
    // with 24-point leading. Each ' operator moves down one line before showing its string, so
    // {"Hi"} gives "BT /F1 18 Tf 72 720 Td 24 TL (Hi) ' ET", with the first line at 696.
    std::string content = "BT /F1 18 Tf 72 720 Td 24 TL";
    for (const auto& line : lines) content += " (" + escaped(line) + ") '";
    content += " ET";
    auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    page.replaceKey("/Resources", resources);
    helper.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
  }
  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  writer.setStaticID(true);
  writer.write();
  auto buffer = writer.getBufferSharedPointer();
  // The writer's in-memory buffer is copied byte for byte into the returned string.
  return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

}  // namespace quenby::files
