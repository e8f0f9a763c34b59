/*
 * Drives a chain of calculation stages from a panel of buttons. Each stage handler hands a lambda
 * to RunStage, which calls the core object Radial and, on success, lets UpdateView refresh the
 * title, axes and buttons. Radial is bound to the two chart arrays in the constructor, so a stage
 * rewrites the drawn curves directly. Radial.Available decides which buttons are enabled, while
 * FStage serves only to pick the axis titles. SetData loads a profile and puts both back to the
 * start of the chain.
 */
#include "gui/radial/URadial.h"
#include "gui/shell/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "gui/shell/AppHint.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/widgets/KVChart.h"

namespace rpgui {

namespace {

QLineEdit* MakeEdit(QWidget* parent, const QString& name, const QString& text,
                    const QString& hint) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setMaximumWidth(110);
    SetHint(e, hint);
    return e;
}

// Buttons are created disabled; UpdateView enables those whose stage Radial reports as available.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setEnabled(false);
    SetHint(b, hint);
    return b;
}

// Axis titles of the working curve after each stage.
struct StageAxes {
    // Both texts are stored untranslated and go through tr() in UpdateView; a text with no
    // translation comes back from tr() unchanged.
    const char* bottom;
    const char* left;
};
// Indexed by FStage, so the rows must keep the order of the numbers set in the click handlers. For
// example B3Click sets FStage to 4, which picks the fifth row, "r, Å" with "4πr²(ρ(r) − ρ0)". A
// new stage needs both a row here and a matching number.
const StageAxes kAxes[] = {
    {QT_TRANSLATE_NOOP("rpgui::TFRadialRasp", "2θ, град"),
     QT_TRANSLATE_NOOP("rpgui::TFRadialRasp", "I, имп.")},  // the profile as chosen
    {"s = 4π·sinθ/λ, Å⁻¹", QT_TRANSLATE_NOOP("rpgui::TFRadialRasp", "I (поправлено)")},  // 1
    {"s = 4π·sinθ/λ, Å⁻¹", QT_TRANSLATE_NOOP("rpgui::TFRadialRasp", "I, эл. ед.")},      // 2
    {"s = 4π·sinθ/λ, Å⁻¹", "S(s)"},                                                      // 2a
    {"r, Å", "4πr²(ρ(r) − ρ0)"},                                                         // 3
    {"r, Å", "4πr²ρ(r)"},                                                                // 3a
    {"r, Å", "g(r)"},                                                                    // 3+
};

}  // namespace

// The base constructor has already run, so Chart1, PanelLeft and XY exist here. BuildCharts,
// BuildPanel and Connect are this class's own functions beside the base's non-virtual ones, not
// replacements for them. FormCreate comes last because it writes to Edit1 and, through UpdateView,
// to all the stage buttons.
TFRadialRasp::TFRadialRasp(QWidget* parent) : TFCalcData(parent) {
    setObjectName(QStringLiteral("FRadialRasp"));
    setWindowTitle(tr("Расчет функции радиального распределения"));
    Radial.Sep = DecimalSeparator();
    BuildCharts();
    BuildPanel();
    Connect();
    FormCreate();
}

// The second array of the chart, beside the base's XY.
void TFRadialRasp::BuildCharts() {
    SeriesSer.Title = ToStdString(tr("Массив данных (доп)"));
    SeriesSer.Color = 0xFF0000;
    Chart1->AddSeries(&SeriesSer);
    XY_ser.Name = "XY_ser";
    XY_ser.SetCaption(ToStdString(tr("Массив данных (доп)")));
    XY_ser.SetSeries(&SeriesSer);
    XY_ser.SetLink_Chart(Chart1);
    RegisterArray(&XY_ser);
    // The argument order carries the roles: the working array first, the auxiliary one second.
    Radial.Bind(&XY_ser, &XY);
}

// The three stage groups in the left panel.
void TFRadialRasp::BuildPanel() {
    BuildStage1();
    BuildStage2();
    BuildStage3();
    for (QGroupBox* g : {GroupStage1, GroupStage2, GroupStage3}) PanelLeftLayout()->addWidget(g);
    PanelLeftLayout()->addStretch(1);
    PanelLeft->setFixedWidth(310);
}

