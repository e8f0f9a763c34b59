#include "gui/fitting/UDivisionProfile.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include "gui/fitting/FitChoices.h"
#include "gui/shell/AppHint.h"
#include "gui/shell/BusyRun.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/QtText.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"

namespace rpgui {

TFDivisionProfile::TFDivisionProfile(QWidget* parent) : TFModelProfile(parent) {
    setObjectName(QStringLiteral("FDivisionProfile"));
    setWindowTitle(QStringLiteral("Division by Kvorn"));

    // The read-out reports the measured array.
    MoveSeriesLast(&SeriesSource);

    SE_MaxIter = new QSpinBox(TSOptions);
    SE_MaxIter->setObjectName(QStringLiteral("SE_MaxIter"));
    SE_MaxIter->setRange(5, 1000);
    SE_MaxIter->setSingleStep(5);
    SE_MaxIter->setValue(20);
    SetHint(SE_MaxIter, tr("Число проходов коррекции параметров"));
    AddOptionsRow(tr("Максимальное число итераций"), SE_MaxIter);
    Edit1 = new QLineEdit(QStringLiteral("1e-5"), TSOptions);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    AddOptionsRow(tr("Минимальная погрешность"), Edit1);
    static const std::vector<rp::TDecomposeChoice> kMethods = {
        {"kvorn", QT_TRANSLATE_NOOP("Choices", "Поправки (Kvorn)")},
        {"lm", QT_TRANSLATE_NOOP("Choices", "Левенберга-Марквардта")}};
    CBMethod = ChoiceCombo(TSOptions, "CBMethod", kMethods, "kvorn");
    AddOptionsRow(tr("Метод"), CBMethod);
    CBWeight = ChoiceCombo(TSOptions, "CBWeight", WindowWeights(), "one");
    AddOptionsRow(tr("Веса"), CBWeight);
    PageControl1->setTabVisible(PageControl1->indexOf(TSOptions), true);
}

TFDivisionProfile::~TFDivisionProfile() = default;

void TFDivisionProfile::ACalcExecute() {
    const rp::TModelGrid grid = rp::ParseKvpGrid(GridTexts(), Sep());
    QStringList lines;
    // The passes run on a worker thread over copies of the arrays (the window's arrays repaint
    // their chart); the elements are the window's own, and a Cancel leaves them at the best
    // model of the passes done, as an interrupted division does.
    rp::TKV_GetXYBuffer source, model, residual;
    rp::CopyByMode(source, KV_Source, rp::cmWhole);
    rp::CopyByMode(model, XY, rp::cmWhole);
    rp::CopyByMode(residual, KV_Err, rp::cmWhole);
    bool ended = false;
    try {
        rp::TDivisionOptions o;
        o.Method = ToStdString(CBMethod->ComboText());
        o.Weight = rp::FindWeightKey(ToStdString(CBWeight->ComboText()));
        o.Passes = SE_MaxIter->value();
        const char sep = Sep();
        ended = RunBusy(
            this, tr("Разделение сложного профиля..."), [&](const rp::TProgressSink& progress) {
                rp::RunDivisionFit(
                    Model, grid, source, model, residual, o, sep,
                    [&lines](const std::string& l) { lines << QString::fromStdString(l); }, {},
                    progress);
            });
    } catch (...) {
        // The passes done so far stay in the memo and in the elements.
        AddMemoLines(lines);
        ShowCurrentElement();
        throw;
    }
    AddMemoLines(lines);
    if (ended) {
        rp::CopyByMode(XY, model, rp::cmWhole);
        rp::CopyByMode(KV_Err, residual, rp::cmWhole);
    }
    RefreshAll();
    ShowCurrentElement();
}

}  // namespace rpgui
