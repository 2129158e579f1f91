/*
 * Turns a session into indented JSON text and back. Write builds a document that keeps its field
 * order and lays it out with Pretty; Read parses the text and checks values for type and range
 * while copying them into a new session. Both directions walk kEffectFields, so they agree on
 * where an effect value sits. A bad value throws a Refusal carrying its path, such as
 * drums.sets[1].steps, which Read turns into the error text. Optional fields that are absent keep
 * what a new session holds, and unknown fields are passed over.
 */
#include "store/beat_file.h"

#include "fx/effect_parameters.h"
#include "library/catalog_sounds.h"
#include "library/sound_catalog.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace wf::beat_file
{
namespace
{
using nlohmann::json;
using nlohmann::ordered_json;
namespace rules = session_rules;

// Where each effect value sits in a row's "effects" object: inside the object of its effect, or at the
// top of the row (an empty object name: the pitch).
struct EffectField
{
    VoiceControl control;
    std::string_view object;
    std::string_view field;
};
// Write puts the fields out in this order; reading finds them by name, so their order in a file
// does not matter. Renaming an entry changes the format without an error: a file with the old name
// still loads, but that value is skipped.
constexpr EffectField kEffectFields[] = {
    {VoiceControl::Pitch, "", "pitch"},
    {VoiceControl::HighPassSwitch, "high_pass", "on"},
    {VoiceControl::HighPassCutoff, "high_pass", "cutoff"},
    {VoiceControl::HighPassResonance, "high_pass", "resonance"},
    {VoiceControl::LowPassSwitch, "low_pass", "on"},
    {VoiceControl::LowPassCutoff, "low_pass", "cutoff"},
    {VoiceControl::LowPassResonance, "low_pass", "resonance"},
    {VoiceControl::DistortionSwitch, "distortion", "on"},
    {VoiceControl::DistortionLevel, "distortion", "level"},
    {VoiceControl::ReverbSwitch, "reverb", "on"},
    {VoiceControl::ReverbPreset, "reverb", "preset"},
    {VoiceControl::EchoSwitch, "echo", "on"},
    {VoiceControl::EchoDelay, "echo", "delay"},
    {VoiceControl::EchoDecayRatio, "echo", "decay"},
    {VoiceControl::EchoWetMix, "echo", "wet"},
    {VoiceControl::EchoDryMix, "echo", "dry"},
    {VoiceControl::ChorusSwitch, "chorus", "on"},
    {VoiceControl::ChorusDelay, "chorus", "delay"},
    {VoiceControl::ChorusRate, "chorus", "rate"},
    {VoiceControl::ChorusDepth, "chorus", "depth"},
};

// Indexed by PlayingIndexOf, so the order has to match it. The names serve both as keys of the
// document and as the start of paths in messages.
constexpr const char* kGroupFields[3] = {"drums", "bass", "samples"};
// Index of the leads' volume in session.volumes, after the three playing groups. Leads have no
// entry in kGroupFields and are written and read apart.
constexpr std::size_t kLeadStrip = 3;

// A float as the shortest decimal that reads back as the same float, so 0.03 is written as 0.03.
double Tidy(float value)
{
    // Widening 0.03f directly would give about 0.0299999993. The shortest text is "0.03", and
    // reading that as a double gives the double nearest to 0.03. The buffer has room for the
    // shortest form of any float.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double tidy = value;
    std::from_chars(text, end, tidy);
    return tidy;
}

// A value in the file's unit: cutoffs in hertz (they are kept as ten times that).
double FileValue(const EffectSlots& effects, const EffectParameter& parameter, int slot)
{
    const float stored = StoredValue(effects, parameter, slot);
    // A stored 5001 with a divisor of 10 becomes 500.1. The division is done in double, since a
    // float quotient would bring back the stray digits that Tidy removes.
    if (parameter.kind == ValueKind::Int && parameter.divisor > 1)
        return static_cast<double>(stored) / parameter.divisor;
    return Tidy(stored);
}

ordered_json EffectRow(const EffectSlots& effects, int slot)
{
    ordered_json row = ordered_json::object();
    for (const EffectField& f : kEffectFields)
    {
        const EffectParameter& parameter = ParameterOf(f.control);
        ordered_json value;
        // Exactly 1 counts as on and any other stored value as off; ReadEffectRow stores 1 or 0 to
        // match.
        if (parameter.kind == ValueKind::Switch)
            value = StoredValue(effects, parameter, slot) == 1.0f;
        else if (parameter.kind == ValueKind::Int && parameter.divisor == 1)
            value = static_cast<int>(StoredValue(effects, parameter, slot));
        else
            value = FileValue(effects, parameter, slot);
        // Indexing by a new name creates the effect's object, and the effect's later fields join
        // it. A field with an empty object name goes straight into the row.
        if (f.object.empty())
            row[std::string(f.field)] = value;
        else
            row[std::string(f.object)][std::string(f.field)] = value;
    }
    return row;
}

ordered_json EffectRows(const EffectSlots& effects, Group group)
{
    ordered_json rows = ordered_json::array();
    for (int r = 0; r < kRows; ++r)
        rows.push_back(EffectRow(effects, EffectSlotBase(group) + r));
    return rows;
}

ordered_json GroupObject(const Session& session, Group group)
{
    ordered_json object;
    object["current_set"] = session.CurrentSet(group);
    object["sounds"] = ordered_json::array();
    for (int r = 0; r < kRows; ++r)
        object["sounds"].push_back(session.Sound(group, r));
    object["sets"] = ordered_json::array();
    for (int t = 0; t < kSets; ++t)
    {
        ordered_json set;
        set["steps"] = session.padStepCounts[static_cast<std::size_t>(PadOf(group, t))];
        set["rows"] = ordered_json::array();
        for (const auto& row : session.Steps(group)[static_cast<std::size_t>(t)])
        {
            // Lists the numbers of the steps that are on, from 0: a kick on every fourth of
            // sixteen steps gives [0, 4, 8, 12], a silent row []. All kSteps are scanned, not just
            // the set's step count, so steps beyond a shortened pattern are kept.
            ordered_json on = ordered_json::array();
            for (int k = 0; k < kSteps; ++k)
                if (row[static_cast<std::size_t>(k)]) on.push_back(k);
            set["rows"].push_back(on);
        }
        object["sets"].push_back(set);
    }
    object["volume"] = session.volumes[PlayingIndexOf(group)];
    object["effects"] = EffectRows(session.effects, group);
    return object;
}

// A value on one line: {"on": false, "cutoff": 500.0}.
std::string OneLine(const ordered_json& value)
{
    if (!value.is_structured()) return value.dump();
    std::string line(1, value.is_object() ? '{' : '[');
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it)
    {
        line += first ? "" : ", ";
        first = false;
        // Dumping the key as JSON adds the quotes and escapes. The test for an object is needed
        // because asking an array's iterator for a key throws.
        if (value.is_object()) line += json(it.key()).dump() + ": ";
        line += OneLine(*it);
    }
    return line + (value.is_object() ? '}' : ']');
}

// Indented where a value does not fit on one line of kWidth, so a set, a row of steps or one effect
// reads as one line.
void Pretty(const ordered_json& value, std::size_t indent, std::string& out)
{
    constexpr std::size_t kWidth = 100;
    const std::string line = OneLine(value);
    // Scalars and empty containers go out whole however long they are, as there is nothing to
    // split. The width counts the indent and the value but not the key before it or the comma
    // after it.
    if (!value.is_structured() || value.empty() || indent + line.size() <= kWidth)
    {
        out += line;
        return;
    }
    const std::string inner(indent + 2, ' ');
    out += value.is_object() ? "{\n" : "[\n";
    for (auto it = value.begin(); it != value.end(); ++it)
    {
        out += inner;
        if (value.is_object()) out += json(it.key()).dump() + ": ";
        Pretty(*it, indent + 2, out);
        // The last entry gets no comma, since JSON does not allow a trailing one.
        out += std::next(it) == value.end() ? "\n" : ",\n";
    }
    out += std::string(indent, ' ') + (value.is_object() ? '}' : ']');
}

// ---- Reading ----------------------------------------------------------------------------------------

class Refusal : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Never returns, so code after a failed check need not handle the bad value. A message reads like
// "drums.sets[0].steps: 7 is odd; step counts are even, 2 to 64".
[[noreturn]] void Refuse(const std::string& path, const std::string& why)
{
    throw Refusal(path + ": " + why);
}

// An empty path stands for the root, so a top-level field is named "tempo" and not ".tempo".
std::string Join(const std::string& path, std::string_view field)
{
    return path.empty() ? std::string(field) : path + "." + std::string(field);
}
std::string At(const std::string& path, std::size_t index)
{
    return path + "[" + std::to_string(index) + "]";
}

// Returns its argument, so the check can wrap a lookup. The reference points into the parsed
// document, which Read keeps alive until reading is done.
const json& Object(const json& value, const std::string& path)
{
    if (!value.is_object()) Refuse(path, std::string("expected an object, found ") + value.type_name());
    return value;
}

// The upper limit is what keeps the callers' loops inside the session's fixed tables. Shorter
// lists pass, and a caller that needs an exact length checks it itself.
const json& Array(const json& value, const std::string& path, std::size_t most)
{
    if (!value.is_array()) Refuse(path, std::string("expected a list, found ") + value.type_name());
    if (value.size() > most)
        Refuse(path, "holds " + std::to_string(value.size()) + " entries, at most " + std::to_string(most) +
                         " fit");
    return value;
}

// The value must have been through Object first. On another type find returns the end, and the
// message would call the field missing instead of naming the wrong type.
const json& Required(const json& object, std::string_view field, const std::string& path)
{
    const auto it = object.find(field);
    if (it == object.end()) Refuse(Join(path, field), "is missing");
    return *it;
}

// Null means the field is absent. A field present with the JSON value null is returned like any
// other, and the type checks then refuse it.
const json* Optional(const json& object, std::string_view field)
{
    const auto it = object.find(field);
    return it == object.end() ? nullptr : &*it;
}

std::string Number(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// A number written as 4.0 is refused, because the parser keeps it as a floating-point value. The
// range is tested in 64 bits before narrowing, so 4294967297 is refused and does not wrap round to
// 1.
int Whole(const json& value, const std::string& path, int lo, int hi)
{
    if (!value.is_number_integer())
        Refuse(path, std::string("expected a whole number, found ") +
                         (value.is_number() ? value.dump() : value.type_name()));
    const auto n = value.get<std::int64_t>();
    if (n < lo || n > hi)
        Refuse(path, std::to_string(n) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(n);
}

// Whole numbers are accepted as well, so 500 reads like 500.0. The condition asks for being inside
// the range and negates that, which also refuses a NaN.
double Real(const json& value, const std::string& path, double lo, double hi)
{
    if (!value.is_number()) Refuse(path, std::string("expected a number, found ") + value.type_name());
    const double n = value.get<double>();
    if (!(n >= lo && n <= hi)) Refuse(path, Number(n) + " is outside " + Number(lo) + " to " + Number(hi));
    return n;
}

bool Boolean(const json& value, const std::string& path)
{
    if (!value.is_boolean()) Refuse(path, std::string("expected true or false, found ") + value.type_name());
    return value.get<bool>();
}

// The range comes first, so 65 is reported as outside and 7 as odd.
int StepCount(const json& value, const std::string& path)
{
    const int count = Whole(value, path, PatternModel::kMinSteps, PatternModel::kMaxSteps);
    if (!rules::IsStepCount(count))
        Refuse(path, std::to_string(count) + " is odd; step counts are even, 2 to 64");
    return count;
}

// The mirror of EffectRow. A missing effect or field leaves the slot's value alone, so a file may
// name just the values it changes.
void ReadEffectRow(const json& row, const std::string& path, EffectSlots& effects, int slot)
{
    Object(row, path);
    for (const EffectField& f : kEffectFields)
    {
        const EffectParameter& parameter = ParameterOf(f.control);
        const json* holder = &row;
        std::string where = path;
        if (!f.object.empty())
        {
            // Looked up again for each field of the effect, since the table is flat. Absence skips
            // the field, but an effect that is present has to be an object.
            holder = Optional(row, f.object);
            if (holder == nullptr) continue;
            where = Join(path, f.object);
            Object(*holder, where);
        }
        const json* value = Optional(*holder, f.field);
        if (value == nullptr) continue;
        where = Join(where, f.field);
        float stored = 0.0f;
        // Each kind undoes what EffectRow wrote. With a divisor of 10, 500.1 in the file is
        // multiplied back and rounded to 5001; a plain cast could cut off one when the product
        // falls just below a whole number.
        if (parameter.kind == ValueKind::Switch)
            stored = Boolean(*value, where) ? 1.0f : 0.0f;
        else if (parameter.kind == ValueKind::Int && parameter.divisor == 1)
            stored = static_cast<float>(Whole(*value, where, static_cast<int>(parameter.minimum),
                                              static_cast<int>(parameter.maximum)));
        else if (parameter.kind == ValueKind::Int)
            stored = static_cast<float>(std::lround(Real(*value, where, parameter.minimum / parameter.divisor,
                                                         parameter.maximum / parameter.divisor) *
                                                    parameter.divisor));
        else
            stored = static_cast<float>(Real(*value, where, parameter.minimum, parameter.maximum));
        StoreValue(effects, parameter, slot, stored);
    }
}

void ReadEffectRows(const json& object, const std::string& path, EffectSlots& effects, Group group)
{
    const json* rows = Optional(object, "effects");
    if (rows == nullptr) return;
    const std::string where = Join(path, "effects");
    Array(*rows, where, kRows);
    // Row r goes to the group's base slot plus r, the same sum EffectRows uses. The limit of kRows
    // above keeps a long list from running past the group's rows.
    for (std::size_t r = 0; r < rows->size(); ++r)
        ReadEffectRow((*rows)[r], At(where, r), effects, EffectSlotBase(group) + static_cast<int>(r));
}

// The current set, the sounds and the list of sets are required; everything inside a set, the
// volume and the effects may be left out.
void ReadGroup(const json& root, Group group, Session& session)
{
    const std::string path = kGroupFields[PlayingIndexOf(group)];
    const json& object = Object(Required(root, path, ""), path);
    session.CurrentSet(group) =
        Whole(Required(object, "current_set", path), Join(path, "current_set"), 0, kSets - 1);

    const std::string soundsPath = Join(path, "sounds");
    const json& sounds = Array(Required(object, "sounds", path), soundsPath, kRows);
    // Array has already refused too many names, so this catches too few.
    if (sounds.size() != static_cast<std::size_t>(kRows))
        Refuse(soundsPath,
               "holds " + std::to_string(sounds.size()) + " names, one for each of the 6 rows is needed");
    const auto catalog = CatalogOfFolder(FolderOf(group));
    for (std::size_t r = 0; r < sounds.size(); ++r)
    {
        if (!sounds[r].is_string())
            Refuse(At(soundsPath, r), std::string("expected a sound name, found ") + sounds[r].type_name());
        const auto name = sounds[r].get<std::string>();
        // An empty name keeps the sound the row has, as in the store.
        if (!name.empty() && (!rules::IsPlainSoundName(name) || !FindCatalogIndex(catalog, name)))
            Refuse(At(soundsPath, r), json(name).dump() + " is not a sound of the " +
                                          (group == Group::Drums ? "drum" : "bass and sample") + " catalog");
        session.Sound(group, static_cast<int>(r)) = name;
    }

    const std::string setsPath = Join(path, "sets");
    const json& sets = Array(Required(object, "sets", path), setsPath, kSets);
    // Fewer than kSets sets are accepted, even none; the sets not listed stay as the new session
    // has them.
    for (std::size_t t = 0; t < sets.size(); ++t)
    {
        const std::string setPath = At(setsPath, t);
        const json& set = Object(sets[t], setPath);
        if (const json* steps = Optional(set, "steps"))
            session.padStepCounts[static_cast<std::size_t>(PadOf(group, static_cast<int>(t)))] =
                StepCount(*steps, Join(setPath, "steps"));
        const json* rows = Optional(set, "rows");
        if (rows == nullptr) continue;
        const std::string rowsPath = Join(setPath, "rows");
        Array(*rows, rowsPath, kRows);
        for (std::size_t r = 0; r < rows->size(); ++r)
        {
            const std::string rowPath = At(rowsPath, r);
            const json& on = Array((*rows)[r], rowPath, kSteps);
            for (std::size_t i = 0; i < on.size(); ++i)
            {
                // Steps are switched on here and never off, so order and repeats do not matter:
                // [4, 0, 4] gives the same row as [0, 4]. The limit is kSteps, not the set's own
                // step count, which lets Write's steps beyond the pattern's end come back.
                const int k = Whole(on[i], At(rowPath, i), 0, kSteps - 1);
                session.Steps(group)[t][r][static_cast<std::size_t>(k)] = true;
            }
        }
    }
    if (const json* volume = Optional(object, "volume"))
        session.volumes[PlayingIndexOf(group)] = Whole(*volume, Join(path, "volume"), 0, rules::kMaxVolume);
    ReadEffectRows(object, path, session.effects, group);
}

// The whole object may be missing, unlike those of the playing groups. It carries no sounds or
// step rows, just the volume, pan, step counts and effects.
void ReadLeads(const json& root, Session& session)
{
    const json* leads = Optional(root, "leads");
    if (leads == nullptr) return;
    const std::string path = "leads";
    Object(*leads, path);
    if (const json* volume = Optional(*leads, "volume"))
        session.volumes[kLeadStrip] = Whole(*volume, Join(path, "volume"), 0, rules::kMaxVolume);
    if (const json* pan = Optional(*leads, "pan"))
        session.effects.STEREO_PAN_VALUES[EffectSlots::kLeadPanEntry] =
            static_cast<float>(Real(*pan, Join(path, "pan"), -1.0, 1.0));
    if (const json* counts = Optional(*leads, "step_counts"))
    {
        const std::string where = Join(path, "step_counts");
        Array(*counts, where, kSets);
        // Entry t belongs to the lead pad of set t; a shorter list changes the first pads and
        // leaves the rest.
        for (std::size_t t = 0; t < counts->size(); ++t)
            session.padStepCounts[static_cast<std::size_t>(PadOf(Group::Leads, static_cast<int>(t)))] =
                StepCount((*counts)[t], At(where, t));
    }
    ReadEffectRows(*leads, path, session.effects, Group::Leads);
}

Session ReadDocument(const json& root)
{
    Object(root, "the beat");
    // Checked before anything else, so some other JSON document is told that it is not a beat, and
    // not that its tempo is missing.
    const json& format = Required(root, "format", "");
    if (!format.is_string() || format.get<std::string>() != kFormat)
        Refuse("format", "this is not a Wubforge beat (expected \"" + std::string(kFormat) + "\", found " +
                             format.dump() + ")");
    // The high upper limit lets a later version through to the next check, which gives the more
    // useful message.
    const int version = Whole(Required(root, "version", ""), "version", 1, 1 << 30);
    if (version > kVersion)
        Refuse("version", std::to_string(version) + " is newer than this Wubforge reads (" +
                              std::to_string(kVersion) + ")");

    Session session;
    session.tempo = Whole(Required(root, "tempo", ""), "tempo", rules::kMinTempo, rules::kMaxTempo);
    for (Group group : kPlayingGroups)
        ReadGroup(root, group, session);
    ReadLeads(root, session);

    // Has to follow the groups, since it takes the drum set just read. It stands when the file
    // names no pad.
    session.currentPad = PadOf(Group::Drums, session.CurrentSet(Group::Drums));
    if (const json* pad = Optional(root, "current_pad"))
    {
        session.currentPad = Whole(*pad, "current_pad", 0, kPads - 1);
        // The range check on the pad comes first because this result is dereferenced without a
        // test.
        const Group group = *GroupOfPad(session.currentPad);
        // If drums has current_set 1, the pad of drum set 2 is refused, since the two would name
        // different sets as the one being edited. A pad outside the playing groups skips the
        // comparison.
        if (IsPlaying(group) && SetOfPad(session.currentPad) != session.CurrentSet(group))
            Refuse("current_pad", "pad " + std::to_string(session.currentPad) + " is set " +
                                      std::to_string(SetOfPad(session.currentPad)) + " of " +
                                      kGroupFields[PlayingIndexOf(group)] + ", whose current_set is " +
                                      std::to_string(session.CurrentSet(group)));
    }
    // Defaults to the selected pad's own count, so the groups, the leads and the pad must all be
    // settled by now.
    session.lastStepCount = session.padStepCounts[static_cast<std::size_t>(session.currentPad)];
    if (const json* last = Optional(root, "last_step_count"))
        session.lastStepCount = StepCount(*last, "last_step_count");
    return session;
}
} // namespace

// Writes the optional fields too, so nothing is left to defaults on reading. Values are not
// checked here: a session outside the reader's ranges gives text that Read refuses.
std::string Write(const Session& session)
{
    ordered_json root;
    root["format"] = kFormat;
    root["version"] = kVersion;
    root["tempo"] = session.tempo;
    // Read compares this with the current_set of the pad's group, so the session has to keep the
    // two in step for its text to load again.
    root["current_pad"] = session.currentPad;
    root["last_step_count"] = session.lastStepCount;
    for (Group group : kPlayingGroups)
        root[kGroupFields[PlayingIndexOf(group)]] = GroupObject(session, group);
    ordered_json leads;
    leads["volume"] = session.volumes[kLeadStrip];
    leads["pan"] = Tidy(session.effects.STEREO_PAN_VALUES[EffectSlots::kLeadPanEntry]);
    leads["step_counts"] = ordered_json::array();
    for (int t = 0; t < kSets; ++t)
        leads["step_counts"].push_back(
            session.padStepCounts[static_cast<std::size_t>(PadOf(Group::Leads, t))]);
    leads["effects"] = EffectRows(session.effects, Group::Leads);
    root["leads"] = leads;
    std::string text;
    Pretty(root, 0, text);
    return text + "\n";
}

ReadResult Read(std::string_view text)
{
    ReadResult result;
    // Tested before parsing, so an oversized text costs no parsing time or memory.
    if (text.size() > kMaxBytes)
    {
        result.error = "the file holds " + std::to_string(text.size()) +
                       " bytes, more than a beat file can (" + std::to_string(kMaxBytes) + ")";
        return result;
    }
    json root;
    try
    {
        root = json::parse(text.begin(), text.end());
    }
    catch (const json::parse_error& error)
    {
        result.error = "not a JSON document (" + std::string(error.what()) + ")";
        return result;
    }
    try
    {
        // Assigned after the whole document has passed. When something is refused, the half-filled
        // session is dropped and the result keeps the one it began with.
        result.session = ReadDocument(root);
    }
    catch (const Refusal& refusal)
    {
        result.error = refusal.what();
    }
    catch (const json::exception& error)
    {
        // For errors the JSON library raises itself, which carry its own text and no path from
        // here.
        result.error = error.what();
    }
    return result;
}
} // namespace wf::beat_file
