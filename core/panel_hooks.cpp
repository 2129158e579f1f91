// Calls the controller makes into the sound pickers and the tutorial. The loading panel does
// nothing yet, so set selection and start-up keep their order.
#include "core/groovebox_engine.h"
#include "core/tutorial_hook.h"
#include "platform/log.h"
#include "platform/screen/screen_object.h"

namespace wf
{
void GrooveboxEngine::install_Loading_Panel() {}
void GrooveboxEngine::ASK_FOR_TUTORiAL()
{
    Log::Info("Tutorial offered");
    if (auto* hook = Owner().GetComponent<TutorialHook>(); hook != nullptr && hook->offer) hook->offer();
}
} // namespace wf
