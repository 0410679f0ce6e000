/*
 * Turns the bytes of an .xlsx or .ods file into rows of cell texts, or refuses the file through an
 * exception. ReadWorkbookRows opens the ZIP as a TArchive, tells the format by the parts inside
 * and hands over to ReadXlsx or ReadOds. Both take parts through TArchive::Read, which keeps a
 * running total of inflated bytes, and pass them to ParseXml, which drives a TXmlReader whose
 * lambdas gather the data in local state. A handler reports trouble by setting the reader's
 * Failure, and ParseXml turns that into the refusal. The cells of both formats go through
 * TWorkbookRowsBuilder.
 */
#include "group/Workbook.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "common/GroupError.h"
#include "common/ShownText.h"
#include "common/Wording.h"
#include "group/WorkbookRows.h"

namespace {

// The bounds shared with every reader (WorkbookRows.h).
constexpr std::uint64_t kLargestPart = kWorkbookLargestPart;
constexpr std::uint64_t kLargestInflated = kWorkbookLargestInflated;
constexpr zip_int64_t kMostEntries = kWorkbookMostEntries;
constexpr std::size_t kMostStrings = kWorkbookMostStrings;
constexpr std::size_t kLongestCell = kWorkbookLongestCell;
constexpr std::size_t kMostRows = kWorkbookMostRows;
constexpr std::size_t kMostColumns = kWorkbookMostColumns;

// Leaves by an exception, so what no destructor owns yet must be released before the call, as
// TArchive's constructor does.
[[noreturn]] void Refuse(const std::string& name, const std::string& cause) { RefuseSpreadsheet(name, cause); }

// The archive, opened from the bytes already read.
struct TArchive {
  // Refers to the caller's string, which must outlive the archive.
  const std::string& Name;
  zip_t* Zip = nullptr;
  // Sum of the declared sizes of the entries read so far; an entry read twice counts twice.
  std::uint64_t Inflated = 0;

  TArchive(std::string_view bytes, const std::string& name) : Name(name) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads bytes in place, so they must stay
    // alive as long as the archive is open.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) Zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (Zip == nullptr) {
      // A failed open leaves the source with the caller, while a successful one hands it to the
      // archive, which then frees it.
      if (source != nullptr) zip_source_free(source);
      // Copied, because the text belongs to the error object released next.
      const std::string cause = zip_error_strerror(&error);
      zip_error_fini(&error);
      Refuse(name, Format(_("a damaged ZIP archive (%s); %s"), cause.c_str(), WorkbookWayForward()));
    }
    zip_error_fini(&error);
    if (zip_get_num_entries(Zip, 0) > kMostEntries) {
      // The destructor does not run when the constructor throws, so the archive is closed here.
      zip_discard(Zip);
      Refuse(name,
             Format(_("a ZIP archive of more than %lld entries, not a roster"), static_cast<long long>(kMostEntries)));
    }
  }
  ~TArchive() { zip_discard(Zip); }
  // A copy would discard the same zip_t a second time.
  TArchive(const TArchive&) = delete;
  TArchive& operator=(const TArchive&) = delete;

  bool Has(const std::string& entry) const { return zip_name_locate(Zip, entry.c_str(), 0) >= 0; }

  bool HasUnder(std::string_view folder) const {
    const zip_int64_t count = zip_get_num_entries(Zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      const char* entry = zip_get_name(Zip, static_cast<zip_uint64_t>(i), 0);
      if (entry != nullptr && std::string_view(entry).starts_with(folder)) return true;
    }
    return false;
  }

  // An entry inflated, its size checked against the bounds before anything
  // is inflated, and the inflating stopped at that size whatever the
  // archive claimed.
  std::string Read(const std::string& entry) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(Zip, entry.c_str(), 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
      Refuse(Name, Format(_("the workbook has no part %s; %s"), entry.c_str(), WorkbookWayForward()));
    }
    // The part's own bound is tested first, so a huge declared size is refused before it enters
    // the sum, where it could wrap around.
    if (stat.size > kLargestPart || Inflated + stat.size > kLargestInflated) {
      Refuse(Name,
             Format(_("%s inflates to %ju MiB, more than a roster can be (at most %ju MiB)"), entry.c_str(),
                    static_cast<std::uintmax_t>(stat.size >> 20), static_cast<std::uintmax_t>(kLargestPart >> 20)));
    }
    Inflated += stat.size;
    zip_file_t* file = zip_fopen(Zip, entry.c_str(), 0);
    if (file == nullptr) {
      Refuse(Name, Format(_("cannot open %s in the archive (%s)"), entry.c_str(), zip_strerror(Zip)));
    }
    std::string text(static_cast<std::size_t>(stat.size), '\0');
    std::size_t got = 0;
    // zip_fread may return less than asked, so it is called until the buffer is full; an error or
    // an early end leaves got short, which counts as damage below.
    while (got < text.size()) {
      const zip_int64_t n = zip_fread(file, text.data() + got, text.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // One more read meets the entry's end, where the library checks the
    // CRC: an entry longer than it declares gives a byte, a damaged one -1.
    char extra = 0;
    // For an empty entry the loop above does not run, and this read alone does the check.
    const bool failed = got != text.size() || zip_fread(file, &extra, 1) != 0;
    const std::string cause = zip_file_strerror(file);
    zip_fclose(file);
    if (failed) Refuse(Name, Format(_("%s in the archive is damaged (%s)"), entry.c_str(), cause.c_str()));
    return text;
  }
};

