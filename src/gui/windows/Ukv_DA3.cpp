/*
 * Builds the .da3 window on top of the shared data window: the constructor declares the record's
 * fields, then sets up the grid columns, chart and dialogs that use them. WAVE is the stored
 * integer abscissa and Wave2 only its text in degrees, so an entry into Wave2 or X ends up in
 * WAVE. A new record is filled from the settings panel, starting from the FLastX that the base
 * class notes just before the insertion.
 */
#include "gui/windows/Ukv_DA3.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <memory>

#include "core/files/DataWindowRules.h"
#include "gui/shell/Commands.h"
#include "gui/shell/NumberFormat.h"
#include "gui/windows/ukv_dlg.h"

namespace rpgui {

namespace {

// The dataset takes ownership of the field; the pointer returned is borrowed and must not be
// deleted.
rp::TField* Declare(rp::TKV_DDataSet& ds, const char* name, rp::TFieldType type,
                    rp::TFieldKind kind = rp::fkData) {
    auto f = std::make_unique<rp::TField>(name, type, kind);
    if (type == rp::ftBCD) {
        f->Size = 5;
        f->Precision = 12;
    }
    return &ds.AddField(std::move(f));
}

}  // namespace

TFKV_DA3::TFKV_DA3(QWidget* parent) : TFKV_datachart(parent) {
    setObjectName(QStringLiteral("FKV_DA3"));

    // ---- fields ----------------------------------------------------------------------------
    auto getText = [this](rp::TField& f, bool display) { return KVDWave2GetText(f, display); };
    auto setText = [this](rp::TField& f, const std::string& t) { KVDXSetText(f, t); };
    KVDWave2 = Declare(KVD, "Wave2", rp::ftInteger, rp::fkCalculated);
    KVDWave2->DisplayLabel = "2Teta";
    KVDWave2->DisplayWidth = 8;
    KVDWave2->OnGetText = getText;
    KVDWave2->OnSetText = setText;
    KVDWAVE = Declare(KVD, "WAVE", rp::ftInteger);
    KVDWAVE->DisplayLabel = "2teta*1000";
    KVDWAVE->DisplayWidth = 8;
    KVDWAVE->Required = true;
    KVDINTENS = Declare(KVD, "INTENS", rp::ftInteger);
    KVDINTENS->DisplayWidth = 8;
    KVDINTENS->Required = true;
    KVDMULT = Declare(KVD, "MULT", rp::ftInteger);
    KVDMULT->DisplayWidth = 5;
    KVDMULT->Required = true;
    KVDX = Declare(KVD, "X", rp::ftBCD);
    KVDX->Visible = false;
    KVDX->OnSetText = setText;
    KVDY = Declare(KVD, "Y", rp::ftBCD);
    KVDY->ReadOnly = true;
    KVDY->Visible = false;
    KVD.FileName = "data/faz_an.da3";
    // The base constructor has already hooked BeforeInsert; this hook comes after it and writes
    // the defaults into the new record.
    KVD.AfterInsert = [this](rp::TKV_DDataSet&) { KVDAfterInsert(); };

    SetGridColumns({{QStringLiteral("Wave2"), QString(), QColor(Qt::yellow)},
                    {QStringLiteral("WAVE"), QStringLiteral("2Teta*1000"), QColor(Qt::white)},
                    {QStringLiteral("INTENS"), QString(), QColor(Qt::cyan)},
                    {QStringLiteral("MULT"), QString(), QColor()}});

    // ---- settings panel: the multiplier joins the two defaults ------------------------------
    CBMult = new QCheckBox(tr("Множитель (по умолч.)"), SettingsPanel);
    CBMult->setObjectName(QStringLiteral("CBMult"));
    CBMult->setChecked(true);
    EdMult = new QLineEdit(QStringLiteral("1000"), SettingsPanel);
    EdMult->setObjectName(QStringLiteral("EdMult"));
    EdMult->setMaximumWidth(90);
    // The base class uses rows 0 and 1 of this layout for the step and the intensity.
    SettingsLayout()->addWidget(CBMult, 2, 0);
    SettingsLayout()->addWidget(EdMult, 2, 1);
    // Measured once the third row is in: a size hint of 95 gives 95, one of 70 gives 80.
    SettingsPanel->setFixedHeight(std::max(80, SettingsPanel->sizeHint().height()));

    SetChartBound(true);
    SetFileDialogs(QStringLiteral("*.da3|*.da3"), QStringLiteral("da3"));
    OKVD->Title = tr("Загрузка файла");
    SetPreferredSize(QSize(1050, 620));
    // Must follow the resize, because the splitter divides the current width: 1050 less 305 leaves
    // 745 for the chart when the grid needs no more than 305.
    SetLeftPanelWidth(305);
}

std::string TFKV_DA3::KVDWave2GetText(rp::TField&, bool) {
    return rp::Wave2Text(KVDWAVE->Value(), DecimalSeparator());
}

void TFKV_DA3::KVDXSetText(rp::TField&, const std::string& text) {
    KVDWAVE->SetAsInteger(rp::WaveOfText(text, DecimalSeparator()));
}

// The edit texts go over unparsed, together with the decimal separator; the conversion is left to
// ApplyInsertDefaults.
void TFKV_DA3::KVDAfterInsert() {
    rp::TInsertDefaults d;
    d.AutoX = CBX->isChecked();
    d.DX = EDDX->text().toStdString();
    d.Intensity = CBY->isChecked();
    d.Intens = EdInt->text().toStdString();
    d.Multiplier = CBMult->isChecked();
    d.Mult = EdMult->text().toStdString();
    rp::ApplyInsertDefaults(KVD, d, FLastX, DecimalSeparator());
}

}  // namespace rpgui
