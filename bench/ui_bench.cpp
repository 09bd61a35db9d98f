// Timings of the calculator's handlers as a user sets them off, each including what the window then does
// to show the result: the posted relayout work and a synchronous repaint of the whole window.
// Runs offscreen unless another Qt platform is chosen.

#include "ui/frmmain.h"
#include "ui/startup.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

ui::frmMain* window = nullptr;

template <class T> T* Find(const char* name) {
    auto* child = window->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        throw std::runtime_error(std::string("no element ") + name);
    return child;
}

// What the event loop does after a handler: the posted events (layout requests, deferred deletes), then
// the paint, here of the whole window at once and without waiting for the next frame.
void Show() {
    QCoreApplication::sendPostedEvents();
    window->repaint();
}

// A multiplier is chosen before each case, as after a first calculation: Calculate then also chooses it
// again and recomputes the processor speed.
void Prepare(const char* bus) {
    Find<QLineEdit>("txtBus")->setText(QString::fromLatin1(bus));
    Find<QPushButton>("cmdCalc")->click();
    Find<QListWidget>("lstMult")->setCurrentRow(3);
    Show();
}

void BM_Calculate(benchmark::State& state) {
    Prepare("133");
    auto* calc = Find<QPushButton>("cmdCalc");
    for (auto _ : state) {
        calc->click();
        Show();
    }
}
BENCHMARK(BM_Calculate)->UseRealTime();

// A mouse click on a list item, alternating between two items so that every click changes the choice.
void BM_ListClick(benchmark::State& state) {
    Prepare("133");
    auto* list = Find<QListWidget>("lstMult");
    const QPoint items[] = {list->visualItemRect(list->item(1)).center(),
                            list->visualItemRect(list->item(2)).center()};
    int i = 0;
    for (auto _ : state) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, items[i]);
        Show();
        i ^= 1;
    }
    if (list->currentRow() != 1 && list->currentRow() != 2)
        state.SkipWithError("the clicks did not reach the list");
}
BENCHMARK(BM_ListClick)->UseRealTime();

// One step up or down, in turn, so that the bus text stays the same length.
void BM_Step(benchmark::State& state) {
    Prepare("133");
    QPushButton* buttons[] = {Find<QPushButton>("Up"), Find<QPushButton>("DN")};
    int i = 0;
    for (auto _ : state) {
        buttons[i]->click();
        Show();
        i ^= 1;
    }
    const QString bus = Find<QLineEdit>("txtBus")->text();
    if (bus != QLatin1String("133") && bus != QLatin1String("134"))
        state.SkipWithError("the steps did not change the bus text as expected");
}
BENCHMARK(BM_Step)->UseRealTime();

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    QApplication app(argc, argv);
    ui::Prepare(app);
    ui::frmMain main;
    window = &main;
    main.show();
    if (!QTest::qWaitForWindowExposed(&main))
        return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
