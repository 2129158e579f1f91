#include "shell/shell_utilities.h"

#include "platform/screen/button_view.h"
#include "platform/screen/screen_object.h"
#include "platform/preference_store.h"

#include <string>

namespace wf
{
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
    const int n = _store.GetInt("startinfo", 0) + 1;
    _store.SetInt("startinfo", n);
    // Saved now: a count that is never saved would show the hint on every start.
    _store.Save();
    Owner().Destroy(n >= 4 ? 0.0 : 4.0);
}
} // namespace wf
