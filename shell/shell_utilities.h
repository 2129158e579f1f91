// Small components of the app shell (message thread): removal after a delay, naming of the step
// buttons, the start-up hint, and a wait on real time.
#pragma once

#include "platform/frame/behaviour.h"

namespace wf
{
class PreferenceStore;

// Removes its object DestroyTime seconds after it starts.
class Destroyer : public Behaviour
{
public:
    float DestroyTime = 1.0f;

protected:
    void Start() override;
};

// Names the first 64 buttons among its object's children "Seq_Step_1" .. "Seq_Step_64".
class Executorinedit : public Behaviour
{
public:
    // Names them now (also what Start does); returns how many were named.
    int NameSteps();

protected:
    void Start() override { NameSteps(); }
};

// The start-up hint: counts the starts of its screen under "startinfo" and shows for 4 s on the
// first three.
class info : public Behaviour
{
public:
    explicit info(PreferenceStore& store) : _store(store) {}

protected:
    void Start() override;

private:
    PreferenceStore& _store;
};

// A wait on real (unscaled) time: co_await WaitForRealSeconds{2.0};
using WaitForRealSeconds = RealSeconds;
} // namespace wf
