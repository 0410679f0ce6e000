#include "shell/files/TextChannel.h"

#include <cerrno>
#include <cstdint>
#include <string>

#include "shell/files/IoError.h"

// Each public operation records its caller so that a failure can be located
// in the program, as the fatal report asks.
#define QUEST_CALLER QUEST_RETURN_ADDRESS()

TTextChannel::TTextChannel(TFileSystem& fileSystem) : Files(&fileSystem) {}

TTextChannel::TTextChannel(TTextChannel&& other) noexcept
    : Files(other.Files),
      FileName(std::move(other.FileName)),
      ChannelMode(other.ChannelMode),
      Handle(other.Handle),
      Buffer(other.Buffer),
      BufferPos(other.BufferPos),
      BufferEnd(other.BufferEnd),
      PhysicalEnd(other.PhysicalEnd) {
  other.ChannelMode = TChannelMode::NotOpen;
  other.Handle = -1;
}

TTextChannel::~TTextChannel() {
  if (ChannelMode != TChannelMode::NotOpen) Files->Close(Handle);
}

void TTextChannel::Raise(std::int32_t code, const char* operation, const void* caller) const {
  throw IoError(code, operation, FileName, LocateInImage(caller));
}

void TTextChannel::RaiseErrno(const char* operation, const void* caller) const {
  Raise(IoCodeFromErrno(errno), operation, caller);
}

[[gnu::noinline]] void TTextChannel::CreateForWriting(const std::string& name,
                                                      std::span<const std::string> keepIntact) {
  Open(name, true, keepIntact, QUEST_CALLER);
}

[[gnu::noinline]] void TTextChannel::OpenForReading(const std::string& name) { Open(name, false, {}, QUEST_CALLER); }

void TTextChannel::Open(const std::string& name, bool forWriting, std::span<const std::string> keepIntact,
                        const void* caller) {
  const char* operation = forWriting ? "CreateForWriting" : "OpenForReading";
  if (ChannelMode != TChannelMode::NotOpen) {
    Files->Close(Handle);
    ChannelMode = TChannelMode::NotOpen;
  }
  FileName = name;
  BufferPos = BufferEnd = 0;
  PhysicalEnd = false;
  const int fd = forWriting ? Files->OpenForWriting(name.c_str()) : Files->OpenForReading(name.c_str());
  if (fd < 0) RaiseErrno(operation, caller);
  // Lock before emptying: a sheet that another copy holds must stay whole.
  if (Files->Lock(fd, forWriting) != 0) {
    const int error = errno;
    Files->Close(fd);
    if (error == EAGAIN || error == EWOULDBLOCK) Raise(kSharingViolation, operation, caller);
    errno = error;
    RaiseErrno(operation, caller);
  }
  if (!keepIntact.empty()) {
    // Emptying one of these would destroy what the run reads; a file whose
    // identity cannot be told is not emptied either.
    TFileIdentity opened;
    if (Files->IdentifyOpen(fd, opened) != 0) {
      const int error = errno;
      Files->Close(fd);
      errno = error;
      RaiseErrno(operation, caller);
    }
    for (const std::string& other : keepIntact) {
      TFileIdentity identity;
      // A name that leads nowhere cannot be this file.
      if (Files->Identify(other.c_str(), identity) == 0 && identity == opened) {
        Files->Close(fd);
        Raise(kSharingViolation, operation, caller);
      }
    }
  }
  if (forWriting && Files->Truncate(fd) != 0) {
    const int error = errno;
    Files->Close(fd);
    errno = error;
    RaiseErrno(operation, caller);
  }
  Handle = fd;
  ChannelMode = forWriting ? TChannelMode::Writing : TChannelMode::Reading;
}

bool TTextChannel::NameLeadsToOpenFile() const {
  if (ChannelMode == TChannelMode::NotOpen) return false;
  TFileIdentity opened;
  TFileIdentity named;
  return Files->IdentifyOpen(Handle, opened) == 0 && Files->Identify(FileName.c_str(), named) == 0 && named == opened;
}

void TTextChannel::RequireReading(const char* operation, const void* caller) const {
  if (ChannelMode != TChannelMode::Reading) Raise(kNotOpenForReading, operation, caller);
}

void TTextChannel::RequireWriting(const char* operation, const void* caller) const {
  if (ChannelMode != TChannelMode::Writing) Raise(kNotOpenForWriting, operation, caller);
}

