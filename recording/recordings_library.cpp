/*
 * Keeps an in-memory list of recordings in step with a folder. Scan and Add both turn a file name
 * into a number and the WAV's info into an item, and hold the list sorted by number; Delete and
 * SaveThumbnail change the disk first and the list only once that worked. A change to the items
 * moves _revision, and a new picture moves the item's thumbnailStamp too, which is how views
 * notice.
 */
#include "recording/recordings_library.h"

#include "platform/files.h"
#include "platform/log.h"
#include "platform/png_image.h"
#include "recording/recording_names.h"
#include "recording/wav_format.h"

#include <algorithm>

namespace wf
{
RecordingsLibrary::RecordingsLibrary(std::filesystem::path folder) : _folder(std::move(folder)) {}

std::optional<RecordingItem> RecordingsLibrary::Read(const std::filesystem::path& file, int number)
{
    std::string why;
    const auto info = ReadWavInfo(file, &why);
    if (!info)
    {
        Log::Warning("Recording \"" + file.filename().string() + "\" is left out of the list: " + why);
        return std::nullopt;
    }
    RecordingItem item;
    item.number = number;
    item.name = NumberedName(kRecordingBaseName, number);
    item.file = file;
    item.channels = info->channels;
    item.sampleRate = info->sampleRate;
    item.frames = info->frames;
    // Counted up before use, so a stamp does not start at 0, the value a list row holds before it
    // has loaded a picture.
    item.thumbnailStamp = ++_thumbnailStamps;
    return item;
}

int RecordingsLibrary::Scan()
{
    _items.clear();
    for (const auto& file : Files::List(_folder, "*.wav"))
    {
        const auto number = ParseRecordingNumber(file.filename().string());
        if (!number) continue; // exports, saved copies and other files of the folder are not recordings
        if (auto item = Read(file, *number)) _items.push_back(std::move(*item));
    }
    // Sorted by value, so 2 comes before 10, where sorting by name would put "(10)" first; Add's
    // lower_bound relies on this order.
    std::sort(_items.begin(), _items.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    ++_revision;
    return static_cast<int>(_items.size());
}

const RecordingItem* RecordingsLibrary::Find(int number) const
{
    // The pointer reaches into _items, so the next Scan, Add or Delete may leave it dangling.
    const auto it =
        std::find_if(_items.begin(), _items.end(), [&](const auto& i) { return i.number == number; });
    return it != _items.end() ? &*it : nullptr;
}

const RecordingItem* RecordingsLibrary::FindByName(std::string_view name) const
{
    const auto it = std::find_if(_items.begin(), _items.end(), [&](const auto& i) { return i.name == name; });
    return it != _items.end() ? &*it : nullptr;
}

int RecordingsLibrary::NextFreeNumber() const
{
    // Asks the disk, not _items, so a damaged recording that was left out of the list still keeps
    // its number.
    for (int k = 1;; ++k)
        if (!WavNameTaken(_folder, NumberedName(kRecordingBaseName, k))) return k;
}

std::string RecordingsLibrary::NextFreeName() const
{
    return NumberedName(kRecordingBaseName, NextFreeNumber());
}

int RecordingsLibrary::HOWMANY_AUDiO_FiLES_ARE_THERE() const
{
    return static_cast<int>(Files::List(_folder, "*.wav").size());
}

const RecordingItem* RecordingsLibrary::Add(const std::filesystem::path& file)
{
    const auto number = ParseRecordingNumber(file.filename().string());
    if (!number)
    {
        Log::Warning("Not a recording, so not listed: " + file.string());
        return nullptr;
    }
    // Read before anything changes: on failure the list, and an older item of the same number,
    // stay as they were.
    auto item = Read(file, *number);
    if (!item) return nullptr;
    ++_revision;
    // With 1, 3 and 5 listed, 4 lands on 5 and is inserted before it, while 3 lands on its own
    // item, which is replaced.
    const auto at = std::lower_bound(_items.begin(), _items.end(), *number,
                                     [](const auto& i, int n) { return i.number < n; });
    if (at != _items.end() && at->number == *number)
    {
        *at = std::move(*item);
        return &*at;
    }
    return &*_items.insert(at, std::move(*item));
}

bool RecordingsLibrary::Delete(int number)
{
    const auto it =
        std::find_if(_items.begin(), _items.end(), [&](const auto& i) { return i.number == number; });
    if (it == _items.end()) return false;
    Log::Info("Deleting " + it->file.string());
    if (Files::Exists(it->file) && !Files::Delete(it->file)) return false;
    if (Files::Exists(ThumbnailFile(number))) Files::Delete(ThumbnailFile(number));
    _items.erase(it);
    ++_revision;
    return true;
}

std::filesystem::path RecordingsLibrary::ThumbnailFile(int number) const
{
    // Without an extension, the picture is not matched by the "*.wav" listings.
    return _folder / NumberedName(kRecordingBaseName, number);
}

bool RecordingsLibrary::SaveThumbnail(int number, const RgbaImage& picture)
{
    const auto png = EncodePng(picture);
    if (png.empty() || !Files::WriteAll(ThumbnailFile(number), png)) return false;
    // A number that is not listed still gets its picture saved; only the stamp and the revision
    // stay put.
    for (auto& item : _items)
        if (item.number == number)
        {
            item.thumbnailStamp = ++_thumbnailStamps;
            ++_revision;
        }
    return true;
}

std::optional<RgbaImage> RecordingsLibrary::LoadThumbnail(int number) const
{
    const auto file = ThumbnailFile(number);
    if (!Files::Exists(file)) return std::nullopt;
    const auto bytes = Files::ReadAll(file);
    return bytes ? DecodePng(*bytes) : std::nullopt;
}
} // namespace wf
