// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// A small file of the user's, read and replaced whole, so that neither a hostile file nor a crash
// mid-write costs anything: a read never waits (a FIFO, a device) and takes only a regular file; a
// replacement is written beside the file, made durable and renamed over it, never over anything
// but a regular file. The settings file's only path to the disk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace AtomicFile {

enum class ReadResult {
    Read,
    Missing,  // no file, or no folder for it yet
    TooLarge, // a regular file of more than maxBytes, or one that grew past them while read
    Failed,   // there but unreadable: reason says why
};
// The whole file into bytes (emptied unless Read). reason: the system's words for the error, or
// what kind of file it is when no regular one ("Not a regular file (a FIFO)").
ReadResult ReadWhole(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& reason);

// mkdir -p; the folders made are private (0700). 0, or the errno of the first that failed
// (ENOTDIR where a file stands in the way).
int MakeFolders(const std::string& folder);

// Replaces the file at path by bytes: a sibling <file>.new-<pid> is written, synced and renamed
// over it, keeping the old file's permissions; a link stays a link and its target is replaced.
// "" on success, else the reason in words; the old file is then untouched and no temporary is left.
// The write, sync, close and rename go through the platform's seams, so a test can make each fail.
// After a success, the temporaries of saves killed before their rename (their process gone) are
// removed.
std::string Replace(const std::string& path, std::string_view bytes);

} // namespace AtomicFile
