#include "cli/SheetPdf.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "common/GroupError.h"
#include "common/ShownText.h"
#include "cli/PlanDrawing.h"
#include "group/SheetCheck.h"
#include "group/Interruption.h"
#include "group/Placement.h"
#include "common/Utf8.h"
#include "common/Windows1251.h"
#include "cli/Translation.h"

namespace {

// The text block: what a sheet of up to 95 characters and 51 lines gets.
constexpr double kTextLeft = 50;
constexpr double kFirstBaseline = 45;
constexpr double kFontSize = 9;
constexpr double kLinePitch = 10;
constexpr std::size_t kColumns = 95;
constexpr std::size_t kRows = 51;

// The next code point of text at i, advancing i; U+FFFD for a byte that does
// not begin a well-formed sequence, which is then skipped alone.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const TUtf8Character character = DecodeUtf8(text.substr(i));
  if (!character.Valid) {
    ++i;
    return 0xFFFD;
  }
  i += character.Length;
  return character.CodePoint;
}

// UTF-8 that cairo accepts, control characters shown as \xNN.
std::string Printable(std::string_view text, std::size_t& columns) {
  std::string out;
  columns = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    if (c < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
      out += escape;
      columns += 4;
    } else {
      AppendUtf8(out, c);
      ++columns;
    }
  }
  return out;
}

struct TCairoDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using TSurface = std::unique_ptr<cairo_surface_t, TCairoDeleter>;
using TContext = std::unique_ptr<cairo_t, TCairoDeleter>;

// Where cairo's PDF goes: the temporary file, through the file seam, with
// the first write error.
struct TOutput {
  TFileSystem* Files = nullptr;
  int Fd = -1;
  int Error = 0;
  // The file will be removed: what cairo still writes as the surface is
  // destroyed (the rest of the document) is not worth the time.
  bool Abandoned = false;
};

cairo_status_t WriteOut(void* closure, const unsigned char* data, unsigned int length) {
  auto* output = static_cast<TOutput*>(closure);
  if (output->Abandoned) return CAIRO_STATUS_WRITE_ERROR;
  const std::string_view bytes(reinterpret_cast<const char*>(data), length);
  if (output->Error == 0 && !WriteAll(output->Fd, bytes, *output->Files)) output->Error = errno;
  return output->Error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// fontconfig gives another font when the one asked for is missing; that one
// may lack Cyrillic letters or have other widths, so it is refused.
void RequirePageFont(cairo_t* cr) {
  cairo_select_font_face(cr, kPageFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  bool found = false;
  if (cairo_scaled_font_get_type(font) == CAIRO_FONT_TYPE_FT) {
    if (FT_Face face = cairo_ft_scaled_font_lock_face(font)) {
      found = face->family_name != nullptr && std::string_view(face->family_name) == kPageFont;
      cairo_ft_scaled_font_unlock_face(font);
    }
  }
  if (!found) {
    throw GroupError(
        Format(_("the font %s is not installed (Debian package fonts-dejavu-core); no PDF written"), kPageFont));
  }
}

// One line of the sheet as one cluster: cairo then marks it with the line's
// text as ActualText, so a text extractor takes every character from it,
// the spaces included, instead of guessing spaces from the gaps between
// words (which merges and splits the sheet's columns).
void ShowLine(cairo_t* cr, double x, double y, const std::string& text) {
  if (text.empty()) return;
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  const cairo_status_t status =
      cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), x, y, text.data(), static_cast<int>(text.size()),
                                       &glyphs, &count, nullptr, nullptr, nullptr);
  if (status == CAIRO_STATUS_SUCCESS) {
    const cairo_text_cluster_t whole{static_cast<int>(text.size()), count};
    cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), glyphs, count, &whole, 1,
                           cairo_text_cluster_flags_t{});
  }
  cairo_glyph_free(glyphs);
}