// An XML part read by expat, its elements by their names without a prefix.
// A document type declaration is refused before anything in it is taken,
// so that no entity can be declared, expanded or fetched.
struct TXmlReader {
  std::function<void(std::string_view name, const char** attributes)> Start = [](std::string_view, const char**) {};
  std::function<void(std::string_view name)> End = [](std::string_view) {};
  std::function<void(std::string_view text)> Text = [](std::string_view) {};
  std::string Failure{};  // set by a handler to stop the reading
  bool Done = false;      // set by a handler when the rest is not needed
};

// "table:table-row" gives "table-row", and a name without a colon comes back whole. The view
// points into name, so it lives no longer than that does.
std::string_view LocalName(const char* name) {
  const std::string_view whole(name);
  const std::size_t colon = whole.rfind(':');
  return colon == std::string_view::npos ? whole : whole.substr(colon + 1);
}

// expat passes names and values in turn, ended by a null, so the step of 2 stays on the names. The
// first attribute whose local name matches wins, whatever its prefix; null when there is none.
const char* Attribute(const char** attributes, std::string_view name) {
  for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
    if (LocalName(attributes[i]) == name) return attributes[i + 1];
  }
  return nullptr;
}

// The same attribute with its prefix, for the ones a prefix tells apart
// (r:id beside id).
const char* PrefixedAttribute(const char** attributes, std::string_view name) {
  for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
    if (std::string_view(attributes[i]) == name) return attributes[i + 1];
  }
  return nullptr;
}

// What expat's handlers reach through their user data.
struct TXmlState {
  TXmlReader& Reader;
  XML_Parser Parser;
};

// Keeps the first failure, since a later one may follow from it, and stops the parser for good:
// with XML_FALSE it cannot be resumed.
void StopWith(void* data, const char* failure) {
  auto& state = *static_cast<TXmlState*>(data);
  if (state.Reader.Failure.empty()) state.Reader.Failure = failure;
  XML_StopParser(state.Parser, XML_FALSE);
}