// Stage 1: the correction (material, μ, α).
void TFRadialRasp::BuildStage1() {
    GroupStage1 = new QGroupBox(tr("Этап 1  (Поправка)"), PanelLeft);
    GroupStage1->setObjectName(QStringLiteral("GroupStage1"));
    auto* g1 = new QGridLayout(GroupStage1);
    ComboBox1 = new QComboBox(GroupStage1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // These texts are also the input of RadialMaterialFromText, which is why they are not
    // translated. Filling the box selects its first item and emits a text change; Connect has not
    // run yet, so ComboBox1Change is not called while Edit1 and Edit3 are still null.
    ComboBox1->addItems({QStringLiteral("W"), QStringLiteral("WSi2")});
    SetHint(ComboBox1, tr("Материал|Материал образца: таблицы рассеяния и значения μ и ρ0"));
    // Left empty here; FormCreate puts in the starting value.
    Edit1 = MakeEdit(GroupStage1, QStringLiteral("Edit1"), QString(),
                     tr("μ|Линейный коэффициент поглощения"));
    Edit2 = MakeEdit(GroupStage1, QStringLiteral("Edit2"), FormatFixed(0.5, 1, 15),
                     tr("α|Угол падения пучка на поверхность образца, град"));
    B1a = MakeButton(GroupStage1, QStringLiteral("B1a"), tr("А"), tr("А|Поправка на поглощение"));
    B1b = MakeButton(GroupStage1, QStringLiteral("B1b"), tr("А и Р"),
                     tr("А и Р|Поправка на поглощение и поляризацию"));
    g1->addWidget(new QLabel(tr("Материал"), GroupStage1), 0, 0);
    g1->addWidget(ComboBox1, 0, 1);
    g1->addWidget(new QLabel(QStringLiteral("μ"), GroupStage1), 1, 0);
    g1->addWidget(Edit1, 1, 1);
    g1->addWidget(new QLabel(QStringLiteral("α"), GroupStage1), 2, 0);
    g1->addWidget(Edit2, 2, 1);
    auto* b1 = new QHBoxLayout;
    b1->addWidget(B1a);
    b1->addWidget(B1b);
    g1->addLayout(b1, 3, 0, 1, 2);
}

// Stage 2: the normalisation and the structure factor.
void TFRadialRasp::BuildStage2() {
    GroupStage2 = new QGroupBox(tr("Этап 2  (Нормировка)"), PanelLeft);
    GroupStage2->setObjectName(QStringLiteral("GroupStage2"));
    auto* g2 = new QGridLayout(GroupStage2);
    B2 = MakeButton(GroupStage2, QStringLiteral("B2"), tr("Выполнить"),
                    tr("Нормировка|Нормировка на электронные единицы"));
    B2a = MakeButton(GroupStage2, QStringLiteral("B2a"), tr("Выполнить"),
                     tr("Структурный фактор|Структурный фактор (I − F3)/f²"));
    g2->addWidget(new QLabel(tr("2   нормировка"), GroupStage2), 0, 0);
    g2->addWidget(B2, 0, 1);
    g2->addWidget(new QLabel(tr("2a  структурный фактор"), GroupStage2), 1, 0);
    g2->addWidget(B2a, 1, 1);
}

// Stage 3: the integration, the pair function and the radial distribution.
void TFRadialRasp::BuildStage3() {
    GroupStage3 = new QGroupBox(tr("Этап 3 (Интегрирование)"), PanelLeft);
    GroupStage3->setObjectName(QStringLiteral("GroupStage3"));
    auto* g3 = new QGridLayout(GroupStage3);
    Edit3 = MakeEdit(GroupStage3, QStringLiteral("Edit3"), FormatFixed(0.063, 3, 15),
                     tr("ρ0|Средняя атомная плотность, Å⁻³"));
    CBM = new QCheckBox(tr("Множитель"), GroupStage3);
    CBM->setObjectName(QStringLiteral("CBM"));
    SetHint(CBM, tr("Множитель|Затухающий множитель exp(−0,038·s²) в интеграле"));
    CBLorch = new QCheckBox(tr("Функция Лорха"), GroupStage3);
    CBLorch->setObjectName(QStringLiteral("CBLorch"));
    SetHint(CBLorch, tr("Функция Лорха|Множитель sin(πs/s_max)/(πs/s_max) подавляет "
                        "ложные осцилляции от обрыва интеграла при s_max"));
    B3 = MakeButton(GroupStage3, QStringLiteral("B3"), tr("Выполнить"),
                    tr("Интегрирование|Фурье-интегрирование, r = 0,01 … 10 Å"));
    Edit4 = MakeEdit(GroupStage3, QStringLiteral("Edit4"), FormatFixed(2.1, 1, 15),
                     tr("r min|Наименьшее расстояние для парной функции, Å"));
    B3p = MakeButton(GroupStage3, QStringLiteral("B3p"), tr("Выполнить"),
                     tr("Парная функция|Парная функция g(r), можно повторять"));
    B3a = MakeButton(GroupStage3, QStringLiteral("B3a"), tr("Выполнить"),
                     tr("Радиальное распределение|Функция радиального распределения 4πr²ρ(r)"));
    g3->addWidget(new QLabel(QStringLiteral("ρ0"), GroupStage3), 0, 0);
    g3->addWidget(Edit3, 0, 1);
    g3->addWidget(CBM, 1, 0);
    g3->addWidget(CBLorch, 1, 1);
    g3->addWidget(new QLabel(tr("3   интегрирование"), GroupStage3), 2, 0);
    g3->addWidget(B3, 2, 1);
    g3->addWidget(new QLabel(QStringLiteral("r min"), GroupStage3), 3, 0);
    g3->addWidget(Edit4, 3, 1);
    g3->addWidget(new QLabel(tr("3+  парная функция"), GroupStage3), 4, 0);
    g3->addWidget(B3p, 4, 1);
    g3->addWidget(new QLabel(tr("3a  радиальное распр."), GroupStage3), 5, 0);
    g3->addWidget(B3a, 5, 1);
}

void TFRadialRasp::Connect() {
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ComboBox1Change(); });
    // One table ties each stage button to its member function, so a new stage button needs only
    // one more entry here.
    const std::pair<QPushButton*, void (TFRadialRasp::*)()> handlers[] = {
        {B1a, &TFRadialRasp::B1aClick}, {B1b, &TFRadialRasp::B1bClick},
        {B2, &TFRadialRasp::B2Click},   {B2a, &TFRadialRasp::B2aClick},
        {B3, &TFRadialRasp::B3Click},   {B3a, &TFRadialRasp::B3aClick},
        {B3p, &TFRadialRasp::B3pClick},
    };
    for (const auto& [button, handler] : handlers) {
        // C++17 does not let a lambda capture a structured binding, hence the plain copy.
        auto h = handler;
        connect(button, &QPushButton::clicked, this, [this, h] { (this->*h)(); });
    }
}

