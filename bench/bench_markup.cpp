// What a message view costs to lay out a hostile server message: 60,000 nested "<b>" (180 KB) and
// 30,000 nested list items, as a server's message of the day or a private message brings them. The goal:
// shown within a frame or two (under 100 ms) once the markup is bounded (BoundMarkup). The Unbounded
// runs show what the view did with the message as it came (once each: they take seconds). A rich-text
// message of 60,000 groups of alternating formats goes the way of the rich-text reader, whose runs are
// bounded (MaxRichTextRuns) and written into the view as one edit: before both it took over two minutes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTextDocument>
#include <cstdlib>
#include <string>

#include "UMessageMarkup.h"
#include "URichText.h"
#include "UText.h"

namespace {

std::string Flood(int kind) {
    std::string s;
    for (int i = 0; i < (kind == 0 ? 60000 : 30000); ++i) s += kind == 0 ? "<b>" : "<ul><li>";
    return s + "Welcome";
}

void Show(benchmark::State& state, bool bounded) {
    const std::string message = Flood(static_cast<int>(state.range(0)));
    QTextBrowser view;
    view.resize(430, 340);
    for (auto _ : state) {
        view.setHtml(FromGameText(bounded ? BoundMarkup(message) : message));
        benchmark::DoNotOptimize(view.document()->size());
    }
}

void BM_BoundedFlood(benchmark::State& state) { Show(state, true); }
void BM_UnboundedFlood(benchmark::State& state) { Show(state, false); }

void BM_RichTextFlood(benchmark::State& state) {
    std::string rtf = "{\\rtf1";
    for (int i = 0; i < 60000; ++i) rtf += i % 2 ? "{\\b x}" : "{\\i y}";
    rtf += "}";
    QTextEdit view;
    for (auto _ : state) {
        FillRichDocument(*view.document(), ReadRichText(rtf), view.font());
        benchmark::DoNotOptimize(view.document()->size());
    }
}

BENCHMARK(BM_RichTextFlood)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundedFlood)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnboundedFlood)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
