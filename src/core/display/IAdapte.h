#pragma once

namespace Corvane::Core::Display {

// Moves an object into the clipped view after screen adaptation.
class IAdapte {
public:
    virtual ~IAdapte() = default;
    virtual void Adapte() = 0;
};

}  // namespace Corvane::Core::Display
