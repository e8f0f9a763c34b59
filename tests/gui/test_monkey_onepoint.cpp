// The monkey test with a source array of one point: every command of the main window, every window
// it opens, every action and button of each (see test_monkey.h).
#include "test_monkey.h"

class TestMonkeyOnePoint : public QObject {
    Q_OBJECT
  private slots:
    void everyCommandAndWindow() {
        {
            monkey::Runner run(monkey::Source::OnePoint);
            run.WalkCommands();
        }
        monkey::Report();
    }
};

RP_MONKEY_MAIN(TestMonkeyOnePoint)
#include "test_monkey_onepoint.moc"
