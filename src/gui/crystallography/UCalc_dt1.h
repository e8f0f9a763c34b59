#pragma once
// TFCalc_dt1: the spacing and angle calculator of a hexagonal lattice ("Расчет d и teta").
// Every change of H, K, L, a, c or λ recomputes d and 2θ (crystallography/UCalc_dt1.h of the
// core) and shows them; an unusable combination shows "Недопустимая комбинация HKL", a
// wavelength that gives no angle "Недопустимое значение d" (d is still shown). While the
// inputs are being typed the message stands in the window (LbMessage), so that no box
// swallows the next keystrokes; the command "d" shows it in a box before it logs. The log Memo1
// collects lines with the constants ("a,c") and the results ("d"); it can be cleared, and
// printed through the data module's memo printing.
//
//     rpgui::MainForm()->AddChild(new rpgui::TFCalc_dt1);   // the command ACalc_DTeta
#include <QString>

#include "gui/shell/uKVFormCommon.h"

class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace rpgui {

class TFCalc_dt1 : public TKVFormCommon {
    Q_OBJECT
  public:
    explicit TFCalc_dt1(QWidget* parent = nullptr);
    ~TFCalc_dt1() override;

    void FormCreate();
    void SEHChange();  // the change handler of all six inputs
    void Calc();
    void BBClearClick();
    void BBAdd_aclClick();
    void BBadd_dtClick();
    void SBPrintClick();
    void BBSaveClick();

    QSpinBox* SEH = nullptr;
    QSpinBox* SEK = nullptr;
    QSpinBox* SEL = nullptr;
    QLineEdit* EDa = nullptr;
    QLineEdit* Edc = nullptr;
    QLineEdit* EdL = nullptr;
    QLabel* Lbd = nullptr;
    QLabel* Lbt = nullptr;
    QLabel* LbMessage = nullptr;  // the message of the inputs as they stand (empty when none)
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BBClear = nullptr;    // "Очиcтить"
    QPushButton* BBAdd_acl = nullptr;  // "a,c"
    QPushButton* BBadd_dt = nullptr;   // "d"
    QToolButton* SBPrint = nullptr;
    QPushButton* BBSave = nullptr;  // "Сохранить"

  protected:
    void FormActivate() override;

  private:
    // The steps of the constructor.
    QWidget* BuildInputs(QWidget* parent);
    QLayout* BuildResults(QWidget* parent);
    QLayout* BuildButtons(QWidget* parent);
    QWidget* BuildMemo(QWidget* parent);
    void Connect();

    QString InputsKey() const;
    bool FCreating = true;
    bool FInCalc = false;
    QString FLastKey;  // the inputs of the last calculation
};

}  // namespace rpgui
