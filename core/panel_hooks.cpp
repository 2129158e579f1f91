// Calls the controller makes into the effects panel, the sound pickers, the recordings list and the
// tutorial. Until those panels exist these do nothing, so set selection and start-up keep their order.
#include "core/groovebox_engine.h"

#include "platform/log.h"

namespace wf
{
void GrooveboxEngine::FX_NAME_FUNCTiON() {}
void GrooveboxEngine::SET_FX_ROW_DEFAULT() {}
void GrooveboxEngine::LEAD_FX_CLOSE() {}
void GrooveboxEngine::LEAD_FX_OPEN() {}
void GrooveboxEngine::SET_STEREO_PAN_VAL() {}
void GrooveboxEngine::installSequencerSoundFilters() {}
void GrooveboxEngine::install_FX_ADD_ON() {}
void GrooveboxEngine::install_Loading_Panel() {}
void GrooveboxEngine::ASK_FOR_TUTORiAL() { Log::Info("Tutorial offered"); }
} // namespace wf
