/*
 * Offers the processing steps in a list and runs the chosen one in a modal dialog. StepOperations
 * is the central table: the constructor takes the list texts and keys from it, and BBExecClick
 * looks up the selected key there to create the dialog. A run reads KV_Calc, and on OK the dialog
 * fills KV_Work, the pending protocol lines and, for background steps, KV_FON.
 */
#include "gui/preprocessing/Ukv_StandartCalc.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "gui/preprocessing/USelectDublet.h"
#include "gui/preprocessing/USelectFon.h"
#include "gui/preprocessing/USelectFon2.h"
#include "gui/preprocessing/USelectSmooth.h"
#include "gui/preprocessing/USelectWaveLet.h"
#include "gui/shell/AppInfo.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/PromptService.h"
#include "gui/widgets/KVComb.h"

namespace rpgui {

namespace {
// Gives every dialog class the same function signature, so the table can hold plain function
// pointers. The caller takes over the returned object.
template <class T>
TFSelectCalc* Create(QWidget* parent) {
    return new T(parent);
}
}  // namespace

// Row order is display order, while the key identifies the step: wavelet smoothing stands fourth
// with key 4, the doublet fifth with key 3. The last field selects RunDialogFon. Texts are only
// marked for translation here and translated by tr in the constructor, whose context must match.
const std::vector<TStepOperation>& StepOperations() {
    static const std::vector<TStepOperation> ops = {
        {QT_TRANSLATE_NOOP("rpgui::Tf_Standart_calc", "Отделение фона (по МНК)"), 0,
         &Create<TFSelectFon>, true},
        {QT_TRANSLATE_NOOP("rpgui::Tf_Standart_calc", "Отделение фона (в ручную)"), 1,
         &Create<TFSelectFon2>, true},
        {QT_TRANSLATE_NOOP("rpgui::Tf_Standart_calc", "Сглаживание"), 2, &Create<TFSelectSmooth>,
         false},
        {QT_TRANSLATE_NOOP("rpgui::Tf_Standart_calc", "Вайвлет сглаживание"), 4,
         &Create<TFSelectWaveLet>, false},
        {QT_TRANSLATE_NOOP("rpgui::Tf_Standart_calc", "Выделение дублета"), 3,
         &Create<TFSelectDublet>, false},
    };
    return ops;
}

// Keys correspond to the list texts by position, so both are built from StepOperations in the same
// order. The keys 5 to 8 come after them and have no row in the table.
QStringList StepOperationKeys() {
    QStringList keys;
    for (const TStepOperation& op : StepOperations()) keys << QString::number(op.key);
    for (int k = 5; k <= 8; ++k) keys << QString::number(k);
    return keys;
}

Tf_Standart_calc::Tf_Standart_calc(QWidget* parent) : Tform_calc(parent) {
    GBCalc = new QGroupBox(tr("Обработка   (Calc --> Work)"), this);
    GBCalc->setObjectName(QStringLiteral("GBCalc"));
    auto* col = new QVBoxLayout(GBCalc);
    OperationBox = new TKVLookupComboBox(GBCalc);
    OperationBox->setObjectName(QStringLiteral("OperationBox"));
    OperationBox->SetStyle(TKVLookupComboBox::csDropDownList);
    OperationBox->SetEnableValues(true);
    QStringList items;
    for (const TStepOperation& op : StepOperations()) items << tr(op.text);
    OperationBox->SetItems(items);
    OperationBox->SetValues(StepOperationKeys());
    BBExec = new QPushButton(tr("Выполнить"), GBCalc);
    BBExec->setObjectName(QStringLiteral("BBExec"));
    col->addWidget(OperationBox);
    col->addWidget(BBExec);
    LeftPanelLayout()->insertWidget(0, GBCalc);

    setWindowTitle(ApplicationTitle());
    PageControl1->setCurrentIndex(0);
    // Selects by key, not by row: "0" is the least-squares background.
    OperationBox->SetComboText(QStringLiteral("0"));

    connect(BBExec, &QPushButton::clicked, this, [this] { RunGuarded([this] { BBExecClick(); }); });
}

void Tf_Standart_calc::SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode) {
    Tform_calc::SetData(array, caption, copyMode);
    const QString title = tr("Стандартная обработка — %1").arg(caption);
    // The main form makes the title unique among its windows; without a main form the plain title
    // is used.
    setWindowTitle(MainForm() ? MainForm()->UniqueTitle(title, this) : title);
}

// Returns the dialog's result, or mrNone when the selected key is not a number or has no row in
// the table. Nothing here copies KV_Work back to KV_Calc, so a second run starts from KV_Calc
// again.
int Tf_Standart_calc::BBExecClick() {
    bool ok = false;
    const int key = OperationBox->ComboText().toInt(&ok);
    if (!ok) return mrNone;
    for (const TStepOperation& op : StepOperations()) {
        if (op.key != key) continue;
        // A fresh dialog for each run, released when it closes.
        std::unique_ptr<TFSelectCalc> dlg(op.create(this));
        QString header;
        // The dialog itself appends the header to PendingLines on OK, so the local copy needs no
        // further handling.
        const int result = op.background
                               ? dlg->RunDialogFon(KV_Calc, KV_Work, PendingLines(), header, KV_FON)
                               : dlg->RunDialog(KV_Calc, KV_Work, PendingLines(), header);
        // Only OK enables accepting; after Cancel the state left by an earlier run stays.
        if (result == mrOk) EnableAccept(true);
        return result;
    }
    return mrNone;
}

}  // namespace rpgui