// Feeds xml to expat and returns when the document ends or a handler sets Done; a handler's
// failure or broken XML leaves through Refuse, with part in the message.
void ParseXml(const std::string& xml, const std::string& part, const std::string& name, TXmlReader& reader) {
  // No namespace processing is asked for, so names arrive as written, prefix included. The
  // encoding given here overrides the one the document declares. The unique_ptr frees the parser
  // when Refuse throws.
  const std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"),
                                                                                        XML_ParserFree);
  if (!parser) throw std::bad_alloc();
  XML_Parser p = parser.get();
  TXmlState state{reader, p};
  XML_SetUserData(p, &state);
  XML_SetStartDoctypeDeclHandler(p, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    StopWith(data, _("its XML declares a document type (DTD), which no workbook needs"));
  });
  XML_SetEntityDeclHandler(
      p, [](void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*, const XML_Char*,
            const XML_Char*) { StopWith(data, _("its XML declares an entity, which no workbook needs")); });
  XML_SetElementHandler(
      p,
      [](void* data, const XML_Char* element, const XML_Char** attributes) {
        auto& s = *static_cast<TXmlState*>(data);
        s.Reader.Start(LocalName(element), attributes);
        if (!s.Reader.Failure.empty() || s.Reader.Done) XML_StopParser(s.Parser, XML_FALSE);
      },
      [](void* data, const XML_Char* element) {
        auto& s = *static_cast<TXmlState*>(data);
        s.Reader.End(LocalName(element));
        if (!s.Reader.Failure.empty() || s.Reader.Done) XML_StopParser(s.Parser, XML_FALSE);
      });
  XML_SetCharacterDataHandler(p, [](void* data, const XML_Char* text, int length) {
    auto& s = *static_cast<TXmlState*>(data);
    s.Reader.Text(std::string_view(text, static_cast<std::size_t>(length)));
    if (!s.Reader.Failure.empty()) XML_StopParser(s.Parser, XML_FALSE);
  });
  // Pieces of a megabyte, so that a handler's stop ends the reading soon.
  constexpr std::size_t kPiece = 1 << 20;
  // The test lets at equal the size, so an empty part still gets one final call of length 0, which
  // expat reports as an error. A part of 2.5 MiB goes in as 1, 1 and 0.5 MiB, with last set on the
  // third.
  for (std::size_t at = 0; at <= xml.size() && !reader.Done; at += kPiece) {
    const std::size_t length = std::min(kPiece, xml.size() - at);
    const bool last = at + length == xml.size();
    if (XML_Parse(p, xml.data() + at, static_cast<int>(length), last) != XML_STATUS_OK) {
      // XML_StopParser makes XML_Parse return an error too, so a stop through Done must be told
      // from broken XML first; a handler's Failure outranks both Done and expat's own message.
      if (reader.Done && reader.Failure.empty()) break;
      if (!reader.Failure.empty()) Refuse(name, part + ": " + reader.Failure);
      Refuse(name, Format(_("%s: line %lu: broken XML (%s); %s"), part.c_str(),
                          static_cast<unsigned long>(XML_GetCurrentLineNumber(p)), XML_ErrorString(XML_GetErrorCode(p)),
                          WorkbookWayForward()));
    }
    if (last) break;
  }
}

void Append(std::string& cell, std::string_view text, std::string& failure) { AppendCellText(cell, text, failure); }

using TRowsBuilder = TWorkbookRowsBuilder;

// --- Office Open XML ---

// "C12" as its column from 0 and row from 1; none when it is not a reference.
std::optional<std::pair<std::size_t, std::size_t>> CellReference(std::string_view reference) {
  // The letters are digits in base 26 with A as 1: "AA1" gives 1 * 26 + 1 = 27, returned as column
  // 26, and "C12" gives column 2 and row 12.
  std::size_t column = 0;
  std::size_t i = 0;
  for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
    column = column * 26 + static_cast<std::size_t>(reference[i] - 'A' + 1);
    // Stops a long run of letters before the product can overflow. As an index from 0,
    // kMostColumns is one past the last column; the row 0 is a filler.
    if (column > kMostColumns) return std::pair<std::size_t, std::size_t>{kMostColumns, 0};
  }
  std::size_t row = 0;
  const auto [end, error] = std::from_chars(reference.data() + i, reference.data() + reference.size(), row);
  // Capital letters, then digits to the very end: "12", "C", "c12" and "C12x" give none.
  if (i == 0 || error != std::errc() || end != reference.data() + reference.size()) return std::nullopt;
  return std::pair<std::size_t, std::size_t>{column - 1, row};
}

