// Construction of the controller.
#include "core/groovebox_engine.h"

namespace wf
{
GrooveboxEngine::GrooveboxEngine(Services services)
    : Kick_Buttons(_stepButtons[0][0]), Snare_Buttons(_stepButtons[0][1]), HiHat_Buttons(_stepButtons[0][2]),
      Tom_Buttons(_stepButtons[0][3]), Cymbal_Buttons(_stepButtons[0][4]), Timpani_Buttons(_stepButtons[0][5]),
      BASS_1_Buttons(_stepButtons[1][0]), BASS_2_Buttons(_stepButtons[1][1]), BASS_3_Buttons(_stepButtons[1][2]),
      BASS_4_Buttons(_stepButtons[1][3]), BASS_5_Buttons(_stepButtons[1][4]), BASS_6_Buttons(_stepButtons[1][5]),
      SAMPLE_1_Buttons(_stepButtons[2][0]), SAMPLE_2_Buttons(_stepButtons[2][1]),
      SAMPLE_3_Buttons(_stepButtons[2][2]), SAMPLE_4_Buttons(_stepButtons[2][3]),
      SAMPLE_5_Buttons(_stepButtons[2][4]), SAMPLE_6_Buttons(_stepButtons[2][5]), _services(services)
{
    InitialiseFields();
}

GrooveboxEngine::GrooveboxEngine() : GrooveboxEngine(Services{}) {}

GrooveboxEngine::~GrooveboxEngine() = default;
} // namespace wf
