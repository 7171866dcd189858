// DummyRate: a control that runs the platform review flow and nothing else.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class DummyRate : public vp::Behaviour {
public:
    // Asks for the review flow and launches it (errors are logged).
    void RateUsNativePanel();
};

}  // namespace vorthane
