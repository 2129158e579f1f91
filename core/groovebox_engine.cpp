// Construction of the controller.
#include "core/groovebox_engine.h"

namespace wf
{
GrooveboxEngine::GrooveboxEngine(Services services) : _services(services) { InitialiseFields(); }

GrooveboxEngine::GrooveboxEngine() : GrooveboxEngine(Services{}) {}

GrooveboxEngine::~GrooveboxEngine() = default;
} // namespace wf
