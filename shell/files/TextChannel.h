#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shell/files/BoundedText.h"
#include "shell/files/FileSystem.h"

enum class TChannelMode { NotOpen, Reading, Writing };

// TTextChannel is one file of single-byte text, read or written sequentially
// through a 128-byte buffer. It decides what counts as a blank, where a read
// stops, where a file ends (its physical end or a byte 26) and when bytes reach
// the file: whole 128-byte blocks while it is open, the remainder at Close.
// Every operation raises IoError when it fails and leaves nothing pending.
// It knows nothing of what the bytes mean; the lists and the sheet do.
class TTextChannel {
 public:
  static constexpr std::size_t kBufferSize = 128;
  static constexpr std::uint8_t kEndMark = 26;

  explicit TTextChannel(TFileSystem& fileSystem = SystemFileSystem());
  TTextChannel(TTextChannel&& other) noexcept;
  TTextChannel& operator=(TTextChannel&&) = delete;
  TTextChannel(const TTextChannel&) = delete;
  TTextChannel& operator=(const TTextChannel&) = delete;
  // Releases the file but hands nothing to it, as when the process ends.
  ~TTextChannel();

  // Creates or empties the file. A name that leads to one of the files named
  // in keepIntact (the same file under another name or through a link) is
  // refused with code 32 before anything is emptied.
  void CreateForWriting(const std::string& name, std::span<const std::string> keepIntact = {});
  void OpenForReading(const std::string& name);

  // Skips bytes 0..32; true once only a byte 26 or the physical end is left.
  bool SkipBlanksAtEnd();
  // Reads up to width bytes of the current line into destination; stops
  // before a CR or the end, never consumes them. On a failed refill the
  // destination keeps what was taken before the failure.
  void ReadBoundedText(std::string& destination, std::size_t width);
  template <std::size_t W>
  void ReadBoundedText(TBoundedText<W>& destination) {
    ReadBoundedText(destination.Text, W);
  }

  void WriteText(std::string_view text);
  void WriteInteger(std::int32_t value);
  void WriteByte(std::uint8_t byte);
  void EndLine();
  void Flush();
  void Close();

  // True when the channel is open and its name still leads to the open file;
  // false when the file was removed or replaced after opening, and when that
  // cannot be told.
  bool NameLeadsToOpenFile() const;

  TChannelMode Mode() const { return ChannelMode; }
  const std::string& Name() const { return FileName; }

 private:
  [[noreturn]] void Raise(std::int32_t code, const char* operation, const void* caller) const;
  [[noreturn]] void RaiseErrno(const char* operation, const void* caller) const;
  void Open(const std::string& name, bool forWriting, std::span<const std::string> keepIntact, const void* caller);
  void RequireReading(const char* operation, const void* caller) const;
  void RequireWriting(const char* operation, const void* caller) const;
  int FetchByte(const char* operation, const void* caller);
  void Append(std::string_view bytes, const char* operation, const void* caller);
  void HandOver(std::size_t count, const char* operation, const void* caller);

  TFileSystem* Files;
  std::string FileName;
  TChannelMode ChannelMode = TChannelMode::NotOpen;
  int Handle = -1;
  std::array<std::uint8_t, kBufferSize> Buffer{};
  std::size_t BufferPos = 0;  // reading: next byte to deliver; writing: bytes held
  std::size_t BufferEnd = 0;  // reading: valid bytes in Buffer
  bool PhysicalEnd = false;   // reading: the file had no more bytes
};
