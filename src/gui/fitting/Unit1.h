#pragma once
// TFDemoOpti39: the minimiser demonstration window "Демонстрационный пример оптимизации".
// The user picks a method and presses "Расчет"; the chosen minimiser solves a fixed
// three-parameter problem (rp::TKV_OptimizationDemo) and every target evaluation appends one
// line to the protocol while the run goes on. Created once at start-up and shown modally by
// the main window's command "Методы оптимизации"; the minimisers keep their step between
// runs, so a repeated run takes a different path.
#include "core/fitting/UKV_Optimization_Demo.h"
#include "gui/shell/uKVFormCommon.h"

class QButtonGroup;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace rpgui {

class TFDemoOpti39 : public TKVFormCommon {
    Q_OBJECT
  public:
    explicit TFDemoOpti39(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QGroupBox* rg;  // "Метод оптимизации": Хука-Дживса, Нелдера-Мида, Пауэла
    QPushButton* BCalc;
    rp::TKV_Optimization_39& OPTI;
    rp::TKV_Optimization_46& opti46;
    rp::TKV_Optimization_108& opti108;

    // Index of the chosen method (0 Hooke-Jeeves, 1 Nelder-Mead, 2 Powell).
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The minimiser of the current (or last) run.
    rp::TKV_Optimization_Many* Current() const { return FDemo.Current(); }

  public slots:
    void BCalcClick();

  private:
    rp::TKV_OptimizationDemo FDemo;
    QButtonGroup* FMethods;
};

// The instance created at start-up.
extern TFDemoOpti39* FDemoOpti39;

// A minimiser's notice (its own texts, "Целевая функция ?") shown through the prompt service.
void ShowMinimiserNotice(const std::string& text);

}  // namespace rpgui