// An absent part gives an empty list, not a refusal, as a workbook without shared texts need not
// have one. A cell that names a string all the same is refused in ReadXlsxCells.
std::vector<std::string> ReadSharedStrings(TArchive& archive, const std::string& part) {
  std::vector<std::string> strings;
  if (part.empty() || !archive.Has(part)) return strings;
  TXmlReader reader;
  std::string current;
  bool inText = false;
  int phonetic = 0;  // the reading aids of Japanese names, not the cell's text
  reader.Start = [&](std::string_view element, const char**) {
    if (element == "si") {
      current.clear();
    } else if (element == "t") {
      inText = phonetic == 0;
    } else if (element == "rPh") {
      ++phonetic;
    }
  };
  reader.End = [&](std::string_view element) {
    if (element == "t") inText = false;
    if (element == "rPh") --phonetic;
    if (element == "si") {
      if (strings.size() == kMostStrings) {
        reader.Failure = Format(_("more than %zu shared strings, not a roster's"), kMostStrings);
        return;
      }
      // Empty strings are stored too: cells refer to a string by its position, so skipping one
      // would shift those after it.
      strings.push_back(std::move(current));
      current.clear();
    }
  };
  reader.Text = [&](std::string_view text) {
    if (inText) Append(current, text, reader.Failure);
  };
  ParseXml(archive.Read(part), part, archive.Name, reader);
  return strings;
}

// A part's path from a relationship's target, beside the part that names it.
std::string PartPath(const std::string& folder, const std::string& target) {
  // Counted from the archive's root, whose entry names have no leading slash.
  if (target.starts_with('/')) return target.substr(1);
  std::string path = folder + target;
  // "../" climbs out of the folder, as in a path of the archive.
  for (std::size_t up; (up = path.find("/../")) != std::string::npos;) {
    // Drops the folder before "/../" along with it: "xl/../a.xml" becomes "a.xml", and
    // "xl/a/../b.xml" becomes "xl/b.xml". The path gets shorter on each pass, so the loop ends.
    const std::size_t start = path.rfind('/', up == 0 ? 0 : up - 1);
    path.erase(start == std::string::npos ? 0 : start + 1, up + 4 - (start == std::string::npos ? 0 : start + 1));
  }
  return path;
}

struct TXlsxSheet {
  std::string Name;
  std::string Part;
};

// The sheets in the workbook's order, the shared strings' and the styles'
// parts, and which day the serial days count from.
std::vector<TXlsxSheet> ReadXlsxSheets(TArchive& archive, std::string& sharedStrings, std::string& styles,
                                       bool& date1904) {
  std::map<std::string, std::string> targets;
  TXmlReader relations;
  relations.Start = [&](std::string_view element, const char** attributes) {
    if (element != "Relationship") return;
    const char* id = Attribute(attributes, "Id");
    const char* target = Attribute(attributes, "Target");
    const char* type = Attribute(attributes, "Type");
    if (id == nullptr || target == nullptr) return;
    targets[id] = PartPath("xl/", target);
    if (type != nullptr && std::string_view(type).ends_with("/sharedStrings")) sharedStrings = targets[id];
    if (type != nullptr && std::string_view(type).ends_with("/styles")) styles = targets[id];
  };
  if (archive.Has("xl/_rels/workbook.xml.rels"))
    ParseXml(archive.Read("xl/_rels/workbook.xml.rels"), "xl/_rels/workbook.xml.rels", archive.Name, relations);
  // The usual names, for a workbook whose relationships do not name these parts; the readers of
  // both accept a name that is not in the archive.
  if (sharedStrings.empty()) sharedStrings = "xl/sharedStrings.xml";
  if (styles.empty()) styles = "xl/styles.xml";
  std::vector<TXlsxSheet> sheets;
  TXmlReader workbook;
  workbook.Start = [&](std::string_view element, const char** attributes) {
    if (element == "workbookPr") {
      // Excel writes "1", Calc "true".
      const char* system = Attribute(attributes, "date1904");
      date1904 = system != nullptr && (std::string_view(system) == "1" || std::string_view(system) == "true");
    }
    if (element != "sheet") return;
    const char* name = Attribute(attributes, "name");
    const char* id = PrefixedAttribute(attributes, "r:id");
    // Falls back on an id under another prefix, as the prefix bound to the relationships'
    // namespace is the writer's choice.
    if (id == nullptr) id = Attribute(attributes, "id");
    const auto target = id != nullptr ? targets.find(id) : targets.end();
    // A sheet without a part is listed all the same, so that the sheets keep their numbers;
    // ReadXlsx refuses it if it is the chosen one.
    sheets.push_back({name != nullptr ? name : "", target != targets.end() ? target->second : ""});
  };
  ParseXml(archive.Read("xl/workbook.xml"), "xl/workbook.xml", archive.Name, workbook);
  return sheets;
}

