#include "Memo.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

// Painting in the text area, offscreen, on the empty text and on a full screen:
// - KeyEcho: a letter and its Backspace sent as key events, each followed by
//   the repaint Qt makes of what the key changed;
// - RepaintAll: the same edits with every row repainted, the cost of a screen.
// The ratio full / empty is what a key costs more on a full screen.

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

// Rows of 40 characters on every visible row, so that a letter added at the
// end of the middle row rewraps nothing; the caret is put there.
std::string fullScreen(int rows)
{
    std::string text;
    for (int row = 0; row < rows; ++row) {
        std::string line;
        while (line.size() < 40)
            line += std::string(1 + (row + line.size()) % 7, static_cast<char>('a' + (row * 3 + line.size()) % 26))
                    + ' ';
        line.resize(40);
        text += line + (row + 1 < rows ? "\r\n" : "");
    }
    return text;
}

void sendKey(TMemo& memo, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&memo, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&memo, &release);
}

void echo(benchmark::State& state, bool full, bool repaintAll)
{
    application();
    TMemo memo;
    memo.setFixedSize(362, 234);
    memo.show();
    memo.activateWindow();
    memo.setFocus();
    if (full) {
        memo.control().setText(fullScreen(memo.visibleRows()));
        const EditControl::Offset middle = memo.control().lineIndex(memo.visibleRows() / 2) + 40;
        memo.control().select(middle, middle);
    }
    QApplication::processEvents();
    const auto settle = [&] {
        if (repaintAll)
            memo.viewport()->repaint();
        QApplication::processEvents();
    };
    for (auto _ : state) {
        sendKey(memo, Qt::Key_A, QStringLiteral("a"));
        settle();
        sendKey(memo, Qt::Key_Backspace, {});
        settle();
    }
    state.SetItemsProcessed(2 * state.iterations());
}

void BM_KeyEchoEmptyText(benchmark::State& state)
{
    echo(state, false, false);
}
void BM_KeyEchoFullScreen(benchmark::State& state)
{
    echo(state, true, false);
}
void BM_RepaintAllEmptyText(benchmark::State& state)
{
    echo(state, false, true);
}
void BM_RepaintAllFullScreen(benchmark::State& state)
{
    echo(state, true, true);
}

}  // namespace

BENCHMARK(BM_KeyEchoEmptyText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyEchoFullScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintAllEmptyText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintAllFullScreen)->Unit(benchmark::kMicrosecond);
