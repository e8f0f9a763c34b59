// The radial-distribution window: opening from the command with the chosen array and copy
// mode, the stage chain and its button states, the material change, the titles, and the
// messages of fields that do not parse and of stages the calculation refuses.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <memory>

#include "MainWindowTest.h"
#include "ScriptedPrompts.h"
#include "gui/radial/URadial.h"
#include "gui/shell/Application.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/widgets/KVChart.h"

using rpgui::TFRadialRasp;

namespace {

// A window holding the source profile of a test.
class TSource : public rpgui::TKVFormCommon {
    Q_OBJECT
  public:
    TSource() {
        setWindowTitle(QStringLiteral("Источник"));
        RegisterArray(&Profile);
        resize(300, 200);
    }
    rp::TKV_GetXYBuffer Profile{"Профиль"};
};

// An amorphous-looking profile: 2θ from `from` in steps of 0.05°, a broad halo on a slope.
void FillHalo(rp::TKV_GetXY& a, double from = 10, int n = 1200) {
    a.Clear();
    for (int i = 0; i < n; ++i) {
        const double t = from + 0.05 * i;
        a.AddXY(t, 200 + 1000 * std::exp(-std::pow((t - 40) / 8, 2)) + 3 * (80 - t));
    }
}

QString Title(TFRadialRasp* w) {
    return w->Chart1->Title();
}

// The enabled stage buttons, in chain order.
QStringList Enabled(TFRadialRasp* w) {
    QStringList r;
    for (QPushButton* b : {w->B1a, w->B1b, w->B2, w->B2a, w->B3, w->B3a, w->B3p})
        if (b->isEnabled()) r << b->objectName();
    return r;
}

}  // namespace

class TestRadial : public MainWindowTest {
    Q_OBJECT
  public:
    TestRadial() : MainWindowTest(1200, 800) {}

  private:
    // Opens the window by its command; the selection answers with `array` and `mode`.
    TFRadialRasp* Open(rp::TKV_GetXY& array, int mode = rp::cmWhole) {
        ChooseArray(array, mode);
        const int before = main->ChildForms().size();
        main->Execute(QStringLiteral("ARadialRasp"));
        if (main->ChildForms().size() != before + 1) return nullptr;
        return qobject_cast<TFRadialRasp*>(main->ChildForms().last());
    }
    TSource* NewSource() {
        auto* s = new TSource;
        FillHalo(s->Profile);
        main->AddChild(s);
        return s;
    }

  private slots:
    void opensOnTheChosenFragment() {
        TSource* src = NewSource();
        src->Profile.SetXMin(20);
        src->Profile.SetXMax(30);
        TFRadialRasp* w = Open(src->Profile, rp::cmFragment);
        QVERIFY(w);
        QCOMPARE(
            askedPrompts,
            QStringList{QStringLiteral("Выбор массива для расчета радиального распределения")});
        QCOMPARE(w->windowTitle(), QStringLiteral("Расчет функции радиального распределения"));
        QCOMPARE(w->XY_ser.Count(), 201);
        QCOMPARE(w->XY_ser.FirstX(), 20.0);
        QCOMPARE(w->XY.Count(), 0);
        QCOMPARE(Title(w), QStringLiteral("Исходный массив"));
        QCOMPARE(Enabled(w), (QStringList{"B1a", "B1b"}));
        // Both arrays are offered, the working one as "Массив данных (доп)".
        QCOMPARE(w->OfferedArrays(), (std::vector<rp::TKV_GetXY*>{&w->XY, &w->XY_ser}));
        QCOMPARE(w->XY_ser.Caption(), std::string("Массив данных (доп)"));
        // Defaults of the fields.
        QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("W"));
        QCOMPARE(w->Edit1->text(), QStringLiteral("3293"));
        QCOMPARE(w->Edit2->text(), QStringLiteral("0,5"));
        QCOMPARE(w->Edit3->text(), QStringLiteral("0,063"));
        QCOMPARE(w->Edit4->text(), QStringLiteral("2,1"));
        QVERIFY(!w->CBM->isChecked());
        QVERIFY(!w->CBLorch->isChecked());