// The number format's code of each cell style, by the style's index: the
// workbook's own codes and the built-in ones.
std::vector<std::string> ReadNumberFormats(TArchive& archive, const std::string& part) {
  std::map<std::size_t, std::string> codes;  // the workbook's own
  std::vector<std::string> formats;
  if (!archive.Has(part)) return formats;
  TXmlReader reader;
  // xf elements also stand under cellStyleXfs, but a cell's style index counts those under
  // cellXfs.
  bool inCellStyles = false;
  const auto number = [](const char* text) {
    std::size_t value = 0;
    if (text != nullptr) std::from_chars(text, text + std::char_traits<char>::length(text), value);
    return value;
  };
  reader.Start = [&](std::string_view element, const char** attributes) {
    if (element == "numFmt") {
      const char* code = Attribute(attributes, "formatCode");
      codes[number(Attribute(attributes, "numFmtId"))] = code != nullptr ? code : "";
    } else if (element == "cellXfs") {
      inCellStyles = true;
    } else if (element == "xf" && inCellStyles) {
      if (formats.size() == kMostStrings) {
        reader.Failure = Format(_("more than %zu cell styles"), kMostStrings);
        return;
      }
      const std::size_t id = number(Attribute(attributes, "numFmtId"));
      const auto code = codes.find(id);
      const std::string_view builtIn = BuiltInNumberFormat(id);
      // The workbook's own code wins over the built-in one of the same id, and an id known to
      // neither becomes General. This relies on the numFmt elements coming before cellXfs, as the
      // format orders them.
      formats.emplace_back(code != codes.end() ? code->second : !builtIn.empty() ? builtIn : "General");
    }
  };
  reader.End = [&](std::string_view element) {
    if (element == "cellXfs") inCellStyles = false;
  };
  ParseXml(archive.Read(part), part, archive.Name, reader);
  return formats;
}

