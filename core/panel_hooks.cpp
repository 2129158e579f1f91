// Calls the controller makes into the sound pickers, the recordings list and the
// tutorial. Until those panels exist these do nothing, so set selection and start-up keep their order.
#include "core/groovebox_engine.h"

#include "platform/log.h"

namespace wf
{
void GrooveboxEngine::install_Loading_Panel() {}
void GrooveboxEngine::ASK_FOR_TUTORiAL() { Log::Info("Tutorial offered"); }
} // namespace wf
