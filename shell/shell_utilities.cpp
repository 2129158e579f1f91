#include "shell/shell_utilities.h"

#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/screen/button_view.h"
#include "platform/screen/screen_object.h"

#include <limits>
#include <string>

namespace wf
{
namespace
{
// The stored count plus one, held at the largest int instead of wrapping to a negative count; a
// negative stored count is no count at all and starts again from 0.
int CountOneMore(PreferenceStore& store, const std::string& key)
{
    const int stored = store.GetInt(key, 0);
    if (stored < 0)
    {
        Log::Warning("Stored count \"" + key + "\" is " + std::to_string(stored) + ", not a count; counting from 0.");
        return 1;
    }
    return stored == std::numeric_limits<int>::max() ? stored : stored + 1;
}
} // namespace

void Destroyer::Start() { Owner().Destroy(DestroyTime); }

int Executorinedit::NameSteps()
{
    int named = 0;
    ScreenObject& owner = Owner();
    for (int i = 0; i < owner.ChildCount() && named < 64; ++i)
        if (auto* button = dynamic_cast<ButtonView*>(owner.Child(i)))
            button->SetName("Seq_Step_" + std::to_string(++named));
    return named;
}

void info::Start()
{
    const int n = CountOneMore(_store, "startinfo");
    _store.SetInt("startinfo", n);
    // Saved now: a count that is never saved would show the hint on every start.
    _store.Save();
    Owner().Destroy(n >= 4 ? 0.0 : 4.0);
}
} // namespace wf
