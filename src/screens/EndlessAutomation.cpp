/*
 * Registers a function that looks up the endless start page when it runs, so no page has to exist
 * at registration.
 */
#include "screens/EndlessAutomation.h"

#include <nlohmann/json.hpp>

#include "engine/base/Automation.h"
#include "screens/EndlessLevelPage.h"

namespace duolink {

void registerEndlessAutomation() {
    engine::Automation::addStateKey("endless", []() -> nlohmann::json {
        EndlessLevelPage* p = EndlessLevelPage::current();
        if (!p) return nullptr;
        return {{"record", p->shownRecord()}, {"continue", p->continueBoard()}};
    });
}

}  // namespace duolink
