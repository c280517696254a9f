/*
 * Passes commands from the game to a replaceable host object and carries its answers back into the
 * scene as named messages. onEvent() journals and calls the virtual handle(); answers either go
 * out at once through deliver() or wait in a process-wide list that the poll hook empties. The
 * current host and that list are shared static state, which reset() drops together.
 */
#include "engine/host/NativeHost.h"

#include <nlohmann/json.hpp>

#include "engine/base/Automation.h"
#include "engine/scene/LazyPollHook.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/scene/Scene.h"
#include "engine/base/Value.h"

namespace engine {
namespace {

std::shared_ptr<NativeHost>& currentHost() {
    static std::shared_ptr<NativeHost> host;
    return host;
}

std::vector<NativeHost::Entry>& posted() {
    static std::vector<NativeHost::Entry> list;
    return list;
}

LazyPollHook& pollHook() {
    static LazyPollHook hook([] {
        if (!posted().empty()) NativeHost::deliverPosted();
    });
    return hook;
}

}  // namespace

void NativeHost::onEvent(const std::string& command, const std::string& argument) {
    // Journaled first, so the entry is there even while handle() runs and whatever it does with
    // the command.
    journal_.emplace_back(command, argument);
    handle(command, argument);
}

void NativeHost::handle(const std::string& command, const std::string& argument) {
    Log::debug("host: no native host for \"", command, "\" (", argument, ")");
}

NativeHost& NativeHost::current() {
    auto& h = currentHost();
    if (!h) h = std::make_shared<NativeHost>();
    return *h;
}

void NativeHost::setCurrent(std::shared_ptr<NativeHost> host) { currentHost() = std::move(host); }

bool NativeHost::deliver(const std::string& name, const std::string& text) {
    // The receiver is looked up at delivery time, so a posted answer reaches the scene that is
    // current then. If that scene has no receiver, the answer is dropped and not queued again.
    Scene* scene = Scene::current();
    Node* receiver = scene ? scene->findNode(kReceiverName) : nullptr;
    if (!receiver) {
        Log::warn("host: no \"", kReceiverName, "\" node for callback \"", name, "\"");
        return false;
    }
    // The game stores and shows what the host sends: only valid text enters.
    std::string valid = validUtf8(text);
    if (valid.size() != text.size() || valid != text)
        Log::warn("host: callback \"", validUtf8(name), "\" carried invalid UTF-8; replaced");
    if (!receiver->sendMessage(name, Value(valid))) {
        Log::info("host: \"", kReceiverName, "\" has no operation \"", name, "\"");
        return false;
    }
    return true;
}

void NativeHost::post(const std::string& name, const std::string& text) {
    posted().emplace_back(name, text);
    pollHook().ensure();
}

size_t NativeHost::pendingCount() { return posted().size(); }

void NativeHost::deliverPosted() {
    // The list is taken out before delivery because a receiver may post again: such an answer
    // lands in the fresh list and waits for the next round instead of changing the list being
    // walked.
    auto list = std::move(posted());
    posted().clear();
    for (auto& [name, text] : list) deliver(name, text);
}

void NativeHost::registerAutomation() {
    Automation::addStateKey("host", [] {
        nlohmann::json out = nlohmann::json::array();
        // The JSON library throws when it dumps invalid UTF-8, so the raw journal texts are
        // repaired here.
        for (auto& [c, a] : current().journal()) out.push_back({validUtf8(c), validUtf8(a)});
        return out;
    });
    Automation::addCommand("host", [](const std::vector<std::string>& args, std::string& error) {
        if (args.empty()) {
            error = "usage: host NAME TEXT";
            return false;
        }
        std::string text;
        for (size_t i = 1; i < args.size(); ++i) {
            if (i > 1) text += ' ';
            text += args[i];
        }
        if (!deliver(args[0], text)) {
            error = "nothing on \"" + std::string(kReceiverName) + "\" took \"" + args[0] + "\"";
            return false;
        }
        return true;
    });
}

void NativeHost::reset() {
    currentHost().reset();
    posted().clear();
}

}  // namespace engine