// One worksheet's cells: a shared string by its index, an inline string, a
// formula's cached value, a number as its format shows it, a truth value.
std::vector<TWorkbookRow> ReadXlsxCells(TArchive& archive, const std::string& part,
                                        const std::vector<std::string>& strings,
                                        const std::vector<std::string>& formats, bool date1904) {
  TRowsBuilder rows;
  TXmlReader reader;
  std::size_t row = 0;
  std::size_t column = 0;
  std::string type;
  std::size_t style = 0;
  std::string value;
  bool inValue = false;
  bool inCell = false;
  reader.Start = [&](std::string_view element, const char** attributes) {
    if (element == "row") {
      const char* r = Attribute(attributes, "r");
      // Without r a row follows the one before: after row 5 comes 6, and the first is 1.
      // from_chars leaves number alone if r is not a number.
      std::size_t number = row + 1;
      if (r != nullptr) std::from_chars(r, r + std::char_traits<char>::length(r), number);
      row = number;
      column = 0;
    } else if (element == "c") {
      const char* r = Attribute(attributes, "r");
      if (r != nullptr) {
        const auto place = CellReference(r);
        if (!place) {
          reader.Failure = Format(_("a cell at \"%s\", not a cell's place"), ShownName(r).c_str());
          return;
        }
        // The reference gives just the column; the row stays the one set by the enclosing row
        // element.
        column = place->first;
      }
      const char* t = Attribute(attributes, "t");
      type = t != nullptr ? t : "n";
      const char* s = Attribute(attributes, "s");
      style = 0;
      if (s != nullptr) std::from_chars(s, s + std::char_traits<char>::length(s), style);
      value.clear();
      inCell = true;
    } else if (inCell && (element == "v" || element == "t")) {
      // v holds a value or an index, t the text of an inline string. A formula's f is not listed,
      // so its source stays out of value.
      inValue = true;
    }
  };
  reader.End = [&](std::string_view element) {
    if (element == "v" || element == "t") inValue = false;
    if (element != "c") return;
    inCell = false;
    std::string text = std::move(value);
    if (type == "s" && !text.empty()) {
      // SIZE_MAX stays when the text is no number, so one test refuses both a bad index and one
      // past the end.
      std::size_t index = SIZE_MAX;
      std::from_chars(text.data(), text.data() + text.size(), index);
      if (index >= strings.size()) {
        reader.Failure = Format(_("a cell names shared string %s, which is not there"), ShownName(text).c_str());
        return;
      }
      text = strings[index];
    } else if (type == "b" && !text.empty()) {
      text = text == "1" ? "TRUE" : "FALSE";
    } else if (type == "n") {
      // Other types, such as str, inlineStr and e, keep their text as it is. A style past the end
      // of formats, as when the workbook has no styles part, falls back on General.
      text = ShownNumber(text, style < formats.size() ? formats[style] : "General", date1904);
    }
    rows.Put(row, column, std::move(text), reader.Failure);
    // A next cell without r takes the column after this one.
    ++column;
  };
  reader.Text = [&](std::string_view text) {
    if (inValue) Append(value, text, reader.Failure);
  };
  ParseXml(archive.Read(part), part, archive.Name, reader);
  return std::move(rows.Rows);
}

template <typename TName>
std::size_t ChooseSheet(const std::vector<TName>& sheets, const std::string& sheet, const std::string& name) {
  std::vector<std::string> names;
  for (const TName& one : sheets) names.push_back(one.Name);
  return ChooseWorkbookSheet(names, sheet, name);
}

std::vector<TWorkbookRow> ReadXlsx(TArchive& archive, const std::string& sheet) {
  std::string sharedStrings;
  std::string styles;
  bool date1904 = false;
  const std::vector<TXlsxSheet> sheets = ReadXlsxSheets(archive, sharedStrings, styles, date1904);
  const TXlsxSheet& chosen = sheets[ChooseSheet(sheets, sheet, archive.Name)];
  if (chosen.Part.empty() || !archive.Has(chosen.Part)) {
    Refuse(archive.Name, Format(_("the sheet \"%s\" is not in the workbook (a chart or a damaged file); %s"),
                                ShownName(chosen.Name).c_str(), WorkbookWayForward()));
  }
  // Strings and formats are read before the cells, which refer to both by index.
  const std::vector<std::string> strings = ReadSharedStrings(archive, sharedStrings);
  return ReadXlsxCells(archive, chosen.Part, strings, ReadNumberFormats(archive, styles), date1904);
}

// --- OpenDocument ---

struct TOdsSheet {
  std::string Name;
};

// A count that is missing, unreadable or 0 is taken as 1, since the element itself stands there
// once.
std::size_t Repeated(const char** attributes, std::string_view name) {
  const char* repeated = Attribute(attributes, name);
  std::size_t count = 1;
  if (repeated != nullptr) std::from_chars(repeated, repeated + std::char_traits<char>::length(repeated), count);
  return std::max<std::size_t>(count, 1);
}

