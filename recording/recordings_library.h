// The recordings library: every "Audio Recording (k).wav" in the data folder, one item each, with its
// PNG thumbnail "Audio Recording (k)" beside it. The scan at start lists each recording once, in
// number order; a name that is not a recording's is passed over and a damaged file is left out with a
// log line, and neither stops the scan. New recordings join (or refresh their item), deleted ones
// leave. Views watch Revision() and rebuild when it moves. UI thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wf
{
class RgbaImage;

struct RecordingItem
{
    int number = 0;
    std::string name;           // "Audio Recording (k)", also the thumbnail's file name
    std::filesystem::path file; // the WAV file
    int channels = 0;
    int sampleRate = 0;
    std::int64_t frames = 0;
    std::uint64_t thumbnailStamp = 0; // moves each time the thumbnail is saved again
    double LengthSeconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
    std::string FileName() const { return file.filename().string(); }
};

class RecordingsLibrary
{
  public:
    explicit RecordingsLibrary(std::filesystem::path folder);

    // The start-up scan: forgets the items and lists the folder again; returns the item count.
    int Scan();
    // In number order.
    const std::vector<RecordingItem>& Items() const { return _items; }
    const RecordingItem* Find(int number) const;
    const RecordingItem* FindByName(std::string_view name) const;
    // Moves whenever an item joins, changes or leaves.
    std::uint64_t Revision() const { return _revision; }

    // The first k ≥ 1 whose recording file does not exist (a deleted number is reused), and its name.
    int NextFreeNumber() const;
    std::string NextFreeName() const;
    // Count of "*.wav" files in the folder, whatever their names (the "RECORD_COUNT" key).
    int HOWMANY_AUDiO_FiLES_ARE_THERE() const;

    // A recording that was just written joins the list (or refreshes its item when its number is
    // listed already); null with a log line when the file is not a recording or can not be read.
    const RecordingItem* Add(const std::filesystem::path& file);
    // Deletes the recording file and its thumbnail and removes the item; a file that is already gone
    // still removes its item. False only when the number is not listed or the file stays.
    bool Delete(int number);

    // The thumbnail as a PNG file beside the recording (replacing an older one in one step); a listed
    // item's thumbnailStamp moves so views show the new picture.
    bool SaveThumbnail(int number, const RgbaImage& picture);
    std::optional<RgbaImage> LoadThumbnail(int number) const;
    std::filesystem::path ThumbnailFile(int number) const;

    const std::filesystem::path& Folder() const { return _folder; }

  private:
    std::optional<RecordingItem> Read(const std::filesystem::path& file, int number);

    std::filesystem::path _folder;
    std::vector<RecordingItem> _items;
    std::uint64_t _revision = 0;
    std::uint64_t _thumbnailStamps = 0;
};
} // namespace wf
