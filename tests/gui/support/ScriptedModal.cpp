/*
 * Swaps the installed modal runner for one that answers from this object's queue and puts the
 * former back on destruction, so nested objects must end in reverse order.
 */
#include "ScriptedModal.h"

ScriptedModal::ScriptedModal() {
    FPrevious = rpgui::TKVFormCommon::InstallModalRunner([this](rpgui::TKVFormCommon& f) {
        // Recorded before the script runs, so a form opened by a script is listed after its
        // opener.
        FShown << QString::fromLatin1(f.metaObject()->className());
        if (FScripts.isEmpty()) return int(rpgui::mrCancel);
        return FScripts.dequeue()(f);
    });
}

ScriptedModal::~ScriptedModal() {
    rpgui::TKVFormCommon::InstallModalRunner(std::move(FPrevious));
}

void ScriptedModal::QueueResult(int result) {
    Queue([result](rpgui::TKVFormCommon&) { return result; });
}