TFRadialRasp::~TFRadialRasp() = default;

// Sets the state for material W, the item the combo box already shows. It is done by hand because
// no change signal reached ComboBox1Change while the box was being filled.
void TFRadialRasp::FormCreate() {
    Edit1->setText(QStringLiteral("3293"));
    Radial.SetMaterial(rp::TRadialMaterial::W);
    UpdateView();
}

// Replaces whatever the user typed for μ and ρ0 with the defaults of the new material; α and r min
// keep their values. No stage is run again from here, and FStage stays as it is.
void TFRadialRasp::ComboBox1Change() {
    const rp::TRadialMaterial m =
        rp::RadialMaterialFromText(ComboBox1->currentText().toStdString());
    Edit1->setText(FormatGeneral(rp::RadialDefaultMu(m)));
    Edit3->setText(FormatFixed(rp::RadialDefaultRho(m), 3, 15));
    Radial.SetMaterial(m);
}

// XY_ser is filled before Radial.Start(), so the new chain begins on the new data. FStage must be
// 0 before UpdateView, which uses it to choose the axis titles, and the view is fitted last, when
// the curves are final.
void TFRadialRasp::SetData(rp::TKV_GetXY& array, int copyMode) {
    rp::CopyByMode(XY_ser, array, copyMode);
    XY_ser.Refresh();
    Radial.Start();
    FStage = 0;
    UpdateView();
    Chart1->ResetView();
}

