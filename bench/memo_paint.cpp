#include "Memo.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

// Steady key echo in the text area: one typed character and the repaint of the
// viewport it causes, then its Backspace and that repaint, on an empty text and
// on a full screen. The ratio of the two is the cost of painting the rows.

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "memo_paint_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    return app;
}

// Forty-two columns of words on every visible row, the caret in the middle row.
std::string fullScreen(int rows)
{
    std::string text;
    for (int row = 0; row < rows; ++row) {
        std::string line;
        while (line.size() < 40)
            line += std::string(1 + (row + line.size()) % 7, static_cast<char>('a' + (row * 3 + line.size()) % 26)) + ' ';
        line.resize(40);
        text += line + (row + 1 < rows ? "\r\n" : "");
    }
    return text;
}

void echo(benchmark::State& state, bool full)
{
    application();
    TMemo memo;
    memo.setFixedSize(362, 234);
    memo.show();
    memo.setFocus();
    if (full) {
        memo.control().setText(fullScreen(memo.visibleRows()));
        const EditControl::Offset middle = memo.control().lineIndex(memo.visibleRows() / 2) + 20;
        memo.control().select(middle, middle);
    }
    QApplication::processEvents();
    for (auto _ : state) {
        memo.control().typeText("a");
        memo.viewport()->repaint();
        memo.control().backspace();
        memo.viewport()->repaint();
    }
    state.SetItemsProcessed(2 * state.iterations());
}

void BM_KeyEchoEmptyText(benchmark::State& state) { echo(state, false); }
void BM_KeyEchoFullScreen(benchmark::State& state) { echo(state, true); }

}

BENCHMARK(BM_KeyEchoEmptyText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyEchoFullScreen)->Unit(benchmark::kMicrosecond);
