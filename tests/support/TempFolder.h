#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

// A fresh folder for one test, made the working folder while it lives (the
// program names its files relative to it) and removed afterwards.
class TTempFolder {
 public:
  TTempFolder() {
    // A new name, made as mkdtemp makes one, with the standard library
    // alone so that the tests build for Windows too.
    std::random_device entropy;
    for (int attempt = 0; Root.empty(); ++attempt) {
      if (attempt == 100) throw std::runtime_error("cannot make a temporary folder");
      char name[32];
      std::snprintf(name, sizeof name, "quest-test-%08x", static_cast<unsigned>(entropy()));
      const std::filesystem::path candidate = std::filesystem::temp_directory_path() / name;
      if (std::filesystem::create_directory(candidate)) Root = candidate;
    }
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Root);
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::current_path(Previous, ignored);
    // Restore write bits that a test took away, so removal succeeds.
    for (auto& entry : std::filesystem::recursive_directory_iterator(Root, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ignored);
    }
    std::filesystem::remove_all(Root, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return Root; }

  // A UTF-8 name as a path: on Windows a narrow std::filesystem name would
  // be read in the code page, where "Курсовая.txt" may not exist.
  static std::filesystem::path Name(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  }

  void Write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(Root / Name(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string Read(const std::string& name) const { return ReadFile(Root / Name(name)); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Root / Name(name)); }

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