// The cells of a spreadsheet's content as its paragraphs show them; a run
// of repeated cells or rows counts as many, the empty ones without being
// stored; notes on cells are left out.
struct TOdsReading {
  std::vector<TOdsSheet> Sheets{};
  std::size_t Wanted = SIZE_MAX;  // SIZE_MAX: only the names
  TRowsBuilder Rows{};
  std::size_t Row = 0;  // rows passed in the wanted sheet
  std::size_t Column = 0;
  std::size_t CellRepeat = 1;
  std::size_t RowRepeat = 1;
  bool InCell = false;
  int Paragraphs = 0;  // text:p met in the cell so far
  int InParagraph = 0;
  int InNote = 0;
  std::string Text{};
  // Holds at most one entry; while it is empty, the row has had no cell with text.
  std::vector<TWorkbookRow> RowCells{};  // the row being read, to repeat

  // OdsStart adds a sheet as its table opens, so while the sheet at index 2 is read, the size is
  // 3. The test for SIZE_MAX is needed: Wanted + 1 would wrap to 0 and match the empty list.
  bool InWanted() const { return Wanted != SIZE_MAX && Sheets.size() == Wanted + 1; }
};

void OdsStart(TOdsReading& ods, TXmlReader& reader, std::string_view element, const char** attributes) {
  if (element == "table" && ods.InCell == false) {
    const char* name = Attribute(attributes, "name");
    ods.Sheets.push_back({name != nullptr ? name : ""});
    return;
  }
  if (!ods.InWanted()) return;
  if (element == "table-row") {
    ods.RowRepeat = Repeated(attributes, "number-rows-repeated");
    ods.Column = 0;
    ods.RowCells.clear();
  } else if (element == "table-cell" || element == "covered-table-cell") {
    ods.CellRepeat = Repeated(attributes, "number-columns-repeated");
    ods.InCell = true;
    ods.Paragraphs = 0;
    ods.Text.clear();
  } else if (element == "annotation") {
    ++ods.InNote;
  } else if (ods.InCell && ods.InNote == 0) {
    if (element == "p") {
      // The line break goes between paragraphs, not before the first: "a" and "b" become two
      // lines.
      if (ods.Paragraphs++ > 0) Append(ods.Text, "\n", reader.Failure);
      ++ods.InParagraph;
    } else if (element == "s") {
      // The count comes from the file, so it is cut to one more than the longest cell: still too
      // long for a cell, without building a string of whatever length is asked.
      Append(ods.Text, std::string(std::min<std::size_t>(Repeated(attributes, "c"), kLongestCell + 1), ' '),
             reader.Failure);
    } else if (element == "tab") {
      Append(ods.Text, "\t", reader.Failure);
    } else if (element == "line-break") {
      Append(ods.Text, "\n", reader.Failure);
    }
  }
}

