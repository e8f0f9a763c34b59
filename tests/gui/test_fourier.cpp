// The Fourier window of a single maximum: its set-up, the main window's command, and the
// table, memo and chart of "Обновить" on a profile whose coefficients are known in closed
// form (a Gaussian in s = 2·sin θ / λ), with its failures.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <memory>

#include "MainWindowTest.h"
#include "ScriptedPrompts.h"
#include "core/files/Anodes.h"
#include "core/peaks/LineProfile.h"
#include "gui/peaks/UCalcMaxFur.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVStringGrid.h"

using rpgui::TFCalcMaxFur;
using rpgui::TMainForm;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kS0 = 0.444;        // centre in s, Å⁻¹ (2θ ≈ 40° for copper)
constexpr double kSigma = 0.002;     // standard deviation in s, Å⁻¹
constexpr double kHalfSpan = 0.016;  // the interval is s0 ± 8σ, so Δs = 0.032 and ΔL = 31.25 Å

// A Gaussian in s sampled at 401 equal steps of s over s0 ± 8σ, written against 2θ for the
// wavelength `lambda`. Its coefficients are M(L) = exp(−2π²σ²L²) (truncation below 1e-13).
void FillGaussianInS(rp::TKV_GetXY& a, double lambda) {
    const int n = 401;
    for (int i = 0; i < n; ++i) {
        const double s = kS0 - kHalfSpan + 2 * kHalfSpan * i / (n - 1);
        const double twoTheta = 2 * std::asin(s * lambda / 2) * 180 / kPi;
        a.AddXY(twoTheta, 1000 * std::exp(-(s - kS0) * (s - kS0) / (2 * kSigma * kSigma)));
    }
}

double AnalyticM(double L) {
    return std::exp(-2 * kPi * kPi * kSigma * kSigma * L * L);
}

}  // namespace

class TestFourier : public MainWindowTest {
    Q_OBJECT
  public:
    TestFourier() : MainWindowTest(1200, 800) {}

  private:
    TFCalcMaxFur* NewWindow(rp::TKV_GetXY& source, int mode = rp::cmWhole) {
        auto* w = new TFCalcMaxFur;
        w->SetData(source, QStringLiteral("Гаусс в s"), mode);
        main->AddChild(w);
        return w;
    }

    // With RPROFILE_SCREENSHOT_DIR set, the main window with `w` maximised goes to NAME.png.
    void Screenshot(TFCalcMaxFur* w, const QString& name) {
        const QString shots = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR");
        if (shots.isEmpty()) return;
        QDir().mkpath(shots);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
        QTest::qWait(50);
        main->grab().save(QDir(shots).filePath(name + ".png"));
    }

  private slots:
    void setUp() {
        rp::TKV_GetXYBuffer src;
        TFCalcMaxFur* w = NewWindow(src);
        // The caption names the array; a second window on an array of the same name is
        // numbered, so the window list and the array selection tell them apart.
        const QString title = QStringLiteral("Коэф. Фурье для одиночного максимума — Гаусс в s");
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(NewWindow(src)->windowTitle(), title + QStringLiteral(" (2)"));
        QCOMPARE(w->SG->ColCount(), 3);
        QCOMPARE(w->SG->Cell(0, 0), QStringLiteral("№"));
        QCOMPARE(w->SG->Cell(1, 0), QStringLiteral("D"));
        QCOMPARE(w->SG->Cell(2, 0), QStringLiteral("M"));
        QCOMPARE(w->SECountFur->minimum(), 1);
        QCOMPARE(w->SECountFur->maximum(), 50);
        QCOMPARE(w->SECountFur->value(), 12);
        QCOMPARE(w->KVLAnode->Items(), (QStringList{"Cr", "Fe", "Co", "Ni", "Cu", "Mo", "Ag"}));
        QCOMPARE(w->KVLAnode->Values(), (QStringList{"24", "26", "27", "28", "29", "42", "47"}));
        QCOMPARE(w->KVLAnode->ComboText(), QStringLiteral("29"));
        QCOMPARE(w->KVLAnode->currentText(), QStringLiteral("Cu"));
        // Both estimators read the profile, with no window on either axis.
        for (rp::TKV_CalcMax* e : {static_cast<rp::TKV_CalcMax*>(&w->CalcMaxSt),
                                   static_cast<rp::TKV_CalcMax*>(&w->CalcMaxCT)}) {
            QCOMPARE(e->source(), static_cast<rp::TKV_GetXY*>(&w->XY));
            QCOMPARE(e->XFrameEnabled, 0);
            QCOMPARE(e->YFrameEnabled, 0);
        }
        QCOMPARE(w->CalcMaxSt.Caption, std::string("По данным графика"));
        QCOMPARE(w->CalcMaxCT.Caption, std::string("Интегральный критерий"));
        // The profile and the coefficients are both offered for further use.
        QCOMPARE(w->OfferedArrays(),
                 (std::vector<rp::TKV_GetXY*>{&w->XY, &w->XYFur, &w->XYSize, &w->XYStrain,
                                              &w->XYDist, &w->XYHall, &w->XYHallFit}));
        QCOMPARE(w->CBBackground->currentIndex(), 0);  // the profile as it is
        QCOMPARE(w->LStandard->text(), QStringLiteral("не выбран"));
    }

