// The monkey test (see test_monkey.h), one program of five parts, each run as a test of its
// own by its name: `test_monkey noWindow` (no window at all: every command that needs an array
// finds none), `noPoints`, `onePoint` and `twoPoints` (a source array of that many points:
// every command of the main window, every window it opens, every action and button of each),
// and `documents` (every kind of file the main window opens by its extension, with no
// records, one and two, and every action and button of each window).
#include "test_monkey.h"

class TestMonkey : public QObject {
    Q_OBJECT

    static void WalkCommands(monkey::Source source) {
        {
            monkey::Runner run(source);
            run.WalkCommands();
        }
        monkey::Report();
    }

  private slots:
    void init() { monkey::Findings().clear(); }

    void noWindow() { WalkCommands(monkey::Source::NoWindow); }
    void noPoints() { WalkCommands(monkey::Source::NoPoints); }
    void onePoint() { WalkCommands(monkey::Source::OnePoint); }
    void twoPoints() { WalkCommands(monkey::Source::TwoPoints); }

    void documents_data() {
        QTest::addColumn<int>("points");
        QTest::newRow("no points") << 0;
        QTest::newRow("one point") << 1;
        QTest::newRow("two points") << 2;
    }
    void documents() {
        QFETCH(int, points);
        {
            monkey::Runner run{monkey::Source(points)};
            run.WalkDocuments();
        }
        monkey::Report();
    }
};

RP_MONKEY_MAIN(TestMonkey)
#include "test_monkey.moc"
