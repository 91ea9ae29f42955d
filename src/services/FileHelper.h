#pragma once
// Text and image files in the application's private, persistent data folder.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Texture2D.h"

namespace zavrik {

class FileHelper {
  public:
    // The current world's data folder; set once at start-up (the --data-dir option or the platform's
    // per-user folder). A world that was given none uses a private temporary folder.
    static void SetDataFolder(std::string folder);
    static const std::string& GetDataFolder();

    // Where "Disk full. Please check!" goes (the toast controller installs itself here).
    using ErrorToast = std::function<void(const std::string& text)>;
    static void SetErrorToast(ErrorToast toast);
    // Shows `text` to the player through that same toast; false when no toast is installed yet.
    static bool ShowErrorToast(const std::string& text);

    // The data folder joined with `fileName`.
    static std::string GetPath(std::string_view fileName);
    // The whole UTF-8 text of the file, or none when it does not exist or cannot be read.
    static std::optional<std::string> LoadTextFromFile(std::string_view fileName);
    // Replaces the file with `newData` atomically (the old text or the new one, never a torn file).
    // Never throws; an error whose text says the disk is full shows the disk-full toast.
    // Returns true when the new text is on disk.
    static bool WriteTextToFile(std::string_view fileName, std::string_view newData);
    // What a failed write of `fileName` leads to, for writes made elsewhere (a background writer):
    // the log line, the sweep of leftover temporary files and, when the disk is full, the toast.
    // Main thread.
    static void ReportWriteFailure(std::string_view fileName, const std::string& error);
    static bool CheckFileExists(std::string_view fileName);
    // Removes the temporary files that interrupted writes (a process killed mid-write) left in the
    // data folder: those of a process that is gone, those older than ten minutes and, with `ownToo`
    // (at start-up, before this process writes: a restart that got the number of a killed process),
    // those of this process. Run at start-up and after a failed write, when this process's own are
    // left alone: the background writer may be in the middle of one. Returns how many.
    static int RemoveStaleTempFiles(bool ownToo = false);
    // Deletes the folder `path` (a full path) with everything in it.
    static void DeleteDirection(const std::string& path);

    // Writes `texture` to GetPath(filename), as PNG when the name contains ".png", otherwise as JPEG,
    // replacing the file atomically. Errors are logged and swallowed; true when the file was written.
    static bool SaveTextureToFile(const Texture2D& texture, std::string_view filename);
    // The picture in the file, decoded to RGBA; none when the file is missing or not a PNG or JPEG
    // picture. `isResize` does not change the result (both forms are plain RGBA images here).
    static std::optional<Texture2D> LoadTexture(std::string_view filename, bool isResize = false);

  private:
    static std::string WriteFile(std::string_view fileName, std::string_view bytes);
    static void ShowErrorDiskFull(const std::string& message);
};

}  // namespace zavrik