int TTextChannel::FetchByte(const char* operation, const void* caller) {
  if (BufferPos < BufferEnd) return Buffer[BufferPos];
  if (PhysicalEnd) return kEndMark;
  BufferPos = BufferEnd = 0;
  const ssize_t count = Files->Read(Handle, Buffer.data(), Buffer.size());
  if (count < 0) RaiseErrno(operation, caller);
  BufferEnd = static_cast<std::size_t>(count);
  if (count == 0) {
    PhysicalEnd = true;
    return kEndMark;
  }
  return Buffer[0];
}

[[gnu::noinline]] bool TTextChannel::SkipBlanksAtEnd() {
  const void* caller = QUEST_CALLER;
  RequireReading("SkipBlanksAtEnd", caller);
  for (;;) {
    const int byte = FetchByte("SkipBlanksAtEnd", caller);
    // A byte 26 is never consumed, so every later call stops on it again.
    if (byte == kEndMark) return true;
    if (byte > ' ') return false;
    ++BufferPos;
  }
}

[[gnu::noinline]] void TTextChannel::ReadBoundedText(std::string& destination, std::size_t width) {
  const void* caller = QUEST_CALLER;
  RequireReading("ReadBoundedText", caller);
  destination.clear();
  while (destination.size() < width) {
    const int byte = FetchByte("ReadBoundedText", caller);
    // Only a carriage return ends a line; a line feed is an ordinary byte.
    if (byte == '\r' || byte == kEndMark) break;
    destination.push_back(static_cast<char>(byte));
    ++BufferPos;
  }
}

void TTextChannel::HandOver(std::size_t count, const char* operation, const void* caller) {
  // The buffer is emptied before the write: a failed hand-over loses its block.
  BufferPos = 0;
  std::size_t done = 0;
  while (done < count) {
    const ssize_t written = Files->Write(Handle, Buffer.data() + done, count - done);
    if (written < 0) RaiseErrno(operation, caller);
    if (written == 0) {
      errno = ENOSPC;
      RaiseErrno(operation, caller);
    }
    done += static_cast<std::size_t>(written);
  }
}

void TTextChannel::Append(std::string_view bytes, const char* operation, const void* caller) {
  for (const char byte : bytes) {
    Buffer[BufferPos++] = static_cast<std::uint8_t>(byte);
    if (BufferPos == kBufferSize) HandOver(kBufferSize, operation, caller);
  }
}

[[gnu::noinline]] void TTextChannel::WriteText(std::string_view text) {
  const void* caller = QUEST_CALLER;
  RequireWriting("WriteText", caller);
  Append(text, "WriteText", caller);
}

[[gnu::noinline]] void TTextChannel::WriteInteger(std::int32_t value) {
  const void* caller = QUEST_CALLER;
  RequireWriting("WriteInteger", caller);
  Append(std::to_string(value), "WriteInteger", caller);
}

[[gnu::noinline]] void TTextChannel::WriteByte(std::uint8_t byte) {
  const void* caller = QUEST_CALLER;
  RequireWriting("WriteByte", caller);
  const char c = static_cast<char>(byte);
  Append(std::string_view(&c, 1), "WriteByte", caller);
}

[[gnu::noinline]] void TTextChannel::EndLine() {
  const void* caller = QUEST_CALLER;
  RequireWriting("EndLine", caller);
  Append("\r\n", "EndLine", caller);
}

[[gnu::noinline]] void TTextChannel::Flush() {
  // A file on disk receives nothing here: the sheet reaches it in whole
  // blocks and the remainder at Close.
  if (ChannelMode == TChannelMode::NotOpen) Raise(kChannelNotOpen, "Flush", QUEST_CALLER);
}

[[gnu::noinline]] void TTextChannel::Close() {
  const void* caller = QUEST_CALLER;
  if (ChannelMode == TChannelMode::NotOpen) Raise(kChannelNotOpen, "Close", caller);
  // A failed hand-over leaves the channel open with its file, like any
  // failed write it loses the bytes it was handing over.
  if (ChannelMode == TChannelMode::Writing && BufferPos > 0) HandOver(BufferPos, "Close", caller);
  ChannelMode = TChannelMode::NotOpen;
  BufferPos = BufferEnd = 0;
  const int fd = Handle;
  Handle = -1;
  if (Files->Close(fd) != 0) RaiseErrno("Close", caller);
}
