#pragma once

#include <string>

namespace duolink {

// The page a pop-up belongs to, as the pop-up sees it: told which button
// closed it. Pages are above windows, so the pop-up calls through this.
class IPopupOwner {
public:
    virtual void PopUpCloseHandle(const std::string& ButtonName) = 0;

protected:
    ~IPopupOwner() = default;
};

}  // namespace duolink
