// Paste of 100 MB through the clipboard into the text area, and what copy,
// paste and undo leave behind. Memory as a multiple of the text; run under
// QT_QPA_PLATFORM=offscreen.
#include "EditControl.h"
#include "Memo.h"
#include "PeakMemory.h"
#include "TextEditing.h"

#include <QApplication>
#include <QClipboard>

#include <cstdio>
#include <string>

// Fills the clipboard with generated text, pastes it into one text area, then runs three rounds of
// copy, paste and undo on that same area. Memory left over from one round therefore carries into
// the next.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    constexpr std::size_t size = 100 << 20;
    std::string line = "   Programname : Kladdo 1.0 FREEWARE! ";
    QString text;
    text.reserve(static_cast<qsizetype>(size));
    // Each line is 38 characters plus a line feed, and 39 does not divide 104857600, so the loop
    // ends 23 characters over and the truncation cuts them.
    while (static_cast<std::size_t>(text.size()) < size)
        text += QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())) + QLatin1Char('\n');
    text.truncate(static_cast<qsizetype>(size));

    TMemo memo;
    QGuiApplication::clipboard()->setText(text);
    // Gives up the local hold on the text before the baseline is read.
    text = QString();
    const double start = peakmemory::residentBytes();
    {
        const peakmemory::Watch watch;
        memo.paste();
        std::printf("paste: peak %.2f x text above the state before (clipboard already filled)\n",
                    watch.growth() / static_cast<double>(size));
    }
    for (int cycle = 1; cycle <= 3; ++cycle) {
        TextEditing(memo.control()).selectAll();
        memo.copy();
        // With the selection dropped and the caret at the end, the paste adds to the text instead
        // of replacing it.
        memo.control().select(-1, -1);
        TextEditing(memo.control()).moveCaret(TextEditing::Move::TextEnd);
        const peakmemory::Watch watch;
        memo.paste();
        memo.undo();
        // The held figure counts from the one baseline, so a leak would show as a rise from cycle
        // to cycle.
        std::printf(
            "cycle %d: copy, paste, undo: peak %.2f x, held afterwards %.2f x text above the first paste's start\n",
            cycle, watch.growth() / static_cast<double>(size),
            (peakmemory::residentBytes() - start) / static_cast<double>(size));
    }
    return 0;
}
