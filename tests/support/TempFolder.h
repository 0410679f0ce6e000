/*
 * Creates a uniquely named directory and makes it the working folder on construction, then
 * switches back and deletes the tree on destruction. The working folder belongs to the whole
 * process, so nested instances must end in reverse order, and threads share the change.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

// A fresh folder for one test, made the working folder while it lives (the
// program names its files relative to it) and removed afterwards.
class TTempFolder {
 public:
  TTempFolder() {
    // mkdtemp replaces the six X's in place, so it needs a writable string, and Root can be taken
    // only afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "quest-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Root = pattern;
    // Must be read before the switch below, or the destructor would return to Root itself.
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Root);
  }
  ~TTempFolder() {
    std::error_code ignored;
    // Leaving Root first keeps the process from standing in a deleted folder.
    std::filesystem::current_path(Previous, ignored);
    // Restore write bits that a test took away, so removal succeeds.
    for (auto& entry : std::filesystem::recursive_directory_iterator(Root, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(Root, ignored);
  }
  // A copy would remove the same folder a second time.
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return Root; }

  void Write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(Root / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string Read(const std::string& name) const { return ReadFile(Root / name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Root / name); }

  // An empty file gives an empty string; one that cannot be opened throws.
  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path Root;
  std::filesystem::path Previous;
};
