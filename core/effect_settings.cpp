// Per-row effect settings of the controller: the defaults of every row's effect slot.
#include "core/groovebox_engine.h"

namespace wf
{
void GrooveboxEngine::iNSTALL_initial_Values() { _effects.InstallDefaults(); }
} // namespace wf
