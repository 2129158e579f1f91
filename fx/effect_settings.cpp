// Per-row effect settings of the controller: the defaults of every row's effect slot.
#include "core/groovebox_engine.h"

namespace wf
{
void GrooveboxEngine::iNSTALL_initial_Values()
{
    // Slots 0-23 are the rows of the four groups; slot 24 keeps its zero.
    for (std::size_t slot = 0; slot < 24; ++slot)
    {
        PiTCH_VALUES[slot] = 1.0f;
        HiGHPASS_CUTOFF_VALUES[slot] = 5000;
        HiGHPASS_RES_VALUES[slot] = 1.0f;
        LOWPASS_CUTOFF_VALUES[slot] = 5000;
        LOWPASS_RES_VALUES[slot] = 1.0f;
        DiSTORTiON_LEVEL_VALUES[slot] = 0.5f;
        REVERB_LEVEL_VALUES[slot] = 4;
        ECHO_DELAY_VALUES[slot] = 500;
        ECHO_DECAY_RATiO_VALUES[slot] = 0.5f;
        ECHO_WETMiX_VALUES[slot] = 1.0f;
        ECHO_DRYMiX_VALUES[slot] = 1.0f;
        CHORUS_DELAY_VALUES[slot] = 40.0f;
        CHORUS_RATE_VALUES[slot] = 0.8f;
        CHORUS_DEPTH_VALUES[slot] = 0.03f;
    }
}
} // namespace wf