        // Cancel in the selection opens nothing.
        rpgui::SetArraySelector([](const QString&, rpgui::TKVFormCommon*, bool, rp::TKV_GetXY*&,
                                   QString&, int&) { return 2; });
        const int before = main->ChildForms().size();
        main->Execute(QStringLiteral("ARadialRasp"));
        QCOMPARE(main->ChildForms().size(), before);
    }

    // The chain B1 → B2 → B2a → B3 → B3+ (repeatable) → B3a, each stage with its title and
    // buttons, and the same numbers as the stages run without the window.
    void runsTheStageChain() {
        TSource* src = NewSource();
        TFRadialRasp* w = Open(src->Profile);
        QVERIFY(w);
        rp::TKV_Radial ref;
        ref.Work().AddAll(src->Profile);
        ref.Start();

        QTest::mouseClick(w->B1b, Qt::LeftButton);
        ref.Absorption(3293, 0.5, true);
        QCOMPARE(Title(w), QStringLiteral("Были введены поправки"));
        QCOMPARE(Enabled(w), QStringList{"B2"});
        QCOMPARE(w->XY_ser.Count(), 1200);
        QCOMPARE(w->XY_ser.GetX(0), ref.Work().GetX(0));
        QCOMPARE(w->XY_ser.GetY(100), ref.Work().GetY(100));

        QTest::mouseClick(w->B2, Qt::LeftButton);
        ref.Normalise();
        QCOMPARE(Title(w), QStringLiteral("Этап 2"));
        QCOMPARE(Enabled(w), QStringList{"B2a"});
        QCOMPARE(w->XY.Count(), 1201);  // f² at every point and at s = 10
        QCOMPARE(w->XY.LastX(), 10.0);

        QTest::mouseClick(w->B2a, Qt::LeftButton);
        ref.StructureFactor();
        QCOMPARE(Title(w), QStringLiteral("Этап 2a"));
        QCOMPARE(Enabled(w), QStringList{"B3"});
        QCOMPARE(w->XY.Count(), 0);

        QTest::mouseClick(w->B3, Qt::LeftButton);
        ref.Integrate(false);
        QCOMPARE(Title(w), QStringLiteral("Этап 3"));
        QCOMPARE(Enabled(w), (QStringList{"B3a", "B3p"}));
        QCOMPARE(w->XY_ser.Count(), 1000);
        QCOMPARE(w->XY_ser.FirstX(), 0.01);
        QCOMPARE(w->XY_ser.GetY(500), ref.Work().GetY(500));

        // The pair function may be repeated with another r_min.
        QTest::mouseClick(w->B3p, Qt::LeftButton);
        QCOMPARE(Title(w), QStringLiteral("Этап 3+"));
        QCOMPARE(Enabled(w), (QStringList{"B3a", "B3p"}));
        QCOMPARE(w->XY_ser.YAtX(2.09), 0.0);
        QVERIFY(w->XY_ser.YAtX(2.1) != 0.0);
        w->Edit4->setText(QStringLiteral("3"));
        QTest::mouseClick(w->B3p, Qt::LeftButton);
        QCOMPARE(w->XY_ser.YAtX(2.99), 0.0);
        QCOMPARE(w->XY_ser.Count(), 1000);

        // Stage 3a adds 4πr²ρ0 to the integral: 79.17 at r = 10 with ρ0 = 0.063.
        QTest::mouseClick(w->B3a, Qt::LeftButton);
        ref.RadialDistribution(0.063, false);
        QCOMPARE(Title(w), QStringLiteral("Этап 3a"));
        QCOMPARE(Enabled(w), QStringList{});
        QCOMPARE(w->XY_ser.Count(), 1001);
        QCOMPARE(w->XY.Count(), 1001);
        QVERIFY(std::fabs(w->XY.GetY(1000) - 79.168) < 0.001);
        QCOMPARE(w->XY_ser.GetY(1000), ref.Work().GetY(1000));
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
    }

    void multiplierMarksTheTitles() {
        TSource* src = NewSource();
        TFRadialRasp* w = Open(src->Profile);
        QVERIFY(w);
        w->CBM->setChecked(true);
        for (QPushButton* b : {w->B1a, w->B2, w->B2a, w->B3}) QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(Title(w), QStringLiteral("Этап 3  // множитель"));
        QTest::mouseClick(w->B3p, Qt::LeftButton);
        QCOMPARE(Title(w), QStringLiteral("Этап 3+  // множитель"));
    }

    void lorchFunctionGoesIntoTheIntegral() {
        TSource* src = NewSource();
        TFRadialRasp* w = Open(src->Profile);
        QVERIFY(w);
        w->CBLorch->setChecked(true);
        for (QPushButton* b : {w->B1a, w->B2, w->B2a, w->B3}) QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(Title(w), QStringLiteral("Этап 3  // Лорх"));
        rp::TKV_Radial ref;
        ref.Work().AddAll(src->Profile);
        ref.Start();
        ref.Absorption(3293, 0.5, false);
        ref.Normalise();
        ref.StructureFactor();
        ref.Integrate(false, true);
        QCOMPARE(w->XY_ser.YVector(), ref.Work().YVector());
    }

    void materialChangesTheFieldsAndTables() {
        TSource* src = NewSource();
        TFRadialRasp* w = Open(src->Profile);
        QVERIFY(w);
        w->ComboBox1->setCurrentText(QStringLiteral("WSi2"));
        QCOMPARE(w->Edit1->text(), QStringLiteral("1339"));
        QCOMPARE(w->Edit3->text(), QStringLiteral("0,070"));
        QCOMPARE(w->Radial.Material(), rp::TRadialMaterial::WSi2);
        QTest::mouseClick(w->B1a, Qt::LeftButton);
        // Changing between stages changes the tables of the later ones.
        w->ComboBox1->setCurrentText(QStringLiteral("W"));
        QCOMPARE(w->Edit1->text(), QStringLiteral("3293"));
        QCOMPARE(w->Edit3->text(), QStringLiteral("0,063"));
        QTest::mouseClick(w->B2, Qt::LeftButton);
        QCOMPARE(w->XY.GetY(w->XY.Count() - 1),
                 rp::RadialF2(rp::RadialTablesOf(rp::TRadialMaterial::W), 10));
    }

    // A field that does not parse, and a stage the calculation refuses, show the error and
    // keep the buttons (and the data) as they were.
    void failuresKeepTheButtons() {
        TSource* src = NewSource();
        TFRadialRasp* w = Open(src->Profile);
        QVERIFY(w);
        w->Edit1->setText(QStringLiteral("3293x"));
        QTest::mouseClick(w->B1a, Qt::LeftButton);
        QCOMPARE(prompts->Texts().size(), 1);
        QVERIFY2(prompts->Texts()[0].contains(QStringLiteral("3293x")),
                 qPrintable(prompts->Texts()[0]));
        QCOMPARE(Enabled(w), (QStringList{"B1a", "B1b"}));
        QCOMPARE(Title(w), QStringLiteral("Исходный массив"));
        QCOMPARE(w->XY_ser.GetX(0), 10.0);
        w->Edit1->setText(QStringLiteral("3293"));

        // Points at 2θ ≤ α cannot be corrected: the message names them.
        prompts->Clear();
        w->Edit2->setText(QStringLiteral("10,1"));
        QTest::mouseClick(w->B1a, Qt::LeftButton);
        QCOMPARE(prompts->Texts().size(), 1);
        QVERIFY2(prompts->Texts()[0].contains(QStringLiteral("2θ ≤ α")),
                 qPrintable(prompts->Texts()[0]));
        QCOMPARE(Enabled(w), (QStringList{"B1a", "B1b"}));
        QCOMPARE(w->XY_ser.GetX(0), 10.0);
        w->Edit2->setText(QStringLiteral("0,5"));
        prompts->Clear();
        QTest::mouseClick(w->B1a, Qt::LeftButton);
        QVERIFY(prompts->Texts().isEmpty());
        QCOMPARE(Enabled(w), QStringList{"B2"});

        // ρ0 that does not parse in stage 3a.
        for (QPushButton* b : {w->B2, w->B2a, w->B3}) QTest::mouseClick(b, Qt::LeftButton);
        w->Edit3->setText(QStringLiteral(""));
        QTest::mouseClick(w->B3a, Qt::LeftButton);
        QCOMPARE(prompts->Texts().size(), 1);
        QCOMPARE(Enabled(w), (QStringList{"B3a", "B3p"}));
        QCOMPARE(Title(w), QStringLiteral("Этап 3"));
    }

    // Fewer than 41 points: the normalisation averages over all of them.
    void shortProfiles() {
        TSource* src = NewSource();
        FillHalo(src->Profile, 30, 12);
        TFRadialRasp* w = Open(src->Profile);
        QVERIFY(w);
        for (QPushButton* b : {w->B1a, w->B2, w->B2a, w->B3, w->B3a})
            QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        QCOMPARE(Title(w), QStringLiteral("Этап 3a"));
        for (int i = 0; i < w->XY_ser.Count(); ++i) QVERIFY(std::isfinite(w->XY_ser.GetY(i)));
    }
};

QTEST_MAIN(TestRadial)
#include "test_radial.moc"
