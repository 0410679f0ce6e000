#pragma once

#include <filesystem>
#include <string_view>

#include "shell/files/FileSystem.h"

// How a file that quest-cli writes reaches its place: written whole to a
// hidden temporary file beside it, made durable, then renamed into place, so
// the place holds either the whole file or what it held before, even after a
// power cut. Never over anything but a regular file; without force never
// over anything. Every call goes through the file seam; every failure throws
// GroupError naming the file and leaves no temporary file behind.

// True when path names anything, a dangling symbolic link included.
bool Exists(const std::filesystem::path& path, TFileSystem& files);

// What a name leads to, as far as replacing it is concerned.
enum class TTargetKind {
  Missing,
  RegularFile,
  Other,  // a folder, FIFO, device, socket or symbolic link
};
TTargetKind TargetKind(const std::filesystem::path& path, TFileSystem& files);

// Throws unless target may be written: without force it must not exist, and
// with force it may only be a regular file (a FIFO, a device, a folder or a
// symbolic link is never replaced).
void CheckTarget(const std::filesystem::path& target, bool force, TFileSystem& files);

// Creates the hidden temporary file beside target (".name.XXXXXX") and
// returns it open for writing; temporary receives its name. Whatever is
// written to the file by any descriptor, syncing this one makes it durable.
int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary, TFileSystem& files);

// Writes all of bytes to fd; false with errno set when a write fails.
bool WriteAll(int fd, std::string_view bytes, TFileSystem& files);

// Removes a temporary file that will not be placed; a failure cannot be
// helped and is not reported over the one that caused it.
void Discard(const std::filesystem::path& temporary, TFileSystem& files);

// Hands a folder's names (renames into it) to the disk.
void SyncFolder(const std::filesystem::path& folder, TFileSystem& files);

// Renames a complete, durable file into place: atomically, and without force
// never over an existing file. The source is removed on failure.
void PlaceFile(const std::filesystem::path& source, const std::filesystem::path& target, bool force,
               TFileSystem& files);

// Writes bytes to target: check, temporary file, sync, place. The caller
// syncs the folder.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, bool force, TFileSystem& files);

// The folder a file named path lies in, "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& path);
