/*
 * Stores what the subsystems register and keeps the one program-wide registry and array selector.
 * Registration only appends, so entries stay in the order they were added, and duplicates are not
 * rejected. The finished registry is moved in as a whole by SetProgramCommands, after which
 * ProgramCommandsWired lets start-up proceed. UseChosenArray is the common path for commands that
 * need an array from the user.
 */
#include "gui/shell/Commands.h"

#include <algorithm>

#include "gui/shell/Frame.h"

namespace rpgui {

void TCommandRegistry::Command(const char* action, CommandHandler handler, CommandEnabled enabled) {
    FCommands.push_back({QString::fromUtf8(action), std::move(handler), std::move(enabled)});
}

void TCommandRegistry::Document(const char* upperExtension, DocumentFactory factory) {
    FDocuments.emplace_back(QString::fromUtf8(upperExtension).toUpper(), std::move(factory));
}

void TCommandRegistry::DocumentByContent(DocumentResolver resolver) {
    FResolvers.push_back(std::move(resolver));
}

void TCommandRegistry::StartupForm(int slot, std::function<void()> create) {
    FStartup.emplace_back(slot, std::move(create));
}

std::vector<std::function<void()>> TCommandRegistry::StartupForms() const {
    // Sorts a copy, leaving the registry untouched. Creators added as slots 100, 1, 100 come out
    // as 1, then the two of slot 100 in the order they were added.
    auto v = FStartup;
    std::stable_sort(v.begin(), v.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::function<void()>> out;
    out.reserve(v.size());
    for (auto& p : v) out.push_back(p.second);
    return out;
}

namespace {
struct TProgramRegistry {
    TCommandRegistry commands;
    bool wired = false;
};
// Built on first use, so it does not depend on the order in which static objects of other source
// files are initialised.
TProgramRegistry& Program() {
    static TProgramRegistry p;
    return p;
}
ArraySelector& Selector() {
    static ArraySelector s;
    return s;
}
}  // namespace

const TCommandRegistry& ProgramCommands() {
    return Program().commands;
}
void SetProgramCommands(TCommandRegistry registry) {
    Program().commands = std::move(registry);
    // Records that a registry was installed, even an empty one.
    Program().wired = true;
}
bool ProgramCommandsWired() {
    return Program().wired;
}

void SetArraySelector(ArraySelector selector) {
    Selector() = std::move(selector);
}
const ArraySelector& GetArraySelector() {
    return Selector();
}

bool UseChosenArray(TMainForm& mainForm, const QString& prompt, bool wholeOnly,
                    const std::function<void(const TChosenArray&)>& use) {
    rp::TKV_GetXY* array = nullptr;
    QString caption;
    int mode = rp::cmWhole;
    if (mainForm.AskArray(prompt, wholeOnly, caption, mode, array) != 1 || !array) return false;
    // The caption is a local variable held by reference in TChosenArray, so a callback that needs
    // the choice later must copy the caption, not keep the struct.
    use(TChosenArray{*array, caption, mode});
    return true;
}

void AddToWorkspace(TMainForm& mainForm, TKVFormCommon* window) {
    mainForm.AddChild(window);
}

}  // namespace rpgui