void DrawPage(cairo_t* cr, const TSheetPage& page) {
  std::vector<std::string> lines;
  std::size_t widest = 0;
  for (const std::string& line : page.LinesUtf8) {
    std::size_t columns;
    lines.push_back(Printable(line, columns));
    widest = std::max(widest, columns);
  }
  // An unusual sheet is set narrower or smaller as a whole, so that its
  // columns still line up; narrower keeps the letters' height in step with
  // the line pitch, which text extractors go by.
  const double narrowing = widest > kColumns ? static_cast<double>(kColumns) / widest : 1;
  const double shortening = lines.size() > kRows ? static_cast<double>(kRows) / lines.size() : 1;
  const double pitch = kLinePitch * shortening;
  cairo_save(cr);
  cairo_translate(cr, kTextLeft, 0);
  cairo_scale(cr, narrowing, 1);
  cairo_select_font_face(cr, kPageFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize * shortening);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    ShowLine(cr, 0, kFirstBaseline * shortening + pitch * static_cast<double>(n), lines[n]);
  }
  cairo_restore(cr);

  for (std::size_t i = 0; i < page.Plan.Networks.size(); ++i) {
    const TPlanNetwork& network = page.Plan.Networks[i];
    DrawPlan(cr, kPlanFrames[i], network, PlanScale(network.Points, kUsualUpper[i]));
  }
}

}  // namespace

std::vector<std::string> PageLines(const std::string& bytes, bool utf8) {
  std::string_view text = bytes;
  std::string converted;
  if (utf8) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  } else {
    converted = Windows1251ToUtf8(bytes);
    text = converted;
  }
  std::vector<std::string> lines;
  for (const std::string_view line : SheetLines(text)) {
    std::string valid;
    for (std::size_t i = 0; i < line.size();) AppendUtf8(valid, NextCodePoint(line, i));
    lines.push_back(std::move(valid));
  }
  return lines;
}

void WriteSheetsPdf(const std::vector<TSheetPage>& pages, const std::filesystem::path& target, bool force,
                    TFileSystem& files) {
  CheckTarget(target, force, files);
  std::filesystem::path temporary;
  TOutput output;
  output.Files = &files;
  output.Fd = CreateTemporaryBeside(target, temporary, files);
  cairo_status_t status;
  try {
    TSurface surface(cairo_pdf_surface_create_for_stream(WriteOut, &output, kPageWidth, kPageHeight));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "quest-cli");
    {
      TContext cr(cairo_create(surface.get()));
      RequirePageFont(cr.get());
      for (const TSheetPage& page : pages) {
        // Between two pages, as issue and batch stop between two sheets: a
        // group's PDF takes seconds to draw.
        if (Interrupted()) {
          output.Abandoned = true;
          throw Interruption(Format(_("%s: interrupted before it was written"), ShownPath(target).c_str()));
        }
        DrawPage(cr.get(), page);
        cairo_show_page(cr.get());
      }
      status = cairo_status(cr.get());
    }
    cairo_surface_finish(surface.get());
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
  } catch (...) {
    files.Close(output.Fd);
    Discard(temporary, files);
    throw;
  }
  if (output.Error == 0 && status == CAIRO_STATUS_SUCCESS && files.Sync(output.Fd) != 0) {
    output.Error = errno;
  }
  if (files.Close(output.Fd) != 0 && output.Error == 0) output.Error = errno;
  if (output.Error != 0 || status != CAIRO_STATUS_SUCCESS) {
    Discard(temporary, files);
    if (output.Error != 0) throw GroupError(DescribeErrno(PathText(target), _("cannot write"), output.Error));
    throw GroupError(
        Format(_("%s: cannot draw the PDF: %s"), ShownPath(target).c_str(), cairo_status_to_string(status)));
  }
  if (Interrupted()) {
    Discard(temporary, files);
    throw Interruption(Format(_("%s: interrupted before it was written"), ShownPath(target).c_str()));
  }
  PlaceFile(temporary, target, force, files);
  try {
    SyncFolder(FolderOf(target), files);
  } catch (const GroupError& failure) {
    throw NotDurable(Format(_("%s; the PDF is in place, but a power cut may undo that"), failure.what()));
  }
}