// Safe to call at any moment after construction, since it only reads Radial and FStage and writes
// to the chart titles and buttons. FStage must stay within 0 … 6, the rows of kAxes.
void TFRadialRasp::UpdateView() {
    Chart1->SetTitle(QString::fromStdString(Radial.Title()));
    const StageAxes& a = kAxes[FStage];
    Chart1->SetBottomTitle(tr(a.bottom));
    Chart1->SetLeftTitle(tr(a.left));
    using S = rp::TRadialStep;
    B1a->setEnabled(Radial.Available(S::Absorption));
    B1b->setEnabled(Radial.Available(S::AbsorptionPolarisation));
    B2->setEnabled(Radial.Available(S::Normalise));
    B2a->setEnabled(Radial.Available(S::StructureFactor));
    B3->setEnabled(Radial.Available(S::Integrate));
    B3a->setEnabled(Radial.Available(S::RadialDistribution));
    B3p->setEnabled(Radial.Available(S::PairFunction));
}

// The stage lambdas set FStage as their last statement, so one that throws leaves the old number
// in place, and UpdateView is then skipped as well. The lambda runs before this function returns,
// so it may refer to the caller's locals.
void TFRadialRasp::RunStage(const std::function<void()>& stage) {
    // The stages change the window's chart arrays in place, so they run on the GUI thread
    // (a few milliseconds each); the busy cursor shows while they do.
    std::exception_ptr failure;
    // Qt keeps override cursors on a stack, so this call needs exactly one restoreOverrideCursor,
    // also when the stage throws; that is why everything is caught below.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    try {
        stage();
    } catch (...) {
        failure = std::current_exception();
    }
    QApplication::restoreOverrideCursor();
    // The stored exception is thrown again only after the cursor is restored, so the error is
    // reported under the normal cursor. RunGuarded returns false in that case and the view is left
    // alone.
    const bool done = RunGuarded([&] {
        if (failure) std::rethrow_exception(failure);
    });
    if (done) {
        UpdateView();
        // Every stage changes the abscissa or the scale: the chart fits the new curves.
        Chart1->ResetView();
    }
}

// Shared by both stage 1 buttons, which differ only in the flag. Both fields are parsed before
// Radial is called, so a number that does not parse stops the stage before the arrays are touched.
void TFRadialRasp::Step1(bool polarisation) {
    RunStage([this, polarisation] {
        const double mu = ParseNumber(Edit1->text());
        const double alpha = ParseNumber(Edit2->text());
        Radial.Absorption(mu, alpha, polarisation);
        FStage = 1;
    });
}

void TFRadialRasp::B1aClick() {
    Step1(false);
}

void TFRadialRasp::B1bClick() {
    Step1(true);
}

// Needs no input from the panel: the stage works on what stage 1 left in Radial and its bound
// arrays.
void TFRadialRasp::B2Click() {
    RunStage([this] {
        Radial.Normalise();
        FStage = 2;
    });
}

void TFRadialRasp::B2aClick() {
    RunStage([this] {
        // From here on FStage runs ahead of the captions: step 2a is number 3, step 3 is number 4.
        Radial.StructureFactor();
        FStage = 3;
    });
}

void TFRadialRasp::B3Click() {
    RunStage([this] {
        // Only the two check boxes enter here; ρ0 is first read by steps 3a and 3+.
        Radial.Integrate(CBM->isChecked(), CBLorch->isChecked());
        FStage = 4;
    });
}

void TFRadialRasp::B3aClick() {
    RunStage([this] {
        // ρ0 and the check box are read at the moment of this click.
        Radial.RadialDistribution(ParseNumber(Edit3->text()), CBM->isChecked());
        FStage = 5;
    });
}

// The number 6 is set on each repetition, so trying another r min keeps the g(r) axes; RunStage
// fits the view again every time.
void TFRadialRasp::B3pClick() {
    RunStage([this] {
        const double rho = ParseNumber(Edit3->text());
        const double rmin = ParseNumber(Edit4->text());
        Radial.PairFunction(rho, rmin, CBM->isChecked());
        FStage = 6;
    });
}

}  // namespace rpgui
