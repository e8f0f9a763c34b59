#include "shell/Commands.h"

#include <algorithm>

namespace rpgui {

namespace {
std::vector<RegisteredCommand>& Commands() {
    static std::vector<RegisteredCommand> v;
    return v;
}
std::vector<std::pair<QString, DocumentFactory>>& Documents() {
    static std::vector<std::pair<QString, DocumentFactory>> v;
    return v;
}
std::vector<std::pair<int, std::function<void()>>>& Startup() {
    static std::vector<std::pair<int, std::function<void()>>> v;
    return v;
}
ArraySelector& Selector() {
    static ArraySelector s;
    return s;
}
}  // namespace

CommandRegistrar::CommandRegistrar(const char* action, CommandHandler handler,
                                   CommandEnabled enabled) {
    Commands().push_back({QString::fromUtf8(action), std::move(handler), std::move(enabled)});
}

DocumentRegistrar::DocumentRegistrar(const char* upperExtension, DocumentFactory factory) {
    Documents().emplace_back(QString::fromUtf8(upperExtension).toUpper(), std::move(factory));
}

StartupRegistrar::StartupRegistrar(int slot, std::function<void()> create) {
    Startup().emplace_back(slot, std::move(create));
}

void SetArraySelector(ArraySelector selector) {
    Selector() = std::move(selector);
}
const ArraySelector& GetArraySelector() {
    return Selector();
}

const std::vector<RegisteredCommand>& RegisteredCommands() {
    return Commands();
}
const std::vector<std::pair<QString, DocumentFactory>>& RegisteredDocuments() {
    return Documents();
}

std::vector<std::function<void()>> RegisteredStartupForms() {
    auto v = Startup();
    std::stable_sort(v.begin(), v.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::function<void()>> out;
    for (auto& p : v) out.push_back(p.second);
    return out;
}

}  // namespace rpgui
