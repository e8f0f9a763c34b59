// The monkey test of the document windows: every kind of file the main window opens by its
// extension, with no records, one and two, and every action and button of each window (see
// test_monkey.h).
#include "test_monkey.h"

class TestMonkeyDocuments : public QObject {
    Q_OBJECT
  private slots:
    void everyDocumentWindow_data() {
        QTest::addColumn<int>("points");
        QTest::newRow("no points") << 0;
        QTest::newRow("one point") << 1;
        QTest::newRow("two points") << 2;
    }
    void everyDocumentWindow() {
        QFETCH(int, points);
        monkey::Findings().clear();
        {
            monkey::Runner run{monkey::Source(points)};
            run.WalkDocuments();
        }
        monkey::Report();
    }
};

RP_MONKEY_MAIN(TestMonkeyDocuments)
#include "test_monkey_documents.moc"
