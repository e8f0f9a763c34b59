#pragma once
// Tf_Standart_calc: the standard processing window. The operation chooser (OperationBox)
// names the step; "Выполнить" runs its dialog on the accepted array (KV_Calc) into the
// working array (KV_Work), the background steps also into KV_FON, and queues the step's
// protocol lines; "Принять изменения" then accepts the result (Tform_calc).
//
// The main window's "Стандартная обработка" (ACalcStnd) asks for an array with the prompt
// "Выбор массива для обработки", creates the window and calls SetData.
#include <functional>
#include <vector>

#include "gui/preprocessing/UKV_form_calc.h"

class QGroupBox;
class QPushButton;

namespace rpgui {

class TFSelectCalc;
class TKVLookupComboBox;

// One operation of the chooser: its text, its key, the dialog that runs it and whether it
// is a background step (run with the background array).
struct TStepOperation {
    const char* text;  // QT_TRANSLATE_NOOP("rpgui::Tf_Standart_calc", …)
    int key = 0;
    std::function<TFSelectCalc*(QWidget* parent)> create;
    bool background = false;
};
// The operations in the chooser's order (keys 0, 1, 2, 4, 3).
const std::vector<TStepOperation>& StepOperations();
// The keys of the chooser: those of the operations, then 5 … 8, which have no items.
QStringList StepOperationKeys();

class Tf_Standart_calc : public Tform_calc {
    Q_OBJECT
  public:
    explicit Tf_Standart_calc(QWidget* parent = nullptr);

    // "Выполнить": runs the dialog of the selected key; returns its modal result (mrNone
    // when the key has no dialog).
    int BBExecClick();
    // The base's set-up, then the caption "Стандартная обработка — " + the source's caption, so
    // that windows of different sources are told apart (a number added for the same source).
    void SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode) override;

    QGroupBox* GBCalc = nullptr;
    TKVLookupComboBox* OperationBox = nullptr;
    QPushButton* BBExec = nullptr;
};

}  // namespace rpgui