void OdsEnd(TOdsReading& ods, TXmlReader& reader, std::string_view element) {
  if (!ods.InWanted()) return;
  if (element == "annotation") {
    --ods.InNote;
  } else if (element == "p" && ods.InCell && ods.InNote == 0) {
    // As its start counted it: a note's paragraphs are not the cell's.
    --ods.InParagraph;
  } else if (element == "table-cell" || element == "covered-table-cell") {
    ods.InCell = false;
    if (!ods.Text.empty()) {
      // Column is held to kMostColumns below, so the subtraction cannot wrap, while a sum of
      // Column and a huge repeat could.
      if (ods.CellRepeat > kMostColumns - ods.Column) {
        reader.Failure = Format(_("a cell past column %zu"), kMostColumns);
        return;
      }
      if (ods.RowCells.empty()) ods.RowCells.push_back({0, {}});
      for (std::size_t i = 0; i < ods.CellRepeat && reader.Failure.empty(); ++i) {
        std::vector<std::string>& cells = ods.RowCells.back().Cells;
        if (ods.Column + i >= kMostColumns) reader.Failure = Format(_("a cell past column %zu"), kMostColumns);
        // Pads the gap left by empty cells, which store nothing: after two of them, "x" repeated
        // twice starts at Column 2 and gives two empty cells, then "x" and "x".
        cells.resize(ods.Column + i);
        cells.push_back(ods.Text);
      }
    }
    // The repeat is cut down before the sum, so a huge one cannot overflow it.
    ods.Column = std::min(ods.Column + std::min(ods.CellRepeat, kMostColumns), kMostColumns);
  } else if (element == "table-row") {
    if (ods.RowCells.empty()) {
      // Empty rows repeated to the sheet's end are how Calc fills it: only
      // counted, and held past the last row a sheet can have.
      ods.Row = std::min(ods.Row + std::min(ods.RowRepeat, kMostRows + 1), kMostRows + 1);
      return;
    }
    // Each repeat becomes a row of its own, numbered from 1 because Row is raised first. The loop
    // ends early once Put sets a failure.
    for (std::size_t i = 0; i < ods.RowRepeat && reader.Failure.empty(); ++i) {
      ++ods.Row;
      const std::vector<std::string>& cells = ods.RowCells.back().Cells;
      for (std::size_t c = 0; c < cells.size() && reader.Failure.empty(); ++c) {
        ods.Rows.Put(ods.Row, c, cells[c], reader.Failure);
      }
    }
  } else if (element == "table") {
    // Ends the parse at the close of the wanted sheet, so the sheets after it are skipped in this
    // pass.
    reader.Done = true;
  }
}

std::vector<TWorkbookRow> ReadOds(TArchive& archive, const std::string& sheet) {
  const std::string content = archive.Read("content.xml");
  TOdsReading names;
  TXmlReader reader;
  // The first pass lists the sheets' names, which the choice needs. With Wanted unset it sets
  // neither Failure nor Done, so the same reader can serve the second pass.
  reader.Start = [&](std::string_view element, const char** attributes) {
    OdsStart(names, reader, element, attributes);
  };
  ParseXml(content, "content.xml", archive.Name, reader);
  TOdsReading ods;
  ods.Wanted = ChooseSheet(names.Sheets, sheet, archive.Name);
  reader.Start = [&](std::string_view element, const char** attributes) { OdsStart(ods, reader, element, attributes); };
  reader.End = [&](std::string_view element) { OdsEnd(ods, reader, element); };
  reader.Text = [&](std::string_view text) {
    // Text counts inside a paragraph, so white space between elements stays out of the cell.
    if (ods.InWanted() && ods.InCell && ods.InParagraph > 0 && ods.InNote == 0) Append(ods.Text, text, reader.Failure);
  };
  ParseXml(content, "content.xml", archive.Name, reader);
  return std::move(ods.Rows.Rows);
}

bool IsOdsSpreadsheet(TArchive& archive) {
  if (!archive.Has("mimetype")) return false;
  std::string type = archive.Read("mimetype");
  // A prefix test, so the type of a spreadsheet template, which adds "-template", passes too.
  return type.starts_with("application/vnd.oasis.opendocument.spreadsheet");
}

}  // namespace

std::vector<TWorkbookRow> ReadWorkbookRows(std::string_view bytes, const std::string& name, const std::string& sheet) {
  if (SpreadsheetKind(bytes) == TSpreadsheetKind::Ole2) RefuseOle2(bytes, name);
  TArchive archive(bytes, name);
  if (archive.Has("xl/workbook.xml")) return ReadXlsx(archive, sheet);
  if (IsOdsSpreadsheet(archive)) return ReadOds(archive, sheet);
  // Reached when neither format matched: each path from here refuses, and the tests just pick the
  // message that fits the file best.
  if (archive.Has("EncryptedPackage")) {
    Refuse(name, EncryptedWorkbook());
  }
  if (archive.HasUnder("Index/")) {
    Refuse(name, _("a Numbers spreadsheet, which is not read; export it from Numbers as .xlsx or CSV (UTF-8)"));
  }
  Refuse(name, Format(_("a ZIP archive, not a workbook (.xlsx or .ods); %s"), WorkbookWayForward()));
}
