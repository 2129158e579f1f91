/*
 * Both directions pass through a whole Session: Export goes from store to Session to text, Import
 * from text to Session to store. Each step that can fail returns at once with its own message, and
 * Import touches the store only in its last step, after the text has parsed.
 */
#include "store/beat_transfer.h"

#include "platform/files.h"
#include "store/beat_file.h"
#include "store/beat_slots.h"
#include "store/session_io.h"

#include <system_error>

namespace wf::beat_transfer
{
namespace
{
std::string SlotName(int slot)
{
    return "Saved Beat " + std::to_string(slot);
}
} // namespace

Result Export(const PreferenceStore& store, int slot, const std::filesystem::path& file)
{
    if (!beat_slots::IsSlot(slot))
        return {false, "There is no slot " + std::to_string(slot) + "; slots are 1 to 36"};
    if (!beat_slots::HoldsBeat(store, slot))
        return {false, SlotName(slot) + " is empty; there is nothing to export"};
    // LoadSession puts defaults in place of damaged stored values, so the file is written from a
    // session whose ranges were checked.
    const std::string text = beat_file::Write(LoadSession(store, slot));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (!Files::WriteAll(file, std::span<const std::uint8_t>(bytes, text.size())))
        return {false, SlotName(slot) + " could not be written to " + file.string()};
    return {true, SlotName(slot) + " exported to " + file.string()};
}

Result Import(PreferenceStore& store, const std::filesystem::path& file, int slot, const std::string& date)
{
    if (!beat_slots::IsSlot(slot))
        return {false, "There is no slot " + std::to_string(slot) + "; slots are 1 to 36"};
    // With an error_code, file_size reports a missing or unreadable file here instead of throwing.
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return {false, file.string() + " can not be read: " + error.message()};
    // The size is checked before ReadAll, so a huge file is never loaded into memory.
    if (size > beat_file::kMaxBytes) return {false, file.string() + " is not a beat file: it is too large"};
    const std::optional<Bytes> bytes = Files::ReadAll(file);
    if (!bytes) return {false, file.string() + " can not be read"};
    // The view only borrows the buffer, so bytes must outlive this call.
    const beat_file::ReadResult read =
        beat_file::Read(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!read.session) return {false, file.string() + " was not imported: " + read.error};
    if (!beat_slots::Save(store, slot, *read.session, date))
        return {false, SlotName(slot) + " could not be saved"};
    return {true, file.filename().string() + " imported into " + SlotName(slot)};
}
} // namespace wf::beat_transfer
