#pragma once
// Replaces the modal loop of TKVFormCommon::ShowModal for tests: each modal form shown gets
// the next queued script, which may work the form (set edits, click buttons) and returns
// the modal result. With the queue empty a form is closed with mrCancel.
//
//     ScriptedModal modal;                          // installed while the object lives
//     modal.Queue([](rpgui::TKVFormCommon& f) {
//         auto* d = qobject_cast<TFSelectData*>(&f);
//         ...select a node...
//         return rpgui::mrOk;
//     });
//     mainForm->AskArray(...);
//     QCOMPARE(modal.Shown().size(), 1);            // class names of the forms shown
#include <QQueue>
#include <QStringList>
#include <functional>

#include "gui/shell/uKVFormCommon.h"

class ScriptedModal {
  public:
    using Script = std::function<int(rpgui::TKVFormCommon& form)>;
    ScriptedModal();
    ~ScriptedModal();
    ScriptedModal(const ScriptedModal&) = delete;
    ScriptedModal& operator=(const ScriptedModal&) = delete;

    void Queue(Script s) { FScripts.enqueue(std::move(s)); }
    // Answers the next modal form with `result` without touching it.
    void QueueResult(int result);
    // Class names of the forms shown modally, in order.
    const QStringList& Shown() const { return FShown; }
    int Pending() const { return int(FScripts.size()); }

  private:
    rpgui::TKVFormCommon::ModalRunner FPrevious;
    QQueue<Script> FScripts;
    QStringList FShown;
};