    void commandHandsOverTheChosenArray() {
        rp::TKV_GetXYBuffer src("Пик");
        for (int i = 0; i < 10; ++i) src.AddXY(30 + i, i);
        src.SetXMin(32);
        src.SetXMax(35);
        ChooseArray(src, rp::cmFragment, QStringLiteral("Пик из окна"));
        // AskArray needs an active child window.
        auto* holder = new TFCalcMaxFur;
        main->AddChild(holder);
        main->Execute(QStringLiteral("AFur"));
        QCOMPARE(askedPrompts,
                 QStringList{QStringLiteral("Выбор массива для разложения в ряд Фурье")});
        auto* w = qobject_cast<TFCalcMaxFur*>(main->ActiveChild());
        QVERIFY(w && w != holder);
        QCOMPARE(w->Chart1->Title(), QStringLiteral("Пик из окна"));
        QCOMPARE(w->XY.Count(), 4);
        QCOMPARE(w->XY.GetX(0), 32.0);
        QVERIFY(w->Memo1->toPlainText().isEmpty());  // nothing is computed on opening
    }

    void refreshExpandsAGaussian_data() {
        QTest::addColumn<QString>("anode");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("lengthStep");  // ΔL = 1/Δs for the anode's wavelength
        QTest::newRow("Cu, 12") << "29" << 12 << 31.25;
        // The profile is the same in 2θ, so s scales with the wavelength.
        QTest::newRow("Mo, 5") << "42" << 5 << 31.25 * 0.70926 / 1.54051;
    }
    void refreshExpandsAGaussian() {
        QFETCH(QString, anode);
        QFETCH(int, count);
        QFETCH(double, lengthStep);
        rp::TKV_GetXYBuffer src;
        FillGaussianInS(src, rp::GetLalfa1(29));
        TFCalcMaxFur* w = NewWindow(src);
        w->KVLAnode->SetComboText(anode);
        w->SECountFur->setValue(count);
        w->ARefresh->trigger();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));

        // The estimators ran: the maximum and the centre of gravity of the profile.
        QCOMPARE(w->CalcMaxSt.MaxIndex(), 200);
        QCOMPARE(w->CalcMaxCT.Min_Y, 500.0);
        QVERIFY(std::fabs(w->CalcMaxCT.XMax() - w->CalcMaxSt.XMax()) < 0.01);

        QCOMPARE(w->SG->RowCount(), count + 1);
        const QStringList memo = w->Memo1->toPlainText().split('\n');
        QVERIFY(memo[0].endsWith(QStringLiteral("Гаусс в s")));
        const int table = int(memo.indexOf(QStringLiteral("№\tD\tM")));
        QVERIFY(table > 0);
        QCOMPARE(w->XYFur.Count(), count);
        for (int n = 0; n < count; ++n) {
            const double L = n * lengthStep;
            QCOMPARE(w->SG->Cell(0, n + 1), QString::number(n));
            QCOMPARE(w->SG->Cell(1, n + 1), rpgui::FormatFixed(L, 2, 12));
            const double m = rpgui::ParseNumber(w->SG->Cell(2, n + 1));
            // σ and ΔL scale inversely with the wavelength, so M depends on n alone.
            const double expected = AnalyticM(n * 31.25);
            // For Cu: n = 1 gives 0.9258, n = 5 gives 0.1456 (the sum of three periods).
            QVERIFY2(std::fabs(m - expected) < 1.5e-4,
                     qPrintable(QStringLiteral("n=%1: %2 vs %3").arg(n).arg(m).arg(expected)));
            // The same row in the memo, and M against L on the chart.
            QCOMPARE(memo[table + 1 + n], w->SG->Cell(0, n + 1) + '\t' + w->SG->Cell(1, n + 1) +
                                              '\t' + w->SG->Cell(2, n + 1));
            QVERIFY(std::fabs(w->XYFur.GetX(n) - L) < 1e-9);
            QVERIFY(std::fabs(w->XYFur.GetY(n) - m) < 5e-5);
        }
        // A second refresh replaces the table and adds to the memo.
        w->ARefresh->trigger();
        QCOMPARE(w->SG->RowCount(), count + 1);
        QCOMPARE(w->Memo1->toPlainText().count(QStringLiteral("№\tD\tM")), 2);
    }

    void refreshFailures() {
        // An empty profile: the estimator fails, nothing changes and nothing is said.
        rp::TKV_GetXYBuffer empty;
        TFCalcMaxFur* w = NewWindow(empty);
        w->SG->SetCell(1, 1, QStringLiteral("прежнее"));
        w->ARefresh->trigger();
        QVERIFY(prompts->Texts().isEmpty());
        QCOMPARE(w->SG->Cell(1, 1), QStringLiteral("прежнее"));
        QVERIFY(w->Memo1->toPlainText().isEmpty());
        // A profile of zeros cannot be normalised: the message, and the table stays.
        rp::TKV_GetXYBuffer zeros;
        for (int i = 0; i < 20; ++i) zeros.AddXY(40 + 0.1 * i, 0);
        w = NewWindow(zeros);
        w->SG->SetCell(1, 1, QStringLiteral("прежнее"));
        w->ARefresh->trigger();
        QCOMPARE(prompts->Texts(),
                 QStringList{QStringLiteral(
                     "Интеграл профиля равен нулю: коэффициенты Фурье нельзя нормировать")});
        QCOMPARE(w->SG->Cell(1, 1), QStringLiteral("прежнее"));
        QCOMPARE(w->XYFur.Count(), 0);
    }

    // A background of 5 % of the height: "нет" leaves it in (and the memo says so), the line
    // through the ends and a chosen flat array take it off; a chosen standard divides out
    // (Stokes), and "Без эталона" drops it again.
    void backgroundAndStandard() {
        rp::TKV_GetXYBuffer clean, raised("С фоном"), flat("Фон"), standard("Эталон");
        FillGaussianInS(clean, rp::GetLalfa1(29));
        for (int i = 0; i < clean.Count(); ++i) raised.AddXY(clean.GetX(i), clean.GetY(i) + 50);
        flat.AddXY(30, 50);
        flat.AddXY(50, 50);
        TFCalcMaxFur* ref = NewWindow(clean);
        ref->ARefresh->trigger();
        const QString m1 = ref->SG->Cell(2, 2);
        TFCalcMaxFur* w = NewWindow(raised);
        w->ARefresh->trigger();
        QVERIFY(w->SG->Cell(2, 2) != m1);
        QVERIFY(w->Memo1->toPlainText().contains(QStringLiteral("Фон не вычитался")));
        QVERIFY(w->Memo1->toPlainText().contains(QStringLiteral("Внимание: края интервала")));
        w->CBBackground->setCurrentIndex(1);
        w->ARefresh->trigger();
        QCOMPARE(w->SG->Cell(2, 2), m1);
        ChooseArray(flat);
        w->BBBackground->click();
        QCOMPARE(askedPrompts.last(), QStringLiteral("Выбор массива фона"));
        QCOMPARE(w->CBBackground->currentIndex(), 2);
        QCOMPARE(w->LBackground->text(), QStringLiteral("Фон"));
        w->ARefresh->trigger();
        QCOMPARE(w->SG->Cell(2, 2), m1);
        QVERIFY(w->Memo1->toPlainText().contains(QStringLiteral("Фон: массив «Фон»")));

        // The window's own profile as its standard: every coefficient becomes 1.
        ChooseArray(clean, rp::cmWhole, QStringLiteral("Эталон"));
        w->CBBackground->setCurrentIndex(1);
        w->BBStandard->click();
        QCOMPARE(w->LStandard->text(), QStringLiteral("Эталон"));
        w->ARefresh->trigger();
        QCOMPARE(w->SG->Cell(2, 2), QStringLiteral("1,0000"));
        QVERIFY(w->Memo1->toPlainText().contains(QStringLiteral("эталон «Эталон»")));
        w->PageControl1->setCurrentWidget(w->TSOptions);
        Screenshot(w, QStringLiteral("fourier-options"));
        w->BBNoStandard->click();
        w->ARefresh->trigger();
        QCOMPARE(w->SG->Cell(2, 2), m1);
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
    }

    // Warren–Averbach on two orders made of Gaussians in s with one size breadth and a strain
    // breadth growing with s (σ² = σ_S² + (s·e)²): the strain comes out as e; the results
    // match the core's and fill the three charts and the memo.
    void warrenAverbachPage() {
        const double lambda = rp::GetLalfa1(29), e = 0.002, sS = 0.0015;
        auto order = [&](rp::TKV_GetXY& a, double s0) {
            const double sigma = std::hypot(sS, s0 * e);
            for (int i = 0; i <= 600; ++i) {
                const double s = s0 - 8 * sigma + 16 * sigma * i / 600;
                a.AddXY(2 * std::asin(s * lambda / 2) * 180 / kPi,
                        std::exp(-(s - s0) * (s - s0) / (2 * sigma * sigma)));
            }
        };
        rp::TKV_GetXYBuffer first("111"), second("222");
        order(first, 0.4277);
        order(second, 0.8554);
        TFCalcMaxFur* w = NewWindow(first);
        w->BBWarren->click();
        QCOMPARE(prompts->Texts(),
                 QStringList{QStringLiteral(
                     "Второй порядок отражения не выбран: нажмите «Второй порядок…»")});
        prompts->Clear();
        ChooseArray(second);
        w->BBSecond->click();
        QCOMPARE(w->LSecond->text(), QStringLiteral("222"));
        w->SECountWA->setValue(8);
        w->BBWarren->click();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        QCOMPARE(w->PageControl1->currentWidget(), w->TSWarren);

        rp::TLineProfile a, b;
        first.GetXYVectors(a.X, a.Y);
        second.GetXYVectors(b.X, b.Y);
        rp::TWarrenAverbachOptions o;
        o.Count = 8;
        const rp::TWarrenAverbach ref = rp::WarrenAverbach(a, b, {1, 1, 1}, lambda, o);
        QCOMPARE(w->XYSize.Count(), 8);
        QCOMPARE(w->XYStrain.Count(), 7);  // none at L = 0
        for (int k = 1; k < 8; ++k) {
            QCOMPARE(w->XYSize.GetY(k), ref.Size[size_t(k)]);
            QVERIFY(std::fabs(w->XYStrain.GetY(k - 1) - e) < 0.02 * e);
        }
        QVERIFY(w->XYDist.Count() > 0);
        // The strain, the same at every L, stands at its height above a zero axis.
        QCOMPARE(w->ChartStrain->LeftMin(), 0.0);
        QVERIFY(w->ChartStrain->LeftMax() > e && w->ChartStrain->LeftMax() < 1.2 * e);
        QCOMPARE(w->ChartSize->LeftMin(), 0.0);
        QVERIFY(w->Memo1->toPlainText().contains(
            QStringLiteral("Уоррен–Авербах: Гаусс в s (111), 222 (222)")));
        QVERIFY(w->Memo1->toPlainText().contains(QStringLiteral("⟨L⟩_area = ")));
        Screenshot(w, QStringLiteral("fourier-warren-averbach"));
    }

    // Williamson–Hall from a decomposition's table of Gaussian lines with D = 200 Å and
    // ε = 0.001.
    // The table as three numbers a line, and as saved with a shape's extra column (one line a
    // row either way).
    void williamsonHallPage() {
        const double lambda = rp::GetLalfa1(29);
        for (const QByteArray& extra : {QByteArray(), QByteArray(" 0.5")}) {
            QFile f(Path(QStringLiteral("lines.tf4")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray text = "lines";
            for (double s : {0.4277, 0.4939, 0.6985, 0.8191, 0.8554}) {
                const double th = std::asin(s * lambda / 2);
                const double breadth =
                    (1 / 200.0 + 2 * 0.001 * s) * lambda / std::cos(th) * 180 / kPi;
                text += QByteArray("\r\n ") + QByteArray::number(2 * th * 180 / kPi, 'f', 8) +
                        " 100 " +
                        QByteArray::number(breadth * std::sqrt(4 * std::log(2.0) / kPi), 'f', 8) +
                        extra;
            }
            f.write(text);
            f.close();
            rp::TKV_GetXYBuffer src;
            FillGaussianInS(src, lambda);
            TFCalcMaxFur* w = NewWindow(src);
            w->KVLShape->SetComboText(QStringLiteral("gauss"));
            prompts->QueueFile(Path(QStringLiteral("lines.tf4")), 1);
            w->BBHall->click();
            QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
            QCOMPARE(w->XYHall.Count(), 5);
            QCOMPARE(w->XYHallFit.Count(), 2);
            QVERIFY(std::fabs(w->XYHallFit.GetY(0) - 1 / 200.0) < 1e-6);
            const QString memo = w->Memo1->toPlainText();
            QVERIFY2(memo.contains(QStringLiteral("Размер D = 200,0 ± ")), qPrintable(memo));
            QVERIFY(memo.contains(QStringLiteral("Микродеформация ε = 0,001000 ± ")));
            QVERIFY(memo.contains(QStringLiteral("Без инструментальной поправки")));
            if (extra.isEmpty()) Screenshot(w, QStringLiteral("fourier-williamson-hall"));
        }
    }

    // Lorentzian lines of D = 250 Å and ε = 0.0015 measured on an instrument whose widths
    // add to theirs, and a standard's table of lines at other angles: the standard's breadth
    // taken off gives D back, the memo names the rule; without the standard it says so.
    void williamsonHallWithAStandard() {
        const double lambda = rp::GetLalfa1(29);
        auto instrument = [](double twoTheta) {
            const double t = std::tan(twoTheta / 2 * kPi / 180);
            return std::sqrt(0.02 * t * t - 0.005 * t + 0.02);
        };
        auto write = [](const QString& name, const QByteArray& text) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        QByteArray lines = "lines", standard = "standard";
        for (double t : {28.4, 47.3, 56.1, 69.1, 76.4, 88.0, 94.9, 106.7}) {
            const double th = t / 2 * kPi / 180, s = 2 * std::sin(th) / lambda;
            const double fwhm =
                (1 / 250.0 + 2 * 0.0015 * s) * lambda / std::cos(th) * 180 / kPi / (kPi / 2);
            lines += "\r\n " + QByteArray::number(t, 'f', 4) + " 100 " +
                     QByteArray::number(fwhm + instrument(t), 'f', 8);
        }
        for (double t : {21.4, 30.4, 43.5, 53.5, 63.2, 75.8, 90.0, 102.0, 109.0})
            standard += "\r\n " + QByteArray::number(t, 'f', 4) + " 500 " +
                        QByteArray::number(instrument(t), 'f', 8);
        write(Path(QStringLiteral("cauchy.tf4")), lines);
        write(Path(QStringLiteral("si.tf4")), standard);
        rp::TKV_GetXYBuffer src;
        FillGaussianInS(src, lambda);
        TFCalcMaxFur* w = NewWindow(src);
        w->KVLShape->SetComboText(QStringLiteral("koshi"));
        w->KVLShapeStd->SetComboText(QStringLiteral("koshi"));
        prompts->QueueFile(Path(QStringLiteral("si.tf4")), 1);
        w->BBHallStandard->click();
        QCOMPARE(w->LHallStandard->text(), QStringLiteral("si.tf4"));
        prompts->QueueFile(Path(QStringLiteral("cauchy.tf4")), 1);
        w->BBHall->click();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        QVERIFY(std::fabs(1 / w->XYHallFit.GetY(0) - 250) < 5);
        QString memo = w->Memo1->toPlainText();
        QVERIFY2(memo.contains(QStringLiteral(
                     "Инструментальная поправка по эталону si.tf4: β − β_инстр (лоренцевы линии)")),
                 qPrintable(memo));
        QVERIFY(memo.contains(QStringLiteral("°, β_инстр = ")));
        Screenshot(w, QStringLiteral("fourier-williamson-hall-standard"));

        w->BBHallNoStandard->click();
        QCOMPARE(w->LHallStandard->text(), QStringLiteral("не выбран"));
        w->Memo1->clear();
        prompts->QueueFile(Path(QStringLiteral("cauchy.tf4")), 1);
        w->BBHall->click();
        memo = w->Memo1->toPlainText();
        QVERIFY(memo.contains(QStringLiteral("Без инструментальной поправки")));
        QVERIFY(1 / w->XYHallFit.GetY(0) < 200);

        // The same lines as the JSON of a decomposition (rprofile-cli decompose --json), for
        // the sample and the standard: the file's shape sets the rule, whatever the combo says.
        auto json = [](const QByteArray& table) {
            QByteArray text = R"({"shape": "lorentzian", "lines": [)";
            const QList<QByteArray> rows = table.split('\n');
            for (int i = 1; i < rows.size(); ++i) {
                const QList<QByteArray> v = rows[i].trimmed().split(' ');
                const double height = v[1].toDouble(), fwhm = v[2].toDouble();
                text += (i > 1 ? "," : "") + QByteArray(R"({"position": )") + v[0] +
                        R"(, "height": )" + v[1] + R"(, "fwhm": )" + v[2] + R"(, "area": )" +
                        QByteArray::number(height * fwhm * kPi / 2, 'g', 17) + "}";
            }
            return text + "]}";
        };
        write(Path(QStringLiteral("cauchy.json")), json(lines));
        write(Path(QStringLiteral("si.json")), json(standard));
        w->KVLShape->SetComboText(QStringLiteral("gauss"));
        w->KVLShapeStd->SetComboText(QStringLiteral("gauss"));
        prompts->QueueFile(Path(QStringLiteral("si.json")), 2);
        w->BBHallStandard->click();
        QCOMPARE(w->LHallStandard->text(), QStringLiteral("si.json"));
        w->Memo1->clear();
        prompts->QueueFile(Path(QStringLiteral("cauchy.json")), 2);
        w->BBHall->click();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        QVERIFY(std::fabs(1 / w->XYHallFit.GetY(0) - 250) < 5);
        memo = w->Memo1->toPlainText();
        QVERIFY2(
            memo.contains(QStringLiteral(
                "Инструментальная поправка по эталону si.json: β − β_инстр (лоренцевы линии)")),
            qPrintable(memo));

        // A JSON that is no decomposition is refused naming the file; the standard stays.
        write(Path(QStringLiteral("bad.json")), R"({"lines": [{"position": 40}]})");
        prompts->QueueFile(Path(QStringLiteral("bad.json")), 2);
        w->BBHallStandard->click();
        QVERIFY2(prompts->Texts().join(" ").contains(QStringLiteral("нет числа \"height\"")),
                 qPrintable(prompts->Texts().join("; ")));
        QCOMPARE(w->LHallStandard->text(), QStringLiteral("si.json"));
    }

    void coefficientChartReadOut() {
        rp::TKV_GetXYBuffer src;
        FillGaussianInS(src, rp::GetLalfa1(29));
        TFCalcMaxFur* w = NewWindow(src);
        w->ARefresh->trigger();
        rpgui::TChartMouse m;
        m.inPlot = true;
        m.x = 60;
        QCOMPARE(w->ReadOutFur(m).left(22), QStringLiteral("  n=2  L=62,50 Å  M=0,"));
        m.inPlot = false;
        QVERIFY(w->ReadOutFur(m).isEmpty());
    }
};

QTEST_MAIN(TestFourier)
#include "test_fourier.moc"
