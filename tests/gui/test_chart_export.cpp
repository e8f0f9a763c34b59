// A bare plot as a picture: the owner's preparation before every drawing, the sizes drawn,
// the document title, and the save dialog's question before a completed name replaces a file.
#include <qcustomplot.h>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ScriptedPrompts.h"
#include "gui/widgets/ChartExport.h"

using rpgui::TChartExport;

class TestChartExport : public QObject {
    Q_OBJECT

    std::unique_ptr<QCustomPlot> FPlot;
    std::unique_ptr<TChartExport> FExport;
    int FPrepared = 0;

    QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

  private slots:
    void init() {
        FPlot = std::make_unique<QCustomPlot>();
        QCPGraph* g = FPlot->addGraph();
        g->setData({0, 1, 2, 3}, {1, 3, 2, 4});
        FPlot->rescaleAxes();
        FPrepared = 0;
        FExport = std::make_unique<TChartExport>(FPlot.get(), [this] { ++FPrepared; });
    }

    void everyDrawingIsPreparedFirst() {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        FExport->ToImage();
        FExport->ToSvg();
        FExport->Print(&printer);
        QCOMPARE(FPrepared, 3);
        for (const char* name : {"a.png", "a.svg", "a.pdf"}) FExport->SaveImage(dir.filePath(name));
        QCOMPARE(FPrepared, 6);
        QVERIFY(Read(dir.filePath("printed.pdf")).startsWith("%PDF-"));
    }

    void sizesAndTitle() {
        // A plot with no size of its own is drawn 800 x 500; a shown one at its size; a size
        // asked for wins.
        FPlot->resize(20, 20);
        QCOMPARE(FExport->ToImage().size(), QSize(800, 500));
        FPlot->resize(420, 260);
        FPlot->show();
        QCOMPARE(FExport->ToImage().size(), QSize(420, 260));
        QCOMPARE(FExport->ToImage(QSize(1000, 300)).size(), QSize(1000, 300));
        QCOMPARE(FPlot->size(), QSize(420, 260));

        FExport->SetDocumentTitle(QStringLiteral("Массив данных"));
        const QByteArray svg = FExport->ToSvg(QSize(300, 200));
        QVERIFY(svg.contains("<title>Массив данных</title>"));
        QVERIFY(svg.contains("viewBox=\"0 0 300 200\""));
    }

    void aCompletedNameThatExistsIsAskedAbout() {
        ScriptedPrompts prompts;
        QTemporaryDir dir;
        const QString kept = dir.filePath("picture.png");
        {
            QFile f(kept);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // "picture" typed under the PNG entry names picture.png, which the dialog never saw.
        prompts.QueueFile(dir.filePath("picture"), 1);
        prompts.QueueAnswer(rpgui::Answer::No);
        QVERIFY(!FExport->SavePicture());
        QCOMPARE(Read(kept), QByteArray("old"));
        QCOMPARE(prompts.Texts(),
                 QStringList{QStringLiteral("Файл \"%1\" уже существует. Заменить?").arg(kept)});

        prompts.QueueFile(dir.filePath("picture"), 1);
        prompts.QueueAnswer(rpgui::Answer::Yes);
        QVERIFY(FExport->SavePicture());
        QVERIFY(Read(kept).startsWith("\x89PNG"));
        QCOMPARE(prompts.Pending(), 0);
    }
};

QTEST_MAIN(TestChartExport)
#include "test_chart_export.moc"
