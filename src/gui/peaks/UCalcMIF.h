#pragma once
// TFCalcMIF: the MIF 22 window (caption "FCalcMIF"), opened by the main window's "MИФ 22"
// after an array has been chosen. It holds the chosen profile and the parameters of the
// model in a panel below the result table; it computes nothing, so "Обновить" is the base
// command ("Опция отключена"). Its first menu is captioned "Таблица".
#include <QString>

#include "gui/peaks/UCalcMax.h"

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace rpgui {

class TFCalcMIF : public TFCalcMax {
    Q_OBJECT
  public:
    explicit TFCalcMIF(QWidget* parent = nullptr);
    ~TFCalcMIF() override;

    // The normalisation chosen in ModeNorm: 0 "На максимальную I", 1 "на IOS".
    int ModeNormIndex() const;
    void SetModeNormIndex(int index);

    QWidget* PanelParams = nullptr;
    QLabel* LbFileName = nullptr;  // "DEFAULT1.DAT"
    QLineEdit* EdIOS = nullptr;
    QLineEdit* EdZ = nullptr;
    QLineEdit* EdU = nullptr;
    QLineEdit* EdSigma = nullptr;
    QLineEdit* EdEko = nullptr;
    QLineEdit* EdBegin = nullptr;   // "Начало"
    QLineEdit* EdEnd = nullptr;     // "Конец"
    QSpinBox* SELayers = nullptr;   // "Слоев"
    QSpinBox* SEPackets = nullptr;  // "Число пакетов"
    QLabel* LbLamda = nullptr;
    QLabel* LbPoints = nullptr;
    QGroupBox* ModeNorm = nullptr;

  private:
    // The steps of the constructor.
    void BuildPanel();
    QLabel* ParamLabel(const QString& text);
    void BuildFileRow(QGridLayout* g);
    void BuildFields(QGridLayout* g);
    QWidget* BuildNormalisation();

    QButtonGroup* FModeNorm = nullptr;
};

}  // namespace rpgui
